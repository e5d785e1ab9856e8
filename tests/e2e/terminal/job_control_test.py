#!/usr/bin/env python3
"""Stops and continues at a terminal: Ctrl-Z, fg and bg under the tests' shell, the
terminal's own colours while the program is stopped, the prompt after fg, the background;
and one table of stops under each real shell (JobControlUnderDash and the others)."""
import os
import re
import select
import signal
import subprocess
import termios
import time
import unittest

import pyte

import harness
from harness import (count_prompt, day_prompt, environment, case_path, Terminal, SlowReader,
    read_until, panel_colour, answer_session, check_screen_after_the_end, reads_return_while_idle,
    answer_session_from, COLOURS_ON, COLOURS_OFF, ERASE, PUT_BACK, GIVEN_BACK, SEQUENCE, TITLE,
    REPORT_OF_ONE_SCHEDULE, plans_shown, stand_in, paste_the_report_and_read_it_slowly)
from real_shell import Shell, state, wait_blocked, SHELL_SEQUENCE, ZSH_RESETS
from screen_models import (RealScreen, screen_of, row_colours, screen_rows)


class JobControl(unittest.TestCase):
    def stop(self, terminal, key="\x1a"):
        """Ctrl-Z, typed: the program stops in the terminal's own colours, and no row is left
        half in the panel's (also where the terminal echoed an answer without its Enter, and
        the ^Z, at the start of a row)."""
        since = len(terminal.output)
        terminal.type(key)
        self.assertTrue(terminal.stopped(), "the program did not stop")
        terminal.wait_for(b"$ ", start=since)
        self.assertTrue(GIVEN_BACK.search(terminal.output[since:]))
        screen = screen_of(terminal.output, 60)
        self.assertEqual(screen.cursor.attrs.bg, "default")
        self.assertEqual(row_colours(screen, screen.cursor.y), {"default"})
        for y in range(screen.cursor.y):
            self.assertEqual(len(row_colours(screen, y)), 1,
                             "row %d half painted: %r" % (y, screen.display[y]))
        return since

    def check_prompt_shown_again(self, terminal, since, rows, columns=100):
        """After fg: the panel's colours, and the prompt and the answers since it again on
        fresh rows, the last of them the cursor's, all painted to their end."""
        terminal.wait_for(PUT_BACK + rows[0].encode(), start=since)
        terminal.settle()
        screen = screen_of(terminal.output, 60, columns)
        white = panel_colour()
        first = screen.cursor.y - (len(rows) - 1)
        shown = [screen.display[first + offset].rstrip() for offset in range(len(rows))]
        self.assertEqual(shown, [row.rstrip() for row in rows])
        for y in range(first, 60):
            self.assertEqual(row_colours(screen, y), {white}, "row %d" % y)
        self.assertEqual(screen.cursor.x, len(rows[-1].encode("gbk")))

    def test_ctrl_z_and_fg_twice_show_the_prompt_again_in_the_panel(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        for _ in range(2):
            since = self.stop(terminal)
            terminal.fg()
            self.check_prompt_shown_again(terminal, since, [count_prompt(0), ""])
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)

    def test_the_shells_own_noflsh_stays_set_through_stops_and_after_the_end(self):
        # NOFLSH is the shell's own here: the shell puts it back at each stop, and the program,
        # which gives back only what it set itself, leaves it set after its end too.
        terminal = Terminal(self, shell=True, no_flush=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        for _ in range(2):
            since = self.stop(terminal)
            self.assertTrue(terminal.settings()[3] & termios.NOFLSH, "NOFLSH taken at a stop")
            terminal.fg()
            self.check_prompt_shown_again(terminal, since, [count_prompt(0), ""])
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)
        self.assertTrue(terminal.settings()[3] & termios.NOFLSH, "NOFLSH taken at the end")

    def test_fg_in_the_middle_of_a_day_list_shows_the_days_taken(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0))
        terminal.type("3\r")
        terminal.wait_for(day_prompt(0) + "\r\n\x1b[K: ")
        for day in "56":
            since = len(terminal.output)
            terminal.type(day + "\r")
            terminal.wait_for(day.encode() + b"\r\n" + ERASE, start=since)
        terminal.type("4")  # half typed: thrown away at the stop
        since = self.stop(terminal)
        terminal.fg()
        self.check_prompt_shown_again(terminal, since, [day_prompt(0), ": 5", "6", ""])
        terminal.type("1\r")
        answer_session_from(terminal, 1)
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(terminal.output.count("得到以下组合".encode()), 1)
        self.assertIn("赵: 星期1 ".encode(), terminal.output)

    def test_a_resize_while_stopped_is_seen_after_fg(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0))
        terminal.type("1\r")
        terminal.wait_for(day_prompt(0) + "\r\n\x1b[K: ")
        since = self.stop(terminal)
        terminal.resize(60, 20)
        terminal.fg()
        self.check_prompt_shown_again(terminal, since, screen_rows(day_prompt(0), 20) + [": "],
                                      columns=20)

    def test_a_stop_no_program_sees_shows_the_prompt_again_after_fg(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        since = len(terminal.output)
        os.kill(terminal.program_pid, signal.SIGSTOP)
        self.assertTrue(terminal.stopped())
        terminal.fg()
        self.check_prompt_shown_again(terminal, since, [count_prompt(0), ""])
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)

    def test_stop_and_continue_from_elsewhere_put_the_colours_back_at_once(self):
        terminal = Terminal(self)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        os.kill(terminal.program_pid, signal.SIGSTOP)
        terminal.wait_state(stopped=True)
        since = len(terminal.output)
        os.kill(terminal.program_pid, signal.SIGCONT)
        terminal.wait_for(COLOURS_ON, start=since)
        terminal.settle()
        self.assertEqual(terminal.output[since:], COLOURS_ON)  # the row typed on stays

    def test_an_ending_signal_while_stopped_ends_it_without_a_repaint(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        since = self.stop(terminal)
        os.kill(terminal.program_pid, signal.SIGTERM)
        terminal.fg()
        self.assertEqual(terminal.finish(), 128 + signal.SIGTERM)
        self.assertNotIn(COLOURS_ON, terminal.output[since:])

    def test_bg_after_ctrl_z_paints_nothing_until_fg(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        self.stop(terminal)
        terminal.bg()
        # In the background its next read stops it again, with nothing written.
        self.assertTrue(terminal.stopped(), "the program did not stop in the background")
        terminal.settle()
        since_bg = terminal.output.rindex(b"paiban &")
        self.assertNotIn(b"\x1b", terminal.output[since_bg:])
        terminal.fg()
        self.check_prompt_shown_again(terminal, since_bg, [count_prompt(0), ""])
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)

    def test_ctrl_z_at_a_terminal_that_returns_at_once_while_idle(self):
        terminal = Terminal(self, shell=True, prepare=reads_return_while_idle)
        terminal.wait_for(count_prompt(0))
        terminal.type("1\r")
        terminal.wait_for(day_prompt(0) + "\r\n\x1b[K: ")
        since = self.stop(terminal)
        terminal.fg()
        self.check_prompt_shown_again(terminal, since, [day_prompt(0), ": "])
        terminal.type("1\r")
        answer_session_from(terminal, 1)
        self.assertEqual(terminal.finish(), 0)

    def test_started_in_the_background_it_paints_once_in_the_foreground(self):
        terminal = Terminal(self, shell=True, in_background=True, auto_fg=True)
        terminal.wait_for(count_prompt(0))
        # Its first read stops it; the shell then brings it to the foreground, as fg does.
        self.assertTrue(terminal.stopped())
        terminal.wait_for(PUT_BACK + count_prompt(0).encode())
        self.assertNotIn(COLOURS_ON, terminal.output[:terminal.output.index(b"Stopped")])
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)

    def test_a_background_write_under_tostop_stops_it_and_it_goes_on_after_fg(self):
        # The shell set TOSTOP before it started the job in the background: the program's
        # first write is refused, which stops it, and after fg it paints everything.
        terminal = Terminal(self, shell=True, in_background=True, auto_fg=True, tostop=True,
                            stdin_path=case_path("one_schedule"))
        self.assertTrue(terminal.stopped(), "the background write did not stop the program")
        self.assertEqual(terminal.finish(), 0)
        output = terminal.output
        stopped = output.index(b"Stopped")
        self.assertEqual(output[:stopped].strip(), b"[1]+", "the program wrote in the background")
        after_fg = output.index(b"paiban", stopped + len(b"Stopped                 paiban"))
        self.assertTrue(output.find(PUT_BACK + b"*", after_fg) > 0, "the banner is not in the panel")
        check_screen_after_the_end(self, output, 60, 100, REPORT_OF_ONE_SCHEDULE,
                                   first_row=screen_of(output, 60).cursor.y - 9)

    def test_a_write_refused_inside_a_character_stops_it_and_after_fg_it_goes_on(self):
        # TOSTOP comes as a write from the background has taken part of a character: the
        # terminal refuses the rest, the program stops at once (it does not try again and
        # again), and after fg it goes on from that character, painted whole.
        terminal = Terminal(self, env=stand_in(self, "tostop_inside_a_character"), shell=True,
                            in_background=True, stdin_path=case_path("every_day_for_everyone"))
        reader = SlowReader(terminal, pause=0)
        self.assertTrue(terminal.stopped(10), "the refused write did not stop the program")
        fd = os.open(terminal.slave_name, os.O_RDWR | os.O_NOCTTY)
        try:
            settings = termios.tcgetattr(fd)
            settings[3] &= ~termios.TOSTOP
            termios.tcsetattr(fd, termios.TCSANOW, settings)
        finally:
            os.close(fd)
        terminal.fg()
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        after_fg = terminal.output[terminal.output.rindex(PUT_BACK):]
        after_fg.decode("utf-8")
        self.assertTrue(after_fg.endswith(REPORT_END), after_fg[-60:])

    def test_an_ending_signal_while_stopped_writes_nothing_after_fg(self):
        # Stopped by Ctrl-Z with the cursor in the middle of a row, or by a background write
        # that was refused: the shell's words after fg are the last on the screen.
        def ctrl_z_at_the_day_list():
            terminal = Terminal(self, shell=True)
            terminal.wait_for(count_prompt(0))
            terminal.type("1\r")
            terminal.wait_for(day_prompt(0) + "\r\n\x1b[K: ")
            self.stop(terminal)
            return terminal

        def refused_in_the_background():
            terminal = Terminal(self, shell=True, in_background=True, tostop=True,
                                stdin_path=case_path("one_schedule"))
            self.assertTrue(terminal.stopped(), "the background write did not stop the program")
            return terminal

        for start in (ctrl_z_at_the_day_list, refused_in_the_background):
            with self.subTest(start=start.__name__):
                terminal = start()
                os.kill(terminal.program_pid, signal.SIGTERM)
                terminal.fg()
                self.assertEqual(terminal.finish(), 128 + signal.SIGTERM)
                self.assertTrue(terminal.output.endswith(b"fg\r\r\npaiban\r\r\n"),
                                terminal.output[-60:])

    def test_a_resize_while_waiting_after_fg_starts_from_the_width_read_at_fg(self):
        # Resized while stopped and again once waiting: the second resize draws the screen
        # since the prompt again in place from the rows it took at the width of the first.
        terminal = Terminal(self, shell=True, columns=80)
        terminal.wait_for(count_prompt(0))
        terminal.type("1\r")
        terminal.wait_for(day_prompt(0) + "\r\n\x1b[K: ")
        self.stop(terminal)
        resized_at = [len(terminal.output)]
        terminal.resize(60, 20)
        terminal.fg()
        terminal.wait_for(PUT_BACK, start=resized_at[0])
        terminal.settle()
        resized_at.append(len(terminal.output))
        terminal.resize(60, 40)
        terminal.settle()
        screen = RealScreen(80, 60)
        stream = pyte.ByteStream(screen)
        stream.feed(terminal.output[:resized_at[0]])
        screen.resize(60, 20)
        stream.feed(terminal.output[resized_at[0]:resized_at[1]])
        screen.resize(60, 40)
        stream.feed(terminal.output[resized_at[1]:])
        rows = [row.rstrip() for row in screen.display]
        first = rows.index(day_prompt(0))
        self.assertEqual(rows[first - 1:first + 3], ["paiban", day_prompt(0), ":", ""],
                         "\n".join(rows))
        terminal.type("1\r")
        answer_session_from(terminal, 1)
        self.assertEqual(terminal.finish(), 0)

    def test_after_a_refused_background_write_each_row_is_shown_once(self):
        # The write refused is the first: after fg everything is written once, and the
        # screen since the prompt is not shown a second time.
        terminal = Terminal(self, shell=True, in_background=True, auto_fg=True, tostop=True,
                            stdin_path=case_path("one_schedule"))
        self.assertTrue(terminal.stopped(), "the background write did not stop the program")
        self.assertEqual(terminal.finish(), 0)
        with open(os.path.join(harness.CASES, "one_schedule.out"), "rb") as piped:
            expected = screen_rows(piped.read().decode("gbk"), 100)
        rows = [row.rstrip() for row in screen_of(terminal.output, 60).display]
        first = rows.index(TITLE)
        self.assertEqual(rows[first:first + len(expected)], [row.rstrip() for row in expected])

    def test_answers_typed_on_another_terminal_are_not_shown_again_after_fg(self):
        # Standard input is a second terminal, which echoes there: the screen since the
        # prompt after fg is what this one showed.
        keyboard, other = os.openpty()
        self.addCleanup(os.close, keyboard)
        terminal = Terminal(self, shell=True, stdin_path=os.ttyname(other))
        os.close(other)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        os.write(keyboard, b"8\r")
        terminal.wait_for("请输入在1~7范围中的数")
        since = self.stop(terminal)
        terminal.fg()
        self.check_prompt_shown_again(terminal, since, [count_prompt(0), "请输入在1~7范围中的数"])
        os.write(keyboard, b"\x04")
        self.assertEqual(terminal.finish(), 1)

    def test_settings_made_while_it_is_stopped_stay_after_its_end(self):
        # Ctrl-Z during the report, with the echo off that the program turned off; in the
        # shell the user turns the echo off themselves: after fg and the end it stays off.
        terminal = Terminal(self, shell=True)
        reader = paste_the_report_and_read_it_slowly(terminal)
        terminal.type("\x1a")
        self.assertTrue(terminal.stopped(), "the program did not stop")
        fd = os.open(terminal.slave_name, os.O_RDWR | os.O_NOCTTY)
        try:
            settings = termios.tcgetattr(fd)
            settings[3] &= ~termios.ECHO
            termios.tcsetattr(fd, termios.TCSANOW, settings)
        finally:
            os.close(fd)
        reader.pause = 0  # the rest as fast as it comes
        terminal.fg()
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        self.assertFalse(terminal.settings()[3] & termios.ECHO, "the echo was turned on")

    def to_the_background(self, how):
        """The 5,040-plan report read slowly, the program in the background: started there,
        or sent there with Ctrl-Z and bg once the report has begun. Returns the terminal,
        its reader and where the program's bytes from the background start."""
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"), shell=True,
                            in_background=how == "started there")
        reader = SlowReader(terminal)
        if how == "started there":
            return terminal, reader, 0
        read_until(terminal, reader, lambda output: len(output) > 60000, "the report")
        terminal.type("\x1a")
        self.assertTrue(terminal.stopped(), "the program did not stop")
        terminal.bg()
        bg_words = b"bg\r\r\n[1]+ paiban &\r\r\n$ "
        read_until(terminal, reader, lambda output: bg_words in output, "the shell's bg")
        return terminal, reader, terminal.output.index(bg_words) + len(bg_words)

    def test_in_the_background_it_paints_nothing_and_after_fg_again(self):
        for how in ("started there", "Ctrl-Z, then bg"):
            with self.subTest(how=how):
                terminal, reader, in_background = self.to_the_background(how)
                read_until(terminal, reader,
                           lambda output: len(output) > in_background + 100000, "the report")
                stops = terminal.output.count(b"[1]+  Stopped")
                os.kill(terminal.program_pid, signal.SIGSTOP)
                self.assertTrue(terminal.stopped(), "the program did not stop")
                read_until(terminal, reader,
                           lambda output: output.count(b"[1]+  Stopped") > stops, "the stop")
                stopped_at = terminal.output.rindex(b"[1]+  Stopped")
                self.assertFalse(b"\x1b" in terminal.output[in_background:stopped_at],
                                 "painted in the background")
                reader.pause = 0  # the rest as fast as it comes
                terminal.fg()
                self.assertEqual(terminal.wait(30), 0)
                reader.join(10)
                self.assertTrue(PUT_BACK in terminal.output[stopped_at:], "no panel after fg")
                self.assertEqual(plans_shown(terminal.output), 5040)

    def test_at_its_end_in_the_background_it_writes_nothing_of_its_own(self):
        # Only the text, as a pipe gets it: no colours' reset and no line feed after it.
        with open(case_path("every_day_for_everyone"), "rb") as answers:
            piped = subprocess.run([harness.PROGRAM], stdin=answers, stdout=subprocess.PIPE,
                                   env=environment(), check=True).stdout
        last_rows = piped[-300:].decode("gbk", "ignore").encode().replace(b"\n", b"\r\n")
        for how in ("started there", "Ctrl-Z, then bg"):
            with self.subTest(how=how):
                terminal, reader, in_background = self.to_the_background(how)
                reader.pause = 0
                self.assertEqual(terminal.wait(30), 0)
                reader.join(10)
                terminal.ends_unseen = True
                self.assertTrue(terminal.output.endswith(last_rows), terminal.output[-40:])
                self.assertFalse(b"\x1b" in terminal.output[in_background:],
                                 "painted in the background")


# The 5,040-plan report's last plan, as the panel ends it.
REPORT_END = "陈: 星期1 \r\n\x1b[K \r\n\x1b[K \x1b[0m\r\n\x1b[J".encode()

# The 5,040-plan session as typed at once: each employee's count and days on one line.
TYPED_ANSWERS = "7 1 2 3 4 5 6 7\r" * 7
PLANS = 5040
PLAN_HEADER = "得到以下组合".encode()
# The rows the shell writes on: its prompt, its words on a job, and the marks it echoes.
SHELL_ROW = re.compile(r"^\$ |Stopped|suspended|continued|^\[\d\]|mark(?:'')? \d")
SHELL_STOPPED = re.compile(rb"(?:Stopped|suspended)[^$]*\$ ")


def cut_at_the_end(data):
    """Whether the bytes end inside a character or a sequence."""
    lead = len(data) - 1
    while lead > 0 and lead > len(data) - 4 and 0x80 <= data[lead] < 0xc0:
        lead -= 1
    if data and data[lead] >= 0xc0:
        length = 2 if data[lead] < 0xe0 else 3 if data[lead] < 0xf0 else 4
        if len(data) - lead < length:
            return True
    escape = data.rfind(b"\x1b", len(data) - 16)
    return escape >= 0 and not (SEQUENCE.match(data, escape) or SHELL_SEQUENCE.match(data, escape))


class JobControlUnderARealShell:
    """One table of stops at a real shell (each subclass names one), judged on the screen as
    the shell shows it after the stop and at the end: no cell of the shell's rows in the
    panel's colours, the terminal's own colours given back after the last of the panel's,
    the terminal's settings as they were found, and every plan after fg. A key typed again
    once the settings are given back, at a terminal that has not read the last bytes, has the
    terminal drop what it holds: there only what is sure is checked."""

    shell_name = None

    def start(self, command):
        shell = Shell(self, self.shell_name)
        self.found = shell.settings()
        self.found_modes = shell.output_modes()
        self.screen = RealScreen(80, 40)
        self.stream = pyte.ByteStream(self.screen)
        self.fed = 0
        shell.type(command + "\r")
        return shell, shell.program_pid()

    def screen_up_to(self, shell, end):
        self.stream.feed(shell.output[self.fed:end])
        self.fed = end
        return self.screen

    def check_shell_rows(self, shell, end, when):
        screen = self.screen_up_to(shell, end)
        white = panel_colour()
        for y in range(screen.lines):
            if SHELL_ROW.search(screen.display[y]):
                cells = [x for x in range(screen.columns) if screen.buffer[y][x].bg == white]
                if cells:
                    self.fail("%s, %d cells of the shell's row %d in the panel's colours, from "
                              "column %d: %r" % (when, len(cells), y, cells[0],
                                                 screen.display[y].rstrip()))
        self.assertEqual(screen.cursor.attrs.bg, "default", "%s, the panel's colours" % when)

    def stop_with_ctrl_z(self, shell, program):
        # Nothing is typed before the shell has said so and prompts: the terminal would echo
        # it where the cursor stands, where the shell's words are to come. The settings are
        # as they were found (some shells put their own back in any case, dash does not).
        since = len(shell.output)
        shell.type("\x1a")
        shell.read_until(lambda: state(program) == "T" and SHELL_STOPPED.search(
            shell.output, since), "the shell's words on the stop")
        self.check_shell_rows(shell, shell.sync(), "after the stop")
        self.assertEqual(shell.settings(), self.found, "the settings were not given back")

    def check_own_line_ends(self, shell, program, when):
        """The program writes its own CR LF: it waits for the terminal in the middle of the
        report, and the driver's output processing is off."""
        wait_blocked(program)
        self.assertEqual(shell.output_modes(), self.found_modes & ~termios.OPOST,
                         "%s, OPOST is not held off" % when)

    def check_the_end(self, shell, program, plans=PLANS):
        end = shell.sync()
        self.check_shell_rows(shell, end, "after the end")
        output = ZSH_RESETS.sub(b"", shell.output)
        self.assertGreater(output.rfind(COLOURS_OFF), output.rfind(COLOURS_ON),
                           "no reset after the last colours: %r"
                           % output[output.rfind(COLOURS_ON):][-200:])
        self.assertEqual(shell.settings(), self.found, "the settings were not given back")
        self.assertEqual(state(program), "gone")
        self.assertEqual(plans_shown(shell.output), plans, "the report is not whole")

    def check_whole_units(self, output, where):
        try:
            output.decode("utf-8")
        except UnicodeDecodeError as error:
            self.fail("%s, a cut character: %r" % (where, output[error.start - 20:error.end + 20]))
        for at in (m.start() for m in re.finditer(b"\x1b", output)):
            self.assertTrue(SEQUENCE.match(output, at) or SHELL_SEQUENCE.match(output, at),
                            "%s, a cut sequence: %r" % (where, output[at - 20:at + 12]))

    def read_to_a_write_that_ends_mid_row(self, shell, program):
        """Reads nothing until the program waits for the terminal, then stops the terminal's
        output (Ctrl-S, typed while the program waits, when no write is under way) and reads
        all it holds: the screen then ends where the program's writes end. Where that is a
        row's start, the output goes on a little, until a wait that ends in the middle of a
        row."""
        for _ in range(50):
            wait_blocked(program)
            shell.type("\x13")
            while shell.read(timeout=0.2) and select.select([shell.master], [], [], 0.2)[0]:
                pass
            last_row = shell.output[shell.output.rfind(b"\n") + 1:]
            if last_row.replace(ERASE, b""):
                return
            shell.type("\x11")
            wanted = len(shell.output) + 2000
            shell.read_until(lambda: len(shell.output) >= wanted, "more of the report",
                             limit=wanted - len(shell.output))
        self.fail("no wait in the middle of a row")

    def hold_at_a_whole_unit(self, shell):
        """Reads on a byte at a time until what was read ends between two characters and
        two sequences, so that whatever the terminal drops from then on cuts nothing."""
        while cut_at_the_end(shell.output):
            shell.read(1, timeout=1.0)

    # The table's scenarios.

    def ctrl_z_at_a_prompt(self, typed_before, shown_again, typed_after):
        shell, program = self.start("./paiban")
        shell.read_until(lambda: (count_prompt(0) + "\r\n\x1b[K").encode() in shell.output,
                         "the first question")
        for typed, shown in typed_before:
            shell.type(typed)
            shell.read_until(lambda: shown.encode() in shell.output, "the question")
        self.stop_with_ctrl_z(shell, program)
        since = len(shell.output)
        shell.type("fg\r")
        shell.read_until(lambda: PUT_BACK + shown_again.encode() in shell.output[since:],
                         "the question again after fg")
        shell.type(typed_after)
        shell.read_until(lambda: state(program) == "gone", "the end")
        self.check_the_end(shell, program)

    def ctrl_z_in_the_report(self):
        shell, program = self.start("./paiban < answers")
        shell.read_until(lambda: PLAN_HEADER in shell.output, "the report")
        self.read_to_a_write_that_ends_mid_row(shell, program)
        self.check_own_line_ends(shell, program, "before the stop")
        self.stop_with_ctrl_z(shell, program)
        since = len(shell.output)
        shell.type("fg\r")
        shell.read_until(lambda: PUT_BACK in shell.output[since:], "the panel after fg")
        self.check_own_line_ends(shell, program, "after fg")
        shell.read_until(lambda: state(program) == "gone", "the end")
        self.check_the_end(shell, program)

    def ctrl_z_in_a_job_of_two_processes(self):
        # The shell's own process of the job stops at once, and the shell may take the
        # terminal, say so and prompt before the program has given it back (its words then in
        # the panel's colours): the program gives the settings back from the background, where
        # nobody has set them since.
        shell, program = self.start("sh -c './paiban < answers; exit'")
        shell.read_until(lambda: PLAN_HEADER in shell.output, "the report")
        # Read nothing until the shell has the terminal: the program waits for room to
        # finish its character, and gives the settings back from the background.
        wait_blocked(program)
        since = len(shell.output)
        shell.type("\x1a")
        deadline = time.monotonic() + 10
        while os.tcgetpgrp(shell.master) != shell.pid:
            self.assertLess(time.monotonic(), deadline, "the shell did not take the terminal")
            time.sleep(0.01)
        shell.read_until(lambda: state(program) == "T" and SHELL_STOPPED.search(
            shell.output, since), "the shell's words on the stop")
        self.assertEqual(shell.settings(), self.found, "the settings were not given back")
        shell.type("fg\r")
        shell.read_until(lambda: state(program) == "gone", "the end")
        shell.sync()
        self.assertEqual(shell.settings(), self.found, "the settings were not given back")

    def stopped_in_the_background(self, how):
        # Read at about 1 MB/s, as over a slow link: the program waits for the terminal in
        # the middle of a piece nearly all the time, and at the moment of the stop for sure.
        shell, program = self.start("./paiban < answers &")
        shell.read_until(lambda: len(shell.output) > 60000, "the report", limit=1024,
                         pause=0.001)
        if how == "stty tostop":
            shell.type("stty tostop\r")
        else:
            wait_blocked(program)
            os.kill(program, getattr(signal, how))
        shell.read_until(lambda: state(program) == "T", "the stop", limit=1024, pause=0.001)
        self.check_shell_rows(shell, shell.sync(), "after the stop")
        shell.type("stty -tostop; fg\r")
        shell.read_until(lambda: state(program) == "gone", "the end")
        self.check_the_end(shell, program)

    def second_key_after_the_give_back(self, key):
        # The terminal has not read the report's last bytes when the settings are given back
        # (the program stopped, or ended), and the key typed again has it drop them.
        shell, program = self.start("./paiban < answers")
        shell.read_until(lambda: len(shell.output) > 60000, "the report")
        self.hold_at_a_whole_unit(shell)
        wait_blocked(program)
        shell.type(key)
        if key == "\x1a":
            # A little at a time, until the program has stopped: most of what it wrote last
            # is still unread.
            shell.read_until(lambda: state(program) == "T", "the stop", limit=256, pause=0.002)
            self.hold_at_a_whole_unit(shell)
        else:
            deadline = time.monotonic() + 10
            while state(program) != "gone":
                self.assertLess(time.monotonic(), deadline, "Ctrl-C did not end the program")
                time.sleep(0.01)
        held = len(shell.output)
        shell.type(key)
        # A shell that edits its line takes the key as a character of it (mksh): the line is
        # killed before the next command.
        shell.type("\x15")
        given_back = shell.sync()
        if key == "\x1a":
            self.assertEqual(state(program), "T", "the second Ctrl-Z did not leave it stopped")
            shell.type("fg\r")
            shell.read_until(lambda: state(program) == "gone", "the end")
            shell.sync()
        self.assertEqual(state(program), "gone")
        self.assertEqual(shell.settings(), self.found, "the settings were not given back")
        self.assertEqual(shell.session_pids(), [], "a process is left")
        # What the terminal held at the key and did not drop ends where its buffers part, which
        # may be inside a character: everything before it and from the shell's prompt on is
        # whole, the program's bytes after fg among them.
        self.check_whole_units(shell.output[:held], "before the second key")
        self.check_whole_units(shell.output[given_back:], "after the second key")


    def stopped_from_elsewhere_then(self, then):
        # SIGSTOP, which no program sees, during the report; the shell then resumes it in the
        # background or in front. Under a shell that gives the terminal no settings of its own
        # (dash), the program's are still there when it goes on: given back from the
        # background too, and at the end in front.
        shell, program = self.start("./paiban < answers")
        shell.read_until(lambda: PLAN_HEADER in shell.output, "the report")
        since = len(shell.output)
        os.kill(program, signal.SIGSTOP)
        shell.read_until(lambda: state(program) == "T" and SHELL_STOPPED.search(
            shell.output, since), "the shell's words on the stop")
        resumed = len(shell.output)
        shell.type(then + "\r")
        # A job in the background is reaped only once the shell looks (dash at its prompt).
        shell.read_until(lambda: state(program) in ("gone", "Z"), "the end", timeout=60)
        shell.sync()
        if then == "bg":
            self.assertFalse(COLOURS_ON in shell.output[resumed:], "painted in the background")
        self.assertEqual(shell.settings(), self.found, "the settings were not given back")
        self.assertEqual(shell.session_pids(), [], "a process is left")


# Each case: the scenario and what it is given.
REAL_SHELL_CASES = {
    "sigstop_in_the_report_then_bg": ("stopped_from_elsewhere_then", "bg"),
    "sigstop_in_the_report_then_fg": ("stopped_from_elsewhere_then", "fg"),
    "ctrl_z_at_a_row_start": ("ctrl_z_at_a_prompt", [], count_prompt(0), TYPED_ANSWERS),
    "ctrl_z_in_the_middle_of_a_row": (
        "ctrl_z_at_a_prompt", [("7\r", day_prompt(0) + "\r\n\x1b[K: ")], day_prompt(0),
        "1 2 3 4 5 6 7\r" + TYPED_ANSWERS[len("7 1 2 3 4 5 6 7\r"):]),
    "ctrl_z_in_the_report_where_a_write_ends_mid_row": ("ctrl_z_in_the_report",),
    "ctrl_z_in_the_report_of_a_job_of_two_processes": ("ctrl_z_in_a_job_of_two_processes",),
    "stty_tostop_in_the_background_then_fg": ("stopped_in_the_background", "stty tostop"),
    "kill_ttou_in_the_background_then_fg": ("stopped_in_the_background", "SIGTTOU"),
    "kill_ttin_in_the_background_then_fg": ("stopped_in_the_background", "SIGTTIN"),
    "ctrl_z_twice_at_a_terminal_behind": ("second_key_after_the_give_back", "\x1a"),
    "ctrl_c_twice_at_a_terminal_behind": ("second_key_after_the_give_back", "\x03"),
}


def real_shell_case(scenario, *arguments):
    return lambda self: getattr(self, scenario)(*arguments)


for _case, (_scenario, *_arguments) in REAL_SHELL_CASES.items():
    setattr(JobControlUnderARealShell, "test_" + _case, real_shell_case(_scenario, *_arguments))


class JobControlUnderDash(JobControlUnderARealShell, unittest.TestCase):
    shell_name = "dash"


class JobControlUnderMksh(JobControlUnderARealShell, unittest.TestCase):
    shell_name = "mksh"


class JobControlUnderZsh(JobControlUnderARealShell, unittest.TestCase):
    shell_name = "zsh"


class JobControlUnderBash(JobControlUnderARealShell, unittest.TestCase):
    shell_name = "bash"


if __name__ == "__main__":
    harness.main()

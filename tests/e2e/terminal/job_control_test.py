#!/usr/bin/env python3
"""Stops and continues at a terminal: Ctrl-Z, fg and bg under the tests' shell, the
terminal's own colours while the program is stopped, the prompt after fg, the background."""
import os
import signal
import subprocess
import termios
import unittest

import pyte

import harness
from harness import (count_prompt, day_prompt, environment, case_path, Terminal, SlowReader,
    read_until, panel_colour, answer_session, check_screen_after_the_end, reads_return_while_idle,
    answer_session_from, COLOURS_ON, ERASE, PUT_BACK, GIVEN_BACK, TITLE, REPORT_OF_ONE_SCHEDULE)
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
        terminal.wait_for(count_prompt(0))
        with open(case_path("every_day_for_everyone")) as answers:
            terminal.type(answers.read().replace("\n", "\r"))
        terminal.wait_for("得到以下组合")
        reader = SlowReader(terminal)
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
                self.assertEqual(terminal.output.count("得到以下组合".encode()), 5040)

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


if __name__ == "__main__":
    harness.main()

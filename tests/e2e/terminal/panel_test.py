#!/usr/bin/env python3
"""What a person sees of the panel: the text, the black-on-white panel across every row at
every width and across resizes, in each kind of terminal; and the model checked first."""
import os
import signal
import time
import unittest

import pyte

import harness
from harness import (count_prompt, day_prompt, environment, case_path, Terminal,
    panel_colour, answer_session, session_text, check_screen_after_the_end,
    reads_return_while_idle, answer_session_from, no_echo_on_stdin, COLOURS_ON, ERASE,
    COLOURS_OFF, TITLE, DAYS, REPORT)
from screen_models import (RealScreen, KittyScreen, GnuScreen, resize_rewrapping_text,
    resize_rewrapping, screen_of, row_colours, screen_rows)


class TheModel(unittest.TestCase):
    """The model does what the terminals do, or the checks below cannot be trusted."""

    def test_it_wraps_a_wide_character_early_and_erases_at_a_pending_wrap(self):
        screen = screen_of("abc陈".encode(), 2, 4)
        self.assertEqual([row.rstrip() for row in screen.display], ["abc", "陈"])
        screen = screen_of(b"abcd\x1b[K", 1, 4)
        self.assertEqual(screen.display, ["abc "])

    def test_it_paints_every_row_an_erase_or_a_scroll_reaches(self):
        white = panel_colour()
        screen = screen_of(COLOURS_ON + b"\x1b[J\n\n\n", 3, 4)
        self.assertEqual([row_colours(screen, y) for y in range(3)], [{white}] * 3)



# Terminals as they say what they are, and the model of how each fills the rows; one that
# says nothing of itself (an xterm-like name alone) is painted as the strictest kind there is
# short of GNU screen.
TERMINAL_KINDS = {
    "an_xterm": (environment(TERM="xterm-256color", XTERM_VERSION="XTerm(379)"), RealScreen),
    "kitty": (environment(TERM="xterm-kitty"), KittyScreen),
    "gnu_screen": (environment(TERM="screen.xterm-256color", STY="1.pts-0.host"), GnuScreen),
    "unknown": (environment(TERM="xterm-256color"), KittyScreen),
}


class Panel(unittest.TestCase):
    def check_session(self, rows, columns, env=None, model=RealScreen):
        terminal = Terminal(self, rows=rows, columns=columns, env=env)
        answer_session(terminal, DAYS)
        self.assertEqual(terminal.finish(), 0)
        check_screen_after_the_end(self, terminal.output, rows, columns,
                                   session_text(DAYS) + REPORT, model=model)
        return terminal.output

    def test_every_kind_of_terminal_gets_every_row_painted(self):
        # Rows that scroll in, at 100 columns, and rows lines wrap into, at 21.
        for kind, (env, model) in TERMINAL_KINDS.items():
            for rows, columns in ((20, 100), (60, 21)):
                with self.subTest(kind=kind, columns=columns):
                    self.check_session(rows, columns, env, model)

    def test_where_rows_scroll_in_painted_the_report_erases_none(self):
        env, model = TERMINAL_KINDS["an_xterm"]
        terminal = Terminal(self, rows=20, columns=100, env=env,
                            stdin_path=case_path("every_day_for_everyone"))
        self.assertEqual(terminal.finish(), 0)
        report = terminal.output[terminal.output.index("得到以下组合".encode()):]
        self.assertEqual(report.count(ERASE), 0)
        self.assertEqual(report.count(b"\n"), 5040 * 9 + 1)  # and the line end of the end
        screen = screen_of(terminal.output, 20, 100, model)
        white = panel_colour()
        for y in range(screen.cursor.y):
            self.assertEqual(row_colours(screen, y), {white}, "row %d: %r" % (y, screen.display[y]))

    def test_at_the_narrowest_widths_every_row_is_whole_and_painted(self):
        # A tab at one to three columns wraps up to seven times; a CJK character never fits
        # a row of one column, where terminals differ, so only the end is checked there.
        for columns in (1, 2, 3, 4, 5, 21):
            with self.subTest(columns=columns):
                if columns == 1:
                    terminal = Terminal(self, rows=40, columns=1)
                    answer_session(terminal, DAYS)
                    self.assertEqual(terminal.finish(), 0)
                else:
                    self.check_session(rows=60, columns=columns)

    def test_answers_pasted_at_once_are_on_painted_rows(self):
        terminal = Terminal(self, rows=60, columns=100)
        terminal.wait_for(count_prompt(0))
        typed = "".join("%d\r%s" % (len(p), "".join("%d\r" % d for d in p)) for p in DAYS)
        terminal.type(typed)
        self.assertEqual(terminal.finish(), 0)
        after = screen_of(terminal.output, 60)
        white = panel_colour()
        for y in range(after.cursor.y):
            self.assertEqual(row_colours(after, y), {white}, "row %d: %r" % (y, after.display[y]))
        self.assertEqual(after.cursor.x, 0)

    def test_the_error_line_stands_on_a_row_of_its_own(self):
        for env in (environment(), environment(NO_COLOR="1")):
            with self.subTest(colours="NO_COLOR" not in env):
                terminal = Terminal(self, env=env)
                terminal.wait_for(count_prompt(0))
                terminal.type("1\r")
                terminal.wait_for(day_prompt(0))
                terminal.type("\x04")
                self.assertEqual(terminal.finish(), 1)
                screen = screen_of(terminal.output, 60)
                rows = [row.rstrip() for row in screen.display]
                end = rows.index("paiban: 输入在排班完成之前就结束了")
                self.assertEqual(rows[end - 1], ":")
                self.assertEqual((screen.cursor.x, screen.cursor.y), (0, end + 1))
                self.assertEqual(row_colours(screen, end), {"default"})

    def test_without_colours_the_last_row_ends_with_a_line_feed(self):
        terminal = Terminal(self, env=environment(NO_COLOR="1"),
                            stdin_path=case_path("one_schedule"))
        self.assertEqual(terminal.finish(), 0)
        self.assertTrue(terminal.output.endswith(b" \r\n"), terminal.output[-20:])
        self.assertNotIn(b"\x1b", terminal.output)

    def test_without_echo_the_rows_a_prompt_wraps_into_are_painted(self):
        # Nothing typed is on the screen, and the rows wrap where the text alone wraps them.
        terminal = Terminal(self, rows=60, columns=21, prepare=no_echo_on_stdin)
        answer_session(terminal, DAYS, echoed=False)
        self.assertEqual(terminal.finish(), 0)
        check_screen_after_the_end(self, terminal.output, 60, 21,
                                   session_text(DAYS, echoed=False) + REPORT)

    def test_without_colours_a_terminal_that_returns_at_once_while_idle_is_waited_on(self):
        terminal = Terminal(self, env=environment(NO_COLOR="1"), prepare=reads_return_while_idle)
        answer_session(terminal, DAYS, echoed=False)
        self.assertEqual(terminal.finish(), 0)
        self.assertIn("陈: 星期7".encode(), terminal.output)

    def test_a_terminal_that_is_not_the_controlling_one_gets_the_panel(self):
        terminal = Terminal(self, controlling=False, stdin_path=case_path("one_schedule"))
        self.assertEqual(terminal.finish(), 0)
        self.assertTrue(terminal.output.startswith(COLOURS_ON), terminal.output[:20])
        self.assertEqual(screen_of(terminal.output, 60).cursor.attrs.bg, "default")

    def test_at_100_columns_every_row_is_black_on_white(self):
        self.check_session(rows=60, columns=100)

    def test_at_80_columns(self):
        self.check_session(rows=60, columns=80)

    def test_at_40_columns_the_rows_a_line_wraps_into_are_painted_too(self):
        self.check_session(rows=80, columns=40)

    def test_rows_that_scroll_in_are_painted_too(self):
        self.check_session(rows=20, columns=100)

    def resized_while_waiting(self, widths, env=None, rewrapping=None):
        """At 赵's list of three days with two typed, the window resized to each of the widths
        in turn; returns the screen, replayed into a model resized with it: as xterm, which
        keeps its rows, or as a terminal that wraps its rows again (rewrapping, a resize of
        the model)."""
        terminal = Terminal(self, rows=40, columns=80, env=env)
        terminal.wait_for(count_prompt(0))
        terminal.type("3\r")
        terminal.wait_for(day_prompt(0))
        for day in "56":
            since = len(terminal.output)
            terminal.type(day + "\r")
            terminal.wait_for(day.encode() + b"\r\n", start=since)
        terminal.settle()
        before = len(terminal.output)
        for columns in widths:
            terminal.resize(40, columns)
        terminal.settle()
        screen = RealScreen(80, 40)
        stream = pyte.ByteStream(screen)
        stream.feed(terminal.output[:before])
        if rewrapping:
            rewrapping(screen, widths[-1])
        else:
            screen.resize(40, widths[-1])
        stream.feed(terminal.output[before:])
        terminal.type("1\r")
        answer_session_from(terminal, 1)
        self.assertEqual(terminal.finish(), 0)
        return screen

    def check_drawn_again_in_place(self, screen):
        """The screen since the prompt once, from the row it started on, and every row from
        there down black on white to its end at the new width."""
        rows = [row.rstrip() for row in screen.display]
        self.assertEqual(rows.count(day_prompt(0)), 1, "\n".join(rows))
        first = rows.index(day_prompt(0))
        self.assertEqual(rows[first:first + 4], [day_prompt(0), ": 5", "6", ""])
        self.assertEqual((screen.cursor.x, screen.cursor.y), (0, first + 3))
        white = panel_colour()
        for y in range(first, screen.lines):
            self.assertEqual(row_colours(screen, y), {white}, "row %d: %r" % (y, rows[y]))

    def test_a_resize_while_waiting_draws_the_screen_since_the_prompt_again(self):
        for columns in (120, 60):
            with self.subTest(columns=columns):
                self.check_drawn_again_in_place(self.resized_while_waiting([columns]))

    def test_where_a_resize_wraps_the_painted_rows_again_the_prompt_is_drawn_once(self):
        # VTE's terminals, Alacritty and GNU screen make each row painted 80 wide two rows at
        # 60: the screen since the prompt starts twice as many rows up.
        env = environment(TERM="xterm-256color", VTE_VERSION="7006")
        for columns in (60, 120):
            with self.subTest(columns=columns):
                self.check_drawn_again_in_place(
                    self.resized_while_waiting([columns], env, resize_rewrapping))

    def test_where_a_resize_wraps_the_text_again_the_prompt_is_drawn_once(self):
        # tmux wraps the day list's prompt, painted on one row at 80 columns, into two at 20:
        # the screen since the prompt starts a row further up.
        env = environment(TERM="tmux-256color", TMUX="/tmp/tmux-0/default,1,0")
        screen = self.resized_while_waiting([20], env, resize_rewrapping_text)
        rows = [row.rstrip() for row in screen.display]
        expected = [row.rstrip() for row in screen_rows(day_prompt(0) + "\n: 5\n6\n", 20)]
        first = rows.index(expected[0])
        self.assertEqual(rows.count(expected[0]), 1, "\n".join(rows))
        self.assertEqual(rows[first:first + len(expected)], expected, "\n".join(rows))
        white = panel_colour()
        for y in range(first, screen.lines):
            self.assertEqual(row_colours(screen, y), {white}, "row %d: %r" % (y, rows[y]))

    def test_an_answer_typed_without_its_enter_goes_with_a_resize_as_its_echo_does(self):
        # The screen since the prompt is drawn again without the 1 typed: the program reads
        # the 2 typed after it alone, as the screen shows it (12 would be out of range).
        terminal = Terminal(self, rows=40, columns=80)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        terminal.type("1")
        terminal.wait_for(b"1", start=len(terminal.output) - 1)
        terminal.resize(40, 60)
        terminal.settle()
        terminal.type("2\r")
        terminal.wait_for(day_prompt(0))
        self.assertNotIn("请输入在1~7范围中的数".encode(), terminal.output)
        terminal.type("1\r1\r")
        answer_session_from(terminal, 1)
        self.assertEqual(terminal.finish(), 0)
        self.assertIn("赵: 星期1 ".encode(), terminal.output)

    def test_a_burst_of_resizes_while_waiting_leaves_one_prompt(self):
        widths = [60 + (i * 37) % 61 for i in range(19)] + [90]
        self.check_drawn_again_in_place(self.resized_while_waiting(widths))

    def test_after_each_resize_the_rows_from_then_on_have_the_new_width(self):
        # From 80 columns to 100 after 赵, and to 40 after 钱; 孙's out-of-range day then
        # gets a message that wraps there.
        terminal = Terminal(self, rows=60, columns=80)
        resized_at = []

        def resize_while_waiting(e, columns):
            terminal.wait_for(count_prompt(e) + "\r\n\x1b[K")
            resized_at.append(len(terminal.output))
            terminal.resize(60, columns)
            terminal.wait_for(ERASE, start=resized_at[-1])  # the cursor's row, to its new end

        answers = {0: ["3"], 1: ["1"], 2: ["9", "2"], 3: ["4"], 4: ["5"], 5: ["6"], 6: ["7"]}
        for e, days in answers.items():
            if e in (1, 2):
                resize_while_waiting(e, 100 if e == 1 else 40)
            terminal.wait_for(count_prompt(e))
            terminal.type("1\r")
            terminal.wait_for(day_prompt(e))
            for day in days:
                since = len(terminal.output)
                terminal.type(day + "\r")
                terminal.wait_for(day.encode() + b"\r\n" + ERASE, start=since)
                if day == "9":  # the next day is typed once the list has been asked again
                    terminal.wait_for("所有轮休日期", start=since)
        self.assertEqual(terminal.finish(), 0)
        output = terminal.output
        white = panel_colour()
        screen = pyte.Screen(80, 60)
        stream = pyte.ByteStream(screen)
        ends = resized_at + [output.rindex(COLOURS_OFF)]
        stream.feed(output[:ends[0]])
        for columns, start, end in ((100, ends[0], ends[1]), (40, ends[1], ends[2])):
            first_new_row = screen.cursor.y
            screen.resize(60, columns)
            stream.feed(output[start:end])
            for y in range(first_new_row, screen.cursor.y + 1):
                self.assertEqual(row_colours(screen, y), {white},
                                 "%d columns, row %d: %s" % (columns, y, screen.display[y]))
        self.assertIn("请输入在1~7范围中的数,并重新输入想要的所", screen.display)

    def test_a_terminal_that_is_not_the_controlling_one_keeps_its_settings(self):
        # No key typed there reaches the program as a signal: nothing is held.
        terminal = Terminal(self, controlling=False)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        self.assertEqual(terminal.settings(), terminal.found_settings)
        terminal.type("\x04")
        self.assertEqual(terminal.finish(), 1)

    def test_without_colours_nothing_but_the_text_is_written(self):
        # Also where the terminal echoes answers and is resized while the program waits:
        # a terminal that takes no colours may take no other sequence either.
        terminal = Terminal(self, env=environment(NO_COLOR="1"))
        terminal.wait_for(count_prompt(0))
        terminal.type("1\r")
        terminal.wait_for(day_prompt(0) + "\r\n: ")
        terminal.resize(60, 30)
        terminal.settle()
        terminal.type("1\r")
        answer_session_from(terminal, 1)
        self.assertEqual(terminal.finish(), 0)
        self.assertFalse(b"\x1b" in terminal.output, "a sequence: %r" % terminal.output[
            terminal.output.find(b"\x1b") - 20:terminal.output.find(b"\x1b") + 20])

    def test_after_a_signal_the_wait_for_input_is_idle(self):
        # A resize while the program waits is acted on, and the wait then takes no time of
        # the processor (where a pipe ends the waits, it is emptied each time).
        if not os.path.isdir("/proc/self"):
            self.skipTest("no /proc to read the processor time from")
        terminal = Terminal(self)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        terminal.resize(60, 90)
        terminal.wait_for(b"\x1b[J", start=len(terminal.output))
        before = processor_ticks(terminal.program_pid)
        time.sleep(0.5)  # the time measured
        self.assertLessEqual(processor_ticks(terminal.program_pid) - before, 2)
        terminal.type("\x04")
        self.assertEqual(terminal.finish(), 1)


def processor_ticks(pid):
    """The processor time the process has taken, in clock ticks."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class Encoding(unittest.TestCase):
    def test_a_utf8_locale_that_is_not_installed_still_gets_utf8(self):
        for lang in ("en_US.UTF-8", "zh_CN.UTF-8"):
            terminal = Terminal(self, environment(LANG=lang))
            terminal.wait_for(count_prompt(0))
            self.assertEqual(screen_of(terminal.output, 60).display[0].rstrip(), TITLE)
            os.kill(terminal.program_pid, signal.SIGTERM)
            terminal.finish()


if __name__ == "__main__":
    harness.main()

#!/usr/bin/env python3
"""The terminal's output processing while the report is written: where the output modes are
every terminal's default, OPOST and ONLCR alone, the program turns the driver's processing off
and writes each line feed as CR LF itself, and the terminal gets the very bytes the driver
would have made; any other output modes are left as they are; the echo is off meanwhile,
whatever the input; and what others write after the program's end comes with the terminal's
own line ends. Every end gives the modes back as they were found (see Terminal); the stops are
tried in job_control_test.py and report_signals_test.py."""
import termios
import unittest

import harness
from harness import (environment, case_path, stand_in, typed_ahead, Terminal, SlowReader,
    read_until)

DEFAULT_MODES = termios.OPOST | termios.ONLCR
# The modes while the program writes the report: OPOST off, the rest as they were.
HELD_MODES = termios.ONLCR

# Kinds of terminal, each painted its own way, and one that takes GBK.
KINDS = {
    "xterm": (environment(XTERM_VERSION="390"), 80),
    "xterm_9_columns": (environment(XTERM_VERSION="390"), 9),
    "unnamed": (environment(TERM="xterm-256color"), 80),
    "gnu_screen": (environment(STY="1.pts-0.host"), 80),
    "gbk": (environment(LANG="zh_CN.GBK"), 80),
    "no_colours": (environment(NO_COLOR="1"), 80),
}

# Output modes the program leaves alone; with ONLRET the driver makes the same bytes as with
# the default modes.
OTHER_MODES = {
    "onlcr_off": termios.OPOST,
    "ocrnl_too": DEFAULT_MODES | termios.OCRNL,
    "onlret_too": DEFAULT_MODES | termios.ONLRET,
    "tab3_too": DEFAULT_MODES | termios.TAB3,
}


def output_modes(modes):
    def prepare():
        settings = termios.tcgetattr(1)
        settings[1] = modes
        termios.tcsetattr(1, termios.TCSANOW, settings)
    return prepare


class LineEnds(unittest.TestCase):
    def report_at(self, modes, env=None, columns=80):
        """The 5,040-plan report at a terminal found with these output modes, and the modes
        while it is written: nobody reads until the program waits for the terminal in the
        middle of the report."""
        terminal = Terminal(self, env=env, columns=columns, prepare=output_modes(modes),
                            stdin_path=case_path("every_day_for_everyone"))
        self.assertEqual(terminal.found_settings[1], modes)
        terminal.wait_blocked()
        modes_meanwhile = terminal.settings()[1]
        self.assertEqual(terminal.finish(30), 0)
        return terminal.output, modes_meanwhile

    def test_the_terminal_gets_the_bytes_its_driver_would_have_made(self):
        for kind, (env, columns) in KINDS.items():
            with self.subTest(kind=kind):
                own, modes = self.report_at(DEFAULT_MODES, env, columns)
                self.assertEqual(modes, HELD_MODES, "OPOST was not turned off")
                drivers, modes = self.report_at(OTHER_MODES["onlret_too"], env, columns)
                self.assertEqual(modes, OTHER_MODES["onlret_too"])
                self.assertEqual(len(own), len(drivers))
                if own != drivers:
                    at = next(i for i, (a, b) in enumerate(zip(own, drivers)) if a != b)
                    self.fail("the bytes differ at %d: %r, where %r"
                              % (at, own[at - 40:at + 40], drivers[at - 40:at + 40]))

    def test_other_output_modes_are_left_as_they_are(self):
        for name, modes in OTHER_MODES.items():
            with self.subTest(modes=name):
                self.assertEqual(self.report_at(modes)[1], modes)

    def test_with_input_from_elsewhere_what_is_typed_in_the_report_waits_unechoed(self):
        # Once the program reads nothing more, the terminal echoes nothing among its output,
        # whatever its input: the echo would land inside a character or a sequence, and with
        # the program's own CR LF an Enter would come back as a bare line feed. What is typed
        # stays for the shell, and the echo is back at the end.
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"))
        reader = SlowReader(terminal)
        read_until(terminal, reader, lambda output: len(output) > 60000, "the report")
        self.assertFalse(terminal.settings()[3] & termios.ECHO, "the echo is on")
        terminal.type("ls\r")
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        self.assertNotIn(b"ls", terminal.output)
        self.assertEqual(typed_ahead(terminal), 3)

    def test_the_error_line_after_a_failed_write_comes_with_the_terminals_line_end(self):
        # The report's writes fail once it has started: the modes are given back before the
        # error line, which the driver ends with CR LF.
        terminal = Terminal(self, env=stand_in(self, "report_writes_fail"),
                            stdin_path=case_path("every_day_for_everyone"))
        self.assertEqual(terminal.finish(), 1)
        terminal.ends_unseen = True  # the colours' reset could not be written
        line = "paiban: 写入标准输出失败: Input/output error\r\n".encode()
        self.assertTrue(terminal.output.endswith(line), terminal.output[-80:])


if __name__ == "__main__":
    harness.main()

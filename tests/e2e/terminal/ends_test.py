#!/usr/bin/env python3
"""The unkind terminals and every end: settings and the shared description as they were."""
import fcntl
import os
import re
import signal
import time
import unittest

import harness
from harness import (count_prompt, case_path, stand_in, Terminal, SlowReader, answer_session,
    reads_return_while_idle, raw_output, report_output, without_stops, COLOURS_ON, COLOURS_OFF,
    PUT_BACK)
from screen_models import (screen_of, row_colours)


def stdout_to(path, min_time=None):
    """Standard output into a file, standard input a terminal without canonical input whose
    reads return after min_time tenths of a second while nobody types (MIN 0)."""
    def prepare():
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        os.dup2(fd, 1)
        os.close(fd)
        if min_time is not None:
            reads_return_while_idle(min_time)
    return prepare


class EveryEnd(unittest.TestCase):
    """The unkind terminals: one nobody reads when a stop comes, one that cannot be opened
    again, one whose writes fail, standard error closed. After every end the terminal's
    settings and the flags of the description shared with the shell are as they were (see
    Terminal)."""

    def test_a_stop_at_a_terminal_that_takes_nothing_waits_for_it(self):
        # At a prompt, output stopped (Ctrl-S, as a terminal over a slow link that takes
        # nothing for a while): the stop waits as long as it takes for the terminal to take
        # the colours' reset, and only then stops. (A stop sent from elsewhere: a typed
        # Ctrl-Z makes the terminal start its output again itself.)
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        terminal.type("\x13")
        time.sleep(0.2)
        os.kill(terminal.program_pid, signal.SIGTSTP)
        self.assertFalse(terminal.stopped(0.5), "the program stopped before its reset was shown")
        terminal.type("\x11")
        self.assertTrue(terminal.stopped(), "the program did not stop")
        terminal.wait_for(b"Stopped")
        terminal.wait_for(b"$ ", start=terminal.output.index(b"Stopped"))
        screen = screen_of(terminal.output, 60)
        stopped_row = next(y for y in range(60) if "Stopped" in screen.display[y])
        for y in (stopped_row, screen.cursor.y):
            self.assertEqual(row_colours(screen, y), {"default"}, "row %d: %r"
                             % (y, screen.display[y]))
        terminal.fg()
        # Answers typed before the question is back are not the program's: it drops what it
        # has not shown.
        terminal.wait_for(PUT_BACK + count_prompt(0).encode())
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)

    def test_ctrl_z_in_the_report_at_a_terminal_nobody_reads_waits_for_it(self):
        # The same where the report has filled all the terminal takes and nobody reads it for
        # half a second: every plan still arrives, and the shell's words in its own colours.
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"), shell=True,
                            prepare=raw_output)
        reader = SlowReader(terminal)
        while len(terminal.output) < 60000 and reader.is_alive():
            time.sleep(0.01)
        reader.hold()
        time.sleep(0.3)
        terminal.type("\x1a")
        time.sleep(0.5)
        reader.go_on()
        self.assertTrue(terminal.stopped(10), "the program did not stop")
        deadline = time.monotonic() + 5
        while not re.search(rb"Stopped.*\$ $", terminal.output, re.S):  # the reader reads it
            self.assertLess(time.monotonic(), deadline, "the shell's prompt did not come")
            time.sleep(0.01)
        screen = screen_of(terminal.output.replace(b"\n", b"\r\n"), 60)
        stopped_row = next(y for y in range(60) if "Stopped" in screen.display[y])
        for y in (stopped_row, screen.cursor.y):
            self.assertEqual(row_colours(screen, y), {"default"}, "row %d: %r"
                             % (y, screen.display[y]))
        terminal.fg()
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        self.assertEqual(without_stops(terminal.output).count("得到以下组合".encode()), 5040)

    def test_where_the_terminal_cannot_be_opened_again_the_shared_flags_stay(self):
        # As under su or sudo on another user's terminal: the program writes the description
        # it shares with the shell, and never changes its flags, not even while stopped.
        env = stand_in(self, "ttyname_fails")
        clean = report_output(self)
        terminal = Terminal(self, env=env, stdin_path=case_path("every_day_for_everyone"),
                            prepare=raw_output, keep_description=True)
        reader = SlowReader(terminal)
        while len(terminal.output) < 60000 and reader.is_alive():
            time.sleep(0.01)
        os.kill(terminal.program_pid, signal.SIGSTOP)
        while terminal.state() != "T":  # the reader thread alone reads the terminal
            time.sleep(0.01)
        self.assertEqual(fcntl.fcntl(terminal.shared, fcntl.F_GETFL), terminal.found_flags)
        os.kill(terminal.program_pid, signal.SIGCONT)
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        self.assertTrue(terminal.output.replace(COLOURS_ON, b"") == clean.replace(COLOURS_ON, b""),
                        "the report differs where the terminal cannot be opened again")
        killed = Terminal(self, env=env, stdin_path=case_path("own_day_seven_times"),
                          keep_description=True)
        killed.wait_for("得到以下组合")
        os.kill(killed.program_pid, signal.SIGKILL)
        self.assertEqual(killed.wait(5), -signal.SIGKILL)

    def test_writes_that_fail_leave_the_terminal_as_it_was(self):
        # A terminal that hangs up after the panel's start: nothing more can be shown, and
        # the settings are given back all the same.
        terminal = Terminal(self, env=stand_in(self, "terminal_writes_fail"))
        self.assertEqual(terminal.finish(), 1)
        terminal.ends_unseen = True
        self.assertEqual(terminal.output, COLOURS_ON + b"\x1b[J")

    def test_with_standard_error_closed_the_error_line_goes_nowhere(self):
        # The program's own descriptor of the terminal does not take standard error's place.
        terminal = Terminal(self, prepare=lambda: os.close(2))
        terminal.wait_for(count_prompt(0))
        terminal.type("\x04")
        self.assertEqual(terminal.finish(), 1)
        self.assertNotIn(b"paiban", terminal.output)

    def test_a_shell_that_keeps_the_settings_finds_them_given_back_at_a_stop(self):
        terminal = Terminal(self, shell=True, shell_restores=False)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        terminal.type("\x1a")
        self.assertTrue(terminal.stopped(), "the program did not stop")
        self.assertEqual(terminal.settings(), terminal.found_settings)
        terminal.fg()
        terminal.wait_for(PUT_BACK + count_prompt(0).encode())
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)

    def test_a_stop_during_the_last_bytes_is_taken_once_the_terminal_is_given_back(self):
        terminal = Terminal(self, env=stand_in(self, "stop_at_the_reset"), shell=True,
                            auto_fg=True, stdin_path=case_path("one_schedule"))
        self.assertTrue(terminal.stopped(), "the program did not stop")
        self.assertEqual(terminal.finish(), 0)
        stopped = terminal.output.index(b"Stopped")
        self.assertEqual(terminal.output[:stopped].count(COLOURS_OFF), 1)
        self.assertNotIn(COLOURS_ON, terminal.output[stopped:])

    def test_output_to_a_file_at_a_terminal_that_returns_while_idle_is_waited_on(self):
        # A terminal without canonical input whose reads return nothing after a tenth of a
        # second while nobody types: that is no end of the input, also where the program
        # does not hold the terminal (its output goes to a file).
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "paiban-idle-%d.out" % os.getpid())
        self.addCleanup(lambda: os.path.exists(path) and os.unlink(path))
        terminal = Terminal(self, prepare=stdout_to(path, min_time=1))
        terminal.ends_unseen = True
        with open(case_path("one_schedule"), "rb") as answers:
            for answer in answers.read().split(b"\n")[:-1]:
                time.sleep(0.25)
                os.write(terminal.master, answer + b"\n")
        self.assertEqual(terminal.finish(), 0)
        with open(path, "rb") as written, open(os.path.join(harness.CASES, "one_schedule.out"), "rb") as expected:
            self.assertEqual(written.read(), expected.read())

    def test_a_stop_asked_for_twice_while_the_terminal_takes_nothing_stops_once(self):
        # The second kill -TSTP comes while the first waits for the colours' reset to be
        # taken: it is that stop, and after fg the program goes on.
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        terminal.type("\x13")
        time.sleep(0.2)
        os.kill(terminal.program_pid, signal.SIGTSTP)
        time.sleep(0.2)
        os.kill(terminal.program_pid, signal.SIGTSTP)
        terminal.type("\x11")
        self.assertTrue(terminal.stopped(), "the program did not stop")
        terminal.fg()
        terminal.wait_for(PUT_BACK + count_prompt(0).encode())
        terminal.type("\x04")
        self.assertEqual(terminal.finish(), 1)

    def test_with_standard_input_closed_the_read_fails_at_once(self):
        # The program's own descriptors of the terminal (and of the wake pipe) do not take
        # standard input's place, where the wait for input would wait for keys.
        terminal = Terminal(self, prepare=lambda: os.close(0))
        self.assertEqual(terminal.finish(), 1)
        rows = [row.rstrip() for row in screen_of(terminal.output, 60).display if row.strip()]
        self.assertEqual(rows[-2:],
                         [count_prompt(0), "paiban: 读取标准输入失败: Bad file descriptor"])


if __name__ == "__main__":
    harness.main()

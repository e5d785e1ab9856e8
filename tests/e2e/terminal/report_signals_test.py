#!/usr/bin/env python3
"""A long report at a terminal that takes it slowly, interrupted by signals and keys: no
signal cuts a character or a sequence in two, and nothing is lost; and a signal where the
terminal takes no output at all."""
import os
import re
import select
import signal
import termios
import time
import unittest

import harness
from harness import (case_path, Terminal, SlowReader, read_until, panel_colour, raw_output,
    report_output, stand_in, typed_ahead, plans_shown, paste_the_report_and_read_it_slowly,
    COLOURS_ON, ERASE, PUT_BACK, GIVEN_BACK, SEQUENCE)
from screen_models import (screen_of, row_colours, GnuScreen)


ENDING_SIGNALS = ["SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGUSR1", "SIGUSR2", "SIGALRM",
                  "SIGVTALRM", "SIGPROF", "SIGXCPU", "SIGXFSZ", "SIGRTMIN"]


class SignalsDuringTheReport(unittest.TestCase):
    """A long report at a terminal that takes it slowly, interrupted."""

    @classmethod
    def setUpClass(cls):
        cls.clean = None

    def uninterrupted(self):
        if SignalsDuringTheReport.clean is None:
            SignalsDuringTheReport.clean = report_output(self)
        return SignalsDuringTheReport.clean

    def assert_same_screen(self, data, expected):
        a, b = screen_of(data, 60), screen_of(expected, 60)
        self.assertEqual(a.display, b.display)
        self.assertEqual([row_colours(a, y) for y in range(60)],
                         [row_colours(b, y) for y in range(60)])

    def assert_whole_units(self, output):
        """No character and no sequence of the output is cut by anything written inside it."""
        output.decode("utf-8")
        for at in (m.start() for m in re.finditer(b"\x1b", output)):
            self.assertTrue(SEQUENCE.match(output, at), "a cut sequence at %d: %r"
                            % (at, output[at:at + 12]))

    def test_a_storm_of_typed_ctrl_z_loses_nothing_and_cuts_nothing(self):
        # The terminal drops what it has queued when a key stops the program, unless the
        # program holds it: every plan must still arrive, and the shell's words between two
        # units of the program's. (The terminal's own echo of ^Z lands wherever its queue
        # stands, even inside a character: it is turned off here.)
        clean = self.uninterrupted()
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"), shell=True,
                            auto_fg=True, prepare=lambda: (raw_output(), no_echo()),
                            shell_echo=False)
        reader = SlowReader(terminal)
        stops = 0
        while stops < 12 and terminal.state() not in ("gone", "Z"):
            time.sleep(0.03)
            terminal.type("\x1a")
            if terminal.stopped(2.0):
                stops += 1
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        output = terminal.output
        self.assertGreaterEqual(stops, 8, "the report ended before the stops were made")
        self.assert_whole_units(output)
        # The shell gives the terminal its own settings back at each stop, and with them CR LF.
        shell = b"\n[1]+  Stopped                 paiban\n$ fg\npaiban\n"
        text = output.replace(PUT_BACK, b"").replace(b"\r", b"")
        self.assertEqual(text.count(shell), stops)
        text = GIVEN_BACK.sub(b"", text.replace(shell, b""))
        plain_clean = GIVEN_BACK.sub(b"", clean).replace(ERASE, b"")
        self.assertEqual(text.count("得到以下组合".encode()), 5040)
        text = text.replace(ERASE, b"")
        if text != plain_clean:
            at = next((i for i, (a, b) in enumerate(zip(text, plain_clean)) if a != b),
                      min(len(text), len(plain_clean)))
            self.fail("the bytes differ at %d: %r, where %r" % (at, text[at - 40:at + 40],
                                                               plain_clean[at - 40:at + 40]))

    def test_a_stop_and_continue_from_elsewhere_puts_the_colours_back_at_once(self):
        clean = self.uninterrupted()
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                            prepare=raw_output)
        reader = SlowReader(terminal)
        while len(terminal.output) < 60000 and reader.is_alive():
            time.sleep(0.01)
        os.kill(terminal.program_pid, signal.SIGSTOP)
        stopped_at = len(terminal.output)
        while terminal.state() != "T":  # the reader thread alone reads the terminal
            time.sleep(0.01)
        os.kill(terminal.program_pid, signal.SIGCONT)
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        output = terminal.output
        again = output.find(COLOURS_ON, len(COLOURS_ON))
        self.assertGreater(again, 0, "the colours were not put on again")
        # At once: within what the terminal had queued at the stop, long before the end.
        self.assertLess(again, stopped_at + 100000, "the colours came back only later")
        self.assertTrue(output.replace(COLOURS_ON, b"") == clean.replace(COLOURS_ON, b""))

    def test_a_resize_during_the_report_takes_effect_from_the_next_row(self):
        # Also where the program writes its own CR LF (the terminal's output modes as found).
        for prepare in (raw_output, None):
            with self.subTest(own_line_ends=prepare is None):
                terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                                    prepare=prepare)
                reader = SlowReader(terminal)
                while len(terminal.output) < 60000 and reader.is_alive():
                    time.sleep(0.01)
                resized_at = len(terminal.output)
                terminal.resize(60, 5)
                self.assertEqual(terminal.wait(30), 0)
                reader.join(10)
                output = terminal.output
                # The row being written when the width changed is finished; the next row
                # starts with its erase, and is painted for five columns from there on.
                cut = output.find(b"\n" + ERASE + ERASE, resized_at)
                self.assertGreater(cut, 0, "no row was painted again for the new width")
                self.assertLess(cut - resized_at, 70000,
                                "the old width went on long after the resize")
                end = GIVEN_BACK.search(output, cut).start()
                screen = screen_of(COLOURS_ON + output[cut:end], 200, 5)
                white = panel_colour()
                for y in range(1, screen.cursor.y):
                    self.assertEqual(row_colours(screen, y), {white},
                                     "row %d: %r" % (y, screen.display[y]))

    def check_ended_between_two_characters(self, clean, end, own_line_ends=False):
        """With own_line_ends, the terminal's output modes are left as found, and the program
        writes its own CR LF."""
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                            prepare=None if own_line_ends else lambda: (raw_output(), no_echo()))
        if own_line_ends:
            clean = clean.replace(b"\n", b"\r\n")
        reader = SlowReader(terminal)
        while len(terminal.output) < 60000 and reader.is_alive():
            time.sleep(0.01)
        if own_line_ends:
            self.assertEqual(terminal.settings()[1], termios.ONLCR, "OPOST was not turned off")
        number = end(terminal)
        self.assertEqual(terminal.wait(5), -number)
        reader.join(5)
        output = terminal.output
        self.assert_whole_units(output)
        given_back = list(GIVEN_BACK.finditer(output))
        self.assertTrue(given_back and given_back[-1].end() == len(output), output[-40:])
        written = output[:given_back[-1].start()]
        self.assertTrue(clean.startswith(written))
        # A line feed ends the row the write was cut in, and only such a row.
        mid_row = not (written.endswith(b"\n") or written.endswith(b"\n" + ERASE))
        self.assertEqual(b"\n" in given_back[-1].group(0), mid_row, output[-40:])

    def test_every_signal_that_ends_it_gives_the_colours_back_between_two_characters(self):
        clean = self.uninterrupted()
        for name in ENDING_SIGNALS:
            with self.subTest(signal=name):
                number = getattr(signal, name)
                self.check_ended_between_two_characters(
                    clean, lambda terminal: os.kill(terminal.program_pid, number) or number)

    def test_an_ending_signal_inside_the_spaces_of_a_row_paints_the_row_whole(self):
        # Where rows are written with spaces (GNU screen, which erases in no colour), a write
        # cut inside a fresh row's spaces goes on to their end: the row is painted whole and
        # then given back from its start, never left part white and part dark.
        env = stand_in(self, "ctrl_c_in_a_row_of_spaces")
        env.update(TERM="screen.xterm-256color", STY="1.pts-0.host")
        terminal = Terminal(self, env=env, rows=20, columns=80,
                            stdin_path=case_path("every_day_for_everyone"))
        self.assertEqual(terminal.finish(), -signal.SIGINT)
        screen = screen_of(terminal.output, 20, 80, GnuScreen)
        for y in range(20):
            self.assertEqual(len(row_colours(screen, y)), 1, "row %d part white, part dark: %r"
                             % (y, screen.display[y]))
        self.assertEqual((screen.cursor.x, screen.cursor.attrs.bg), (0, "default"))

    def test_with_its_own_cr_lf_an_ending_signal_gives_the_colours_back_between_two_characters(
            self):
        # A cut between a CR and its LF is one inside a character: the LF comes before the
        # colours are given back, with those the program writes as CR LF too.
        clean = self.uninterrupted()
        for key, number in ((None, signal.SIGTERM), ("\x03", signal.SIGINT)):
            with self.subTest(signal=number):
                def end(terminal):
                    if key:
                        terminal.type(key)
                    else:
                        os.kill(terminal.program_pid, number)
                    return number
                self.check_ended_between_two_characters(clean, end, own_line_ends=True)

    def test_an_ending_signal_inside_a_character_finishes_it_also_in_the_background(self):
        # A kill that cuts a write inside a character: the rest of it goes before the program
        # ends, where it writes the panel and where it writes in the background alike.
        for in_background in (False, True):
            with self.subTest(in_background=in_background):
                terminal = Terminal(self, env=stand_in(self, "term_inside_a_character"),
                                    shell=in_background, in_background=in_background,
                                    stdin_path=case_path("every_day_for_everyone"))
                status = terminal.finish()
                self.assertIn(status, (-signal.SIGTERM, 128 + signal.SIGTERM))
                terminal.ends_unseen = in_background
                self.assert_whole_units(terminal.output)

    def test_ctrl_c_typed_during_the_report_is_not_echoed_into_it(self):
        # Once the program reads nothing more, the terminal it reads from does not echo what
        # is typed: its ^C would land wherever the output stands, inside a character or a
        # sequence. The answers pasted before stay echoed; the echo is back at the end.
        terminal = Terminal(self, prepare=raw_output)
        reader = paste_the_report_and_read_it_slowly(terminal)
        while len(terminal.output) < 60000 and reader.is_alive():
            time.sleep(0.01)
        report_start = terminal.output.index("得到以下组合".encode())
        terminal.type("\x03")
        self.assertEqual(terminal.wait(5), -signal.SIGINT)
        reader.join(5)
        self.assertIn(b"7 1 2 3 4 5 6 7", terminal.output[:report_start])
        echoed = terminal.output.find(b"^C", report_start)
        self.assertEqual(echoed, -1, "^C echoed into the report: %r"
                         % terminal.output[echoed - 20:echoed + 20])
        self.assertTrue(terminal.settings()[3] & termios.ECHO)

    def test_ctrl_c_and_ctrl_backslash_typed_cut_nothing(self):
        clean = self.uninterrupted()
        for key, number in (("\x03", signal.SIGINT), ("\x1c", signal.SIGQUIT)):
            with self.subTest(key=key):
                self.check_ended_between_two_characters(
                    clean, lambda terminal: terminal.type(key) or number)

    def test_a_line_typed_ahead_goes_with_ctrl_c_unless_the_user_keeps_it(self):
        # As the terminal throws it away without NOFLSH, so that it never reaches the shell
        # as a command; under the user's own NOFLSH the terminal keeps it, and so does the
        # program (and that NOFLSH stays theirs, see Terminal).
        for users_no_flush in (False, True):
            with self.subTest(users_no_flush=users_no_flush):
                terminal = Terminal(self, prepare=no_flush if users_no_flush else None)
                reader = paste_the_report_and_read_it_slowly(terminal)
                terminal.type("ls\r\x03")
                self.assertEqual(terminal.wait(5), -signal.SIGINT)
                reader.join(5)
                self.assertEqual(typed_ahead(terminal), 3 if users_no_flush else 0)

    def test_a_stop_sent_from_elsewhere_comes_where_the_cursor_is_known(self):
        # kill -TSTP, or one of the stops a terminal gives a job in the background sent by
        # hand to the program in front: the piece is finished, the colours are given back
        # right before the shell's words, and after fg the report goes on whole.
        # Also where the program writes its own CR LF: the terminal's output modes are then
        # given back at the stop, and held again after fg.
        clean = self.uninterrupted()
        for name, own_line_ends in (("SIGTSTP", False), ("SIGTTOU", False), ("SIGTTIN", False),
                                    ("SIGTSTP", True)):
            with self.subTest(signal=name, own_line_ends=own_line_ends):
                terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                                    shell=True, auto_fg=True,
                                    prepare=None if own_line_ends else raw_output)
                reader = SlowReader(terminal)
                read_until(terminal, reader, lambda output: len(output) > 60000, "the report")
                if own_line_ends:
                    self.assertEqual(terminal.settings()[1], termios.ONLCR)
                os.kill(terminal.program_pid, getattr(signal, name))
                self.assertTrue(terminal.stopped(), "the program did not stop")
                reader.pause = 0  # the rest as fast as it comes
                self.assertEqual(terminal.wait(30), 0)
                reader.join(10)
                output = terminal.output
                self.assert_whole_units(output)
                shell = output.index(b"[1]+  Stopped")
                given_back = list(GIVEN_BACK.finditer(output, 0, shell))
                self.assertTrue(given_back, "no colours given back before the stop")
                self.assertIn(output[given_back[-1].end():shell], (b"\r\n", b"\r\r\n"))
                expected = clean.replace(b"\n", b"\r\n") if own_line_ends else clean
                self.assertTrue(expected.startswith(output[:given_back[-1].start()]))
                self.assertEqual(plans_shown(output), 5040)


def no_flush():
    """stty noflsh, the user's own."""
    settings = termios.tcgetattr(1)
    settings[3] |= termios.NOFLSH
    termios.tcsetattr(1, termios.TCSANOW, settings)


def no_echo():
    """Nothing echoed of a key typed while the report runs."""
    settings = termios.tcgetattr(1)
    settings[3] &= ~termios.ECHO
    termios.tcsetattr(1, termios.TCSANOW, settings)


class SignalWithOutputStopped(unittest.TestCase):
    """The worst case at a terminal that takes no output: a signal ends it all the same, and
    nothing of the program outlives it."""

    def start_and_stop_output(self, ctrl_s, env=None):
        terminal = Terminal(self, env=env, stdin_path=case_path("own_day_seven_times"))
        terminal.wait_for("得到以下组合")
        # Nobody reads: the report fills what the terminal takes, and the program then waits.
        terminal.wait_blocked()
        # The program writes its own CR LF, the terminal's output processing off.
        self.assertEqual(terminal.settings()[1], termios.ONLCR, "OPOST was not turned off")
        if ctrl_s:
            # Typed while the program waits for the terminal rather than in the middle of a
            # write: the terminal driver loses the CR LF of a line feed that any program writes
            # at the moment output stops, which would glue two rows into one.
            terminal.type("\x13")
            time.sleep(0.2)
            while select.select([terminal.master], [], [], 0)[0] and terminal.receive(0):
                pass
        return terminal

    def end_it(self, terminal):
        start = time.monotonic()
        os.kill(terminal.program_pid, signal.SIGTERM)
        self.assertEqual(terminal.wait(5), -signal.SIGTERM)
        self.assertLess(time.monotonic() - start, 1.0)
        with self.assertRaises(ProcessLookupError, msg="a process of the program is left"):
            os.killpg(terminal.program_pid, 0)

    def read_until_hung_up(self, terminal):
        """Once nothing holds the terminal, a read of what it queued ends with a hang-up."""
        deadline = time.monotonic() + 5
        while terminal.receive(0.5):
            self.assertLess(time.monotonic(), deadline, "something still holds the terminal")

    def test_when_nobody_reads_the_terminal(self):
        # Nothing makes such a terminal take the colours' reset: it is lost, but the
        # terminal's settings are given back all the same.
        terminal = self.start_and_stop_output(ctrl_s=False)
        self.end_it(terminal)
        terminal.ends_unseen = True
        self.read_until_hung_up(terminal)

    def test_after_ctrl_s_and_then_ctrl_q(self):
        # Output started again for the last bytes: the rest of a character and the terminal's
        # own colours, with the shell's row at its start, wherever the write was cut; the
        # bytes that leave the panel are the last, also where the program writes the
        # description it shares with the shell in small pieces (the terminal cannot be
        # opened again, as under su).
        for description in ("its own", "shared"):
            with self.subTest(description=description):
                env = stand_in(self, "ttyname_fails") if description == "shared" else None
                terminal = self.start_and_stop_output(ctrl_s=True, env=env)
                self.end_it(terminal)
                terminal.type("\x11")
                self.read_until_hung_up(terminal)
                output = terminal.output
                output.decode("utf-8")
                given_back = list(GIVEN_BACK.finditer(output))
                self.assertTrue(given_back and given_back[-1].end() == len(output),
                                output[-40:])
                self.assertEqual(screen_of(output, 60).cursor.x, 0, output[-40:])


if __name__ == "__main__":
    harness.main()

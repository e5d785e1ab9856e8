#!/usr/bin/env python3
"""Inside a real GNU screen at a pseudo-terminal: a burst of resizes at a prompt, and Ctrl-C
during the report. screen draws its window on the pseudo-terminal, which the tests read into
the terminal model; screen's own hardcopy writes a wide character as two bytes of its own,
so the model is what is read.

The screen server runs detached as the test's child (screen -D -m) with a shell in its
window, and an attached screen shows it on the pseudo-terminal; both die with the test, and
the window's programs with them, as screen's end hangs up the window."""
import os
import select
import shutil
import signal
import struct
import tempfile
import termios
import time
import unittest

import fcntl
import pyte

import harness
from harness import count_prompt, day_prompt, environment, case_path, panel_colour
from real_shell import state, wait_blocked
from screen_models import RealScreen, row_colours

PLAN_HEADER = "得到以下组合".encode()
WIDTHS = [60, 100, 45, 110, 70, 90, 50, 120, 65, 95, 55, 105, 75, 85, 48, 115, 62, 98, 72, 80]


def start(argv, env, folder, terminal=None, rows=40, columns=80):
    """Starts a process of screen's, as a session of its own: on a new pseudo-terminal of
    rows by columns (whose master is returned), or on none."""
    master, slave = os.openpty() if terminal else (None, os.open(os.devnull, os.O_RDWR))
    if terminal:
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    test_pid = os.getpid()
    pid = os.fork()
    if pid == 0:
        try:
            harness.die_with_parent(test_pid)
            os.setsid()
            if terminal:
                os.close(master)
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.chdir(folder)
            for number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGQUIT):
                signal.signal(number, signal.SIG_DFL)
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    os.close(slave)
    return pid, master


class InsideGnuScreen(unittest.TestCase):
    def setUp(self):
        if not shutil.which("screen"):
            self.fail("GNU screen is not installed (Debian: screen), which .ci/run installs")
        self.folder = tempfile.mkdtemp(prefix="paiban-screen-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        os.symlink(os.path.abspath(harness.PROGRAM), os.path.join(self.folder, "paiban"))
        shutil.copy(case_path("every_day_for_everyone"), os.path.join(self.folder, "answers"))
        sockets = os.path.join(self.folder, "sockets")
        os.mkdir(sockets, 0o700)
        self.name = "paiban-test-%d" % os.getpid()
        self.env = environment(HOME=self.folder, SCREENDIR=sockets, PS1="$ ")
        self.server, _ = start(["screen", "-U", "-D", "-m", "-S", self.name, "-c", os.devnull,
                                "dash", "-i"], self.env, self.folder)
        self.addCleanup(self.end, self.server)
        deadline = time.monotonic() + 10
        while not os.listdir(sockets):
            self.assertLess(time.monotonic(), deadline, "screen did not start")
            time.sleep(0.02)
        self.front, self.master = start(["screen", "-U", "-r", self.name], self.env, self.folder,
                                        terminal=True)
        self.addCleanup(self.end, self.front)
        self.addCleanup(os.close, self.master)
        self.output = b""
        self.screen = RealScreen(80, 40)
        self.stream = pyte.ByteStream(self.screen)
        self.fed = 0
        self.wait_for(b"$ ")

    def end(self, pid):
        # The window's programs, then screen: each one the test started is ended.
        for program in self.programs():
            os.kill(program, signal.SIGKILL)
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass

    def programs(self):
        """The program's processes in the window (the children of the window's shell)."""
        found = []
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/comm" % entry) as comm, \
                        open("/proc/%s/environ" % entry, "rb") as environ:
                    if comm.read().strip() == "paiban" and self.name.encode() in environ.read():
                        found.append(int(entry))
            except OSError:
                pass
        return found

    def program(self):
        deadline = time.monotonic() + 10
        while not self.programs():
            self.assertLess(time.monotonic(), deadline, "the program did not start")
            self.read(0.01)
        return self.programs()[0]

    def read(self, timeout=0.0, limit=65536):
        if select.select([self.master], [], [], timeout)[0]:
            try:
                self.output += os.read(self.master, limit)
            except OSError:
                pass

    def wait_for(self, text, timeout=10.0):
        wanted = text.encode() if isinstance(text, str) else text
        deadline = time.monotonic() + timeout
        while wanted not in self.output[self.fed:]:
            self.assertLess(time.monotonic(), deadline, "%r did not come: %r"
                            % (text, self.output[-300:]))
            self.read(0.02)

    def settle(self, quiet=0.5):
        while True:
            before = len(self.output)
            self.read(quiet)
            if len(self.output) == before:
                return

    def feed(self):
        self.stream.feed(self.output[self.fed:])
        self.fed = len(self.output)

    def type(self, text):
        os.write(self.master, text.encode())

    def test_a_burst_of_resizes_at_a_prompt_leaves_no_piece_of_an_earlier_question(self):
        # At 钱's list of days, 50 ms apart, as a window's edge is dragged: the question is
        # shown once, and the row of the answer holds the answer alone.
        self.type("./paiban\r")
        for e, answer in ((0, "1"), (1, None)):
            self.wait_for(count_prompt(e))
            self.type("1\r")
            self.wait_for(day_prompt(e))
            if answer:
                self.type(answer + "\r")
        self.settle(0.3)
        for columns in WIDTHS:
            self.feed()
            self.screen.resize(40, columns)
            fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 40, columns, 0, 0))
            time.sleep(0.05)
        self.settle()
        self.type("1\r")
        self.wait_for(count_prompt(2))
        self.settle(0.3)
        self.feed()
        rows = [row.rstrip() for row in self.screen.display]
        shown = "\n".join(rows)
        self.assertEqual(rows.count(day_prompt(1)), 1, shown)
        answer = rows.index(day_prompt(1)) + 1
        self.assertEqual(rows[answer], ": 1", "the answer's row: %r\n%s" % (rows[answer], shown))
        for y in range(answer):
            if rows[y] != day_prompt(1) and rows[y] != count_prompt(1):
                self.assertNotIn("请钱员工", rows[y], "row %d:\n%s" % (y, shown))

    def test_ctrl_c_during_the_report_leaves_no_row_part_white_and_part_dark(self):
        # Ctrl-C while the program waits for screen to take the report: every row is painted
        # to its end or not at all, the cursor's in the terminal's own colours. (Where the
        # write waited in the middle of the spaces that paint a row, the end must count that
        # row as one without text; a pseudo-terminal seldom cuts a write there.)
        self.type("./paiban < answers\r")
        program = self.program()
        self.wait_for(PLAN_HEADER)
        wait_blocked(program)
        self.type("\x03")
        deadline = time.monotonic() + 10
        while state(program) != "gone":
            self.assertLess(time.monotonic(), deadline, "Ctrl-C did not end the program")
            self.read(0.01)
        self.settle()
        self.feed()
        for y in range(40):
            self.assertEqual(len(row_colours(self.screen, y)), 1, "row %d part white, part "
                             "dark: %r" % (y, self.screen.display[y]))
        self.assertNotIn(panel_colour(), row_colours(self.screen, self.screen.cursor.y))


if __name__ == "__main__":
    harness.main()

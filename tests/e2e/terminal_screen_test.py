#!/usr/bin/env python3
"""What a person sees when paiban runs at a terminal.

The program runs on a pseudo-terminal, alone or as a job of a small shell that stops and
continues it as a shell's job control does; everything it writes is replayed into a terminal
model (pyte) and the cells are checked: the text, the black-on-white panel across every row
at every width, the terminal's own colours while it is stopped and after it ends, the prompt
after fg, and that no signal ever cuts a character or a sequence in two.

    terminal_screen_test.py PROGRAM CASES_DIR [unittest arguments]
"""
import ast
import ctypes
import fcntl
import os
import re
import resource
import select
import signal
import struct
import subprocess
import sys
import termios
import threading
import time
import unittest

import pyte
from wcwidth import wcwidth

PROGRAM = None
CASES = None
COLOURS_ON = b"\x1b[30;107m"
ERASE = b"\x1b[K"
COLOURS_OFF = b"\x1b[0m"
PUT_BACK = b"\x1b[30;107m\r\x1b[J"
# The terminal's own colours back, the rows below the cursor's erased in them, and before a
# stop the cursor put back where it stood; from the first column, or with a line feed first.
GIVEN_BACK = re.compile(rb"\x1b\[0m(\r?\n|\r)?\x1b\[J(\x1b\[A\x1b\[\d+G)?")
SEQUENCE = re.compile(rb"\x1b(\[0m|\[J|\[K|\[30;107m|\[A|\[\d+G)")
# What paints a row a line wraps into: an erase, or spaces to its end and back (GNU screen).
ROW_PAINT = re.compile(rb"\x1b\[K| +\r(?!\n)(?:\x1b\[\d+C)?")
SURNAMES = "赵钱孙李周吴陈"
TITLE = "*******************欢迎进入排班系统**********************"
BANNER = [TITLE, "#\t\t\t特别注意!\t\t\t#", "#\t\t请各位工作人员输入自己想要轮休的日期\t#",
          "#\t\t请先选择你要选择的次数\t\t\t#", "#\t\t再选择你要轮休的日期\t\t\t#",
          "#\t\t选择只能一次一次来，选完一次后回车\t#", "#\t\tqo\t\t\t\t\t#", "#\t\t\t\t\t\t\t#", TITLE]
LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def count_prompt(e):
    return "请%s员工输入你想选择的次数1~7" % SURNAMES[e]


def day_prompt(e):
    return "请%s员工输入轮休日期1~7" % SURNAMES[e]


def environment(**extra):
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8"}
    env.update(extra)
    return env


def case_path(name):
    return os.path.join(CASES, name + ".in")


def die_with_parent(parent):
    """In a child: it is killed when its parent ends, so that no test leaves a process
    behind, also when the test itself is killed on a timeout. Linux has the means; elsewhere
    the tests end what they start, but not after a kill of their own."""
    if sys.platform.startswith("linux"):
        LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    if os.getppid() != parent:
        os._exit(1)


def run_shell(terminal, job, commands, reports, announce, auto_fg, echo, restores):
    """A shell's job control, for one job: on a stop it takes the terminal back and waits
    for the test's fg or bg (or brings the job back at once), and ends as the job ends."""
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    # As a shell does, the terminal gets the shell's own settings back whenever a job stops
    # (unless told to be a shell that does not).
    own_settings = termios.tcgetattr(terminal)
    if not echo:
        own_settings[3] &= ~termios.ECHO

    def say(text):
        if announce:
            os.write(terminal, text)

    def foreground():
        os.tcsetpgrp(terminal, job)
        os.kill(-job, signal.SIGCONT)

    while True:
        _, status = os.waitpid(job, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            os.tcsetpgrp(terminal, os.getpgrp())
            if restores:
                termios.tcsetattr(terminal, termios.TCSADRAIN, own_settings)
            say(b"\r\n[1]+  Stopped                 paiban\r\n$ ")
            os.write(reports, b"s")
            command = b"f" if auto_fg else os.read(commands, 1)
            if command == b"f":
                say(b"fg\r\npaiban\r\n")
                foreground()
            elif command == b"b":
                say(b"bg\r\n[1]+ paiban &\r\n$ ")
                os.kill(-job, signal.SIGCONT)
            else:
                os.kill(-job, signal.SIGKILL)
        elif os.WIFEXITED(status):
            os._exit(os.WEXITSTATUS(status))
        elif os.WIFSIGNALED(status):
            os._exit(128 + os.WTERMSIG(status))


def stand_in(test, name):
    """The environment that preloads the stand-in for a C library call that the build made
    (where the system's dynamic linker takes one); the test is skipped elsewhere."""
    path = os.environ.get("PAIBAN_" + name.upper())
    if not path:
        test.skipTest("no stand-in %s on this system" % name)
    # A sanitizer build's runtime takes a preloaded library only when told to.
    return environment(LD_PRELOAD=path, ASAN_OPTIONS="verify_asan_link_order=0")


class Terminal:
    """The program on a pseudo-terminal of rows by columns. With shell, a small shell
    stands between, as a session's leader: the program is its job, in a process group of its
    own, in the foreground unless in_background; with tostop the shell sets TOSTOP first, and
    without shell_restores it leaves the terminal's settings as a stopped job left them.
    prepare runs in the program's process just before it starts. With keep_description the
    test holds the description of the terminal that the program's standard streams share, as
    a shell does.

    Whenever the program ended by itself or by a signal other than SIGKILL, its end is checked
    at the test's cleanup: the terminal's settings as the program found them, the shared
    description's flags as they were, and, unless ends_unseen (the terminal cannot be shown
    the end, or the program does not write to it), the cursor at the start of a row in the
    terminal's own colours."""

    def __init__(self, test, env=None, rows=60, columns=100, stdin_path=None, shell=False,
                 in_background=False, announce=True, auto_fg=False, prepare=None,
                 controlling=True, shell_echo=True, tostop=False, shell_restores=True,
                 keep_description=False):
        master, slave = os.openpty()
        self.resize_fd(slave, rows, columns)
        pid_read, pid_write = os.pipe()
        ready_read, ready_write = os.pipe()
        command_read, command_write = os.pipe()
        report_read, report_write = os.pipe()
        test_pid = os.getpid()
        pid = os.fork()
        if pid == 0:
            try:
                die_with_parent(test_pid)
                for fd in (master, pid_read, ready_read, command_write, report_read):
                    os.close(fd)
                os.setsid()
                if controlling:
                    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                if tostop:
                    settings = termios.tcgetattr(slave)
                    settings[3] |= termios.TOSTOP
                    termios.tcsetattr(slave, termios.TCSANOW, settings)
                if shell:
                    shell_pid = os.getpid()
                    job = os.fork()
                    if job != 0:
                        os.write(pid_write, b"%d" % job)
                        os.close(ready_write)
                        run_shell(slave, job, command_read, report_write, announce, auto_fg,
                                  shell_echo, shell_restores)
                    die_with_parent(shell_pid)
                    os.setpgid(0, 0)
                    if not in_background:
                        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                        os.tcsetpgrp(slave, os.getpgrp())
                        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                else:
                    os.write(pid_write, b"%d" % os.getpid())
                for fd in (pid_write, command_read, report_write):
                    os.close(fd)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                # Python starts with these two ignored; the program is started as a shell
                # starts it.
                signal.signal(signal.SIGPIPE, signal.SIG_DFL)
                signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
                stdin = os.open(stdin_path, os.O_RDONLY) if stdin_path else slave
                os.dup2(stdin, 0)
                os.dup2(slave, 1)
                os.dup2(slave, 2)
                if prepare:
                    prepare()
                # What the program finds, told to the test; the pipe closes at the exec.
                os.write(ready_write, repr((termios.tcgetattr(slave),
                                            fcntl.fcntl(slave, fcntl.F_GETFL))).encode())
                os.execve(PROGRAM, [PROGRAM], env or environment())
            finally:
                os._exit(127)
        for fd in (pid_write, ready_write, command_read, report_write):
            os.close(fd)
        self.pid = pid
        self.program_pid = int(os.read(pid_read, 32))
        os.close(pid_read)
        found = b""
        while True:
            more = os.read(ready_read, 4096)
            if not more:
                break
            found += more
        os.close(ready_read)
        self.found_settings, self.found_flags = ast.literal_eval(found.decode())
        self.slave_name = os.ttyname(slave)
        self.shared = slave if keep_description else None
        if not keep_description:
            os.close(slave)
        self.shell = shell
        self.rows, self.columns = rows, columns
        self.ends_unseen = False
        self.master = master
        self.commands = command_write
        self.reports = report_read
        self.output = b""
        self.status = None
        self.test = test
        self.env = env or environment()
        test.addCleanup(self.close)

    def settings(self):
        """The terminal's settings as they are now."""
        fd = os.open(self.slave_name, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return termios.tcgetattr(fd)
        finally:
            os.close(fd)

    def check_given_back(self):
        test = self.test
        if self.shared is not None:
            test.assertEqual(fcntl.fcntl(self.shared, fcntl.F_GETFL), self.found_flags,
                             "the shared description's flags were changed")
        if self.status == -signal.SIGKILL:
            return
        settings = self.settings()
        if self.shell:
            # The shell gave the terminal its own settings at each stop; what the program
            # changes must be gone.
            test.assertEqual(settings[3] & termios.NOFLSH, self.found_settings[3] & termios.NOFLSH,
                             "the terminal's settings were not given back")
        else:
            test.assertEqual(settings, self.found_settings,
                             "the terminal's settings were not given back")
        # Without the terminal's CR before each line feed, no row's end is at column 0.
        takes_cr = settings[1] & termios.OPOST and settings[1] & termios.ONLCR
        if self.ends_unseen or not takes_cr:
            return
        screen = screen_of(self.output, self.rows, self.columns)
        test.assertEqual(screen.cursor.x, 0, "the end left the cursor in a row: %r"
                         % self.output[-40:])
        test.assertEqual(screen.cursor.attrs.bg, "default", "the end left the panel's colours")

    @staticmethod
    def resize_fd(fd, rows, columns):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def resize(self, rows, columns):
        """As a terminal window is resized: the program's process group gets SIGWINCH."""
        self.resize_fd(self.master, rows, columns)
        self.rows, self.columns = rows, columns

    def receive(self, timeout=5.0):
        """Reads what is there within the timeout; False at the end of the output."""
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:  # EIO: the program has ended and nothing holds the terminal
            return False
        self.output += data
        return bool(data)

    def settle(self, quiet=0.3):
        """Reads until nothing more arrives for a while."""
        while True:
            before = len(self.output)
            if not self.receive(quiet) or len(self.output) == before:
                return

    def wait_for(self, text, timeout=5.0, start=0):
        deadline = time.monotonic() + timeout
        wanted = text.encode() if isinstance(text, str) else text
        # Where a row wraps in the middle of the text, what paints it there is skipped, and
        # the line feed before a wide character that does not fit.
        unwrapped = wanted.replace(b"\r\n", b"")
        while wanted not in self.output[start:] and unwrapped not in ROW_PAINT.sub(
                b"", self.output[start:]).replace(b"\r\n", b""):
            if time.monotonic() > deadline or not self.receive(deadline - time.monotonic()):
                raise AssertionError("%r did not arrive; the screen got %r"
                                     % (text, self.output[-300:]))

    def type(self, text):
        os.write(self.master, text.encode())

    def state(self):
        """The program's process state as ps shows it: T when stopped, Z or gone at its end."""
        try:
            with open("/proc/%d/stat" % self.program_pid) as stat:
                return stat.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            if os.path.isdir("/proc/self"):
                return "gone"
        except OSError:
            return "gone"
        shown = subprocess.run(["ps", "-o", "stat=", "-p", str(self.program_pid)],
                               capture_output=True, text=True).stdout.strip()
        return shown[:1] or "gone"

    def wait_blocked(self, timeout=5.0):
        """Waits until the program sleeps in the kernel (waits for the terminal or for input)
        and stays so for a while."""
        deadline = time.monotonic() + timeout
        asleep = 0
        while asleep < 5:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not come to wait")
            asleep = asleep + 1 if self.state() == "S" else 0
            time.sleep(0.02)

    def wait_state(self, stopped, timeout=5.0):
        deadline = time.monotonic() + timeout
        while (self.state() == "T") != stopped:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not %s" % ("stop" if stopped else "go on"))
            self.receive(0.01)

    def stopped(self, timeout=5.0):
        """Waits for the shell to say the job has stopped; False if it did not."""
        ready, _, _ = select.select([self.reports], [], [], timeout)
        return bool(ready) and os.read(self.reports, 1) == b"s"

    def fg(self):
        os.write(self.commands, b"f")

    def bg(self):
        os.write(self.commands, b"b")

    def finish(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.receive(deadline - time.monotonic()):
            pass
        return self.wait(deadline - time.monotonic())

    def wait(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                self.status = os.waitstatus_to_exitcode(status)
            elif time.monotonic() > deadline:
                raise AssertionError("the program did not end within %s s" % timeout)
            else:
                time.sleep(0.01)
        return self.status

    def close(self):
        ended = self.status is not None
        if not ended:
            for pid in (self.program_pid, self.pid):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            os.waitpid(self.pid, 0)
            self.status = "killed"
        try:
            if ended:
                self.check_given_back()
        finally:
            for fd in (self.master, self.commands, self.reports, self.shared):
                try:
                    if fd is not None:
                        os.close(fd)
                except OSError:
                    pass


class SlowReader(threading.Thread):
    """Reads the terminal a little at a time, as a slow terminal takes output; while
    held, it reads nothing, as a terminal over a slow link that takes nothing for a while."""

    def __init__(self, terminal, piece=1024, pause=0.005):
        super().__init__(daemon=True)
        self.terminal, self.piece, self.pause = terminal, piece, pause
        self.reading = threading.Event()
        self.reading.set()
        self.start()

    def hold(self):
        self.reading.clear()

    def go_on(self):
        self.reading.set()

    def run(self):
        while True:
            self.reading.wait()
            try:
                data = os.read(self.terminal.master, self.piece)
            except OSError:
                return
            if not data:
                return
            self.terminal.output += data
            time.sleep(self.pause)


def read_until(terminal, reader, done, what, timeout=10.0):
    """Waits while the reader thread reads the terminal until done(output) holds."""
    deadline = time.monotonic() + timeout
    while not done(terminal.output):
        if time.monotonic() > deadline or not reader.is_alive():
            raise AssertionError("%s did not come: %r" % (what, terminal.output[-60:]))
        time.sleep(0.01)


class RealScreen(pyte.Screen):
    """pyte made to do what xterm, VTE and tmux do where pyte does not: a wide character that
    meets the last column wraps whole to the next row; a row filled to its last column keeps
    the cursor there, and an erase then takes that column's character away; an erase to the
    end of the screen fills every cell below in the current colours, and so does a row that
    scrolls in (back colour erase)."""

    def draw(self, data):
        for char in data:
            if wcwidth(char) == 2 and self.cursor.x == self.columns - 1 and self.columns > 1:
                self.cursor.x = self.columns
            super().draw(char)

    def at_last_column(self):
        if self.cursor.x >= self.columns:
            self.cursor.x = self.columns - 1

    def erase_in_line(self, how=0, private=False):
        self.at_last_column()
        super().erase_in_line(how, private)

    def erase_in_display(self, how=0, *args, **kwargs):
        self.at_last_column()
        super().erase_in_display(how, *args, **kwargs)
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(
            how, range(self.lines))
        for y in rows:
            for x in range(self.columns):
                self.buffer[y][x] = self.cursor.attrs

    def index(self):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        scrolls = self.cursor.y == bottom
        super().index()
        if scrolls:
            for x in range(self.columns):
                self.buffer[bottom][x] = self.cursor.attrs


class KittyScreen(RealScreen):
    """As kitty: an erase fills what it erases in the current colours, but a row that scrolls
    in has the terminal's own."""

    def index(self):
        pyte.Screen.index(self)


class GnuScreen(KittyScreen):
    """As GNU screen: nothing it erases or scrolls in takes the current background; only the
    characters written have it."""

    def erase_in_line(self, how=0, private=False):
        attrs = self.cursor.attrs
        self.cursor.attrs = self.default_char
        try:
            super().erase_in_line(how, private)
        finally:
            self.cursor.attrs = attrs

    def erase_in_display(self, how=0, *args, **kwargs):
        attrs = self.cursor.attrs
        self.cursor.attrs = self.default_char
        try:
            super().erase_in_display(how, *args, **kwargs)
        finally:
            self.cursor.attrs = attrs


def resize_rewrapping_text(screen, columns):
    """Resizes the screen as tmux does: the text of each row up to the cursor's (its cells
    up to the last that is not blank, and on the cursor's row up to the cursor) wrapped again
    at the new width, a wide character whole; the painted blanks after it are dropped. Rows
    that no longer fit go off the top, and the rows below the cursor's come back blank."""
    old = screen.columns
    cursor_y, cursor_x = screen.cursor.y, min(screen.cursor.x, old - 1)
    rows, new_cursor = [], (0, 0)
    for y in range(cursor_y + 1):
        cells = [screen.buffer[y][x] for x in range(old)]
        end = cursor_x if y == cursor_y else old
        while y != cursor_y and end > 0 and cells[end - 1].data in (" ", ""):
            end -= 1
        row, start = [], 0
        for x in range(end):
            wide = x + 1 < old and cells[x + 1].data == ""
            if len(row) + (2 if wide else 1) > columns and cells[x].data != "":
                rows.append(row)
                row = []
            row.append(cells[x])
        if y == cursor_y:
            new_cursor = (len(rows), len(row))
        rows.append(row)
    drop = max(0, len(rows) - screen.lines)
    screen.resize(screen.lines, columns)
    for y in range(screen.lines):
        for x in range(columns):
            row = rows[y + drop] if y + drop < len(rows) else []
            screen.buffer[y][x] = row[x] if x < len(row) else screen.default_char
    screen.cursor.y, screen.cursor.x = new_cursor[0] - drop, new_cursor[1]


def resize_rewrapping(screen, columns):
    """Resizes the screen as VTE, Alacritty and GNU screen do: each row up to the cursor's
    wrapped again as a line of all its cells, the painted blanks after its text too; the
    cursor stays in its cell, rows that no longer fit go off the top, and the rows below the
    cursor's, which hold nothing, come back blank."""
    old = screen.columns
    cursor_y, cursor_x = screen.cursor.y, min(screen.cursor.x, old - 1)
    rows, new_cursor = [], (0, 0)
    for y in range(cursor_y + 1):
        cells = [screen.buffer[y][x] for x in range(old)]
        for start in range(0, old, columns):
            if y == cursor_y and start <= cursor_x < start + columns:
                new_cursor = (len(rows), cursor_x - start)
            rows.append(cells[start:start + columns])
    drop = max(0, len(rows) - screen.lines)
    screen.resize(screen.lines, columns)
    for y in range(screen.lines):
        for x in range(columns):
            row = rows[y + drop] if y + drop < len(rows) else []
            screen.buffer[y][x] = row[x] if x < len(row) else screen.default_char
    screen.cursor.y, screen.cursor.x = new_cursor[0] - drop, new_cursor[1]


def screen_of(data, rows, columns=100, model=RealScreen):
    screen = model(columns, rows)
    pyte.ByteStream(screen).feed(data)
    return screen


def panel_colour():
    """The background the model gives the program's colour sequence."""
    return screen_of(COLOURS_ON + b"x", 1).buffer[0][0].bg


def row_colours(screen, y):
    return {screen.buffer[y][x].bg for x in range(screen.columns)}


def wide(c):
    return ord(c) > 0x2e80


def screen_rows(text, columns):
    """The rows a terminal of that many columns shows the text on: tabs at stops of eight
    columns of the line, a CJK character two columns wide, a line longer than the row
    wrapped to the next one."""
    rows = []
    for line in text.split("\n"):
        expanded = "".join(c + "\0" if wide(c) else c for c in line).expandtabs(8)
        row, width = "", 0
        for c in expanded.replace("\0", ""):
            cells = 2 if wide(c) else 1
            if width + cells > columns:
                rows.append(row)
                row, width = "", 0
            row, width = row + c, width + cells
        rows.append(row)
    return rows


def row_painting(terminal):
    """What the program writes to paint the fresh row the terminal's echo of a line end took
    the cursor to: an erase, a row of spaces and a carriage return where the terminal fills no
    erased cell (GNU screen), nothing where the rows are painted already."""
    env = terminal.env
    if env.get("STY"):
        return b" " * terminal.columns + b"\r"
    if env.get("XTERM_VERSION"):
        return b""
    return ERASE


def answer_session(terminal, days, echoed=True):
    """Types a session as a person would, each answer after its prompt: 赵 first types a
    count out of range, and each employee's days, one a row, follow their count. Where the
    terminal echoes, each day is typed once the row it goes on is painted."""
    for e, picks in enumerate(days):
        terminal.wait_for(count_prompt(e))
        if e == 0:
            terminal.type("8\r")
            terminal.wait_for("请输入在1~7范围中的数")
        terminal.type("%d\r" % len(picks))
        terminal.wait_for(day_prompt(e))
        for day in picks:
            since = len(terminal.output)
            terminal.type("%d\r" % day)
            if echoed:
                terminal.wait_for(b"%d\r\n" % day + row_painting(terminal), start=since)
            else:
                time.sleep(0.02)


def session_text(days, echoed=True):
    """What answer_session gives on the screen, up to the report's end."""
    def shown(typed):
        return typed if echoed else ""
    text = "\n".join(BANNER) + "\n"
    for e, picks in enumerate(days):
        text += count_prompt(e) + "\n"
        if e == 0:
            text += shown("8\n") + "请输入在1~7范围中的数"
        text += "%s%s\n: " % (shown("%d\n" % len(picks)), day_prompt(e))
        text += "".join(shown("%d\n" % day) for day in picks)
    return text


# 赵 names day 3 twice: two equal plans, on consecutive rows of input.
DAYS = [[3, 3], [1], [2], [4], [5], [6], [7]]
REPORT = "".join("得到以下组合:\n" + "".join("%s: 星期%d \n" % (SURNAMES[e], day) for e, day in
                                         enumerate([3, 1, 2, 4, 5, 6, 7])) + " \n " for _ in "ab")


REPORT_OF_ONE_SCHEDULE = "得到以下组合:\n" + "".join(
    "%s: 星期%d \n" % (SURNAMES[e], day) for e, day in enumerate([3, 1, 2, 4, 5, 6, 7])) + " \n "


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


def check_screen_after_the_end(test, output, rows, columns, text, first_row=0, model=RealScreen):
    """The text on the screen's last rows, every one of them black on white to its end, and
    the cursor at the start of the next row, which and every row below it are in the
    terminal's own colours."""
    after = screen_of(output, rows, columns, model)
    white = panel_colour()
    test.assertEqual(after.cursor.x, 0)
    last_row = after.cursor.y - 1
    for y in range(first_row, last_row + 1):
        test.assertEqual(row_colours(after, y), {white}, "row %d: %r" % (y, after.display[y]))
    for y in range(after.cursor.y, rows):
        test.assertEqual(row_colours(after, y), {"default"}, "row %d" % y)
    expected = [row.rstrip() for row in screen_rows(text, columns)]
    shown = [row.rstrip() for row in after.display[first_row:last_row + 1]]
    test.assertEqual(shown, expected[-len(shown):])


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

    def test_with_input_from_elsewhere_what_is_typed_is_still_echoed(self):
        # Only the echo of the program's own input is turned off once it reads no more.
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"))
        reader = SlowReader(terminal)
        read_until(terminal, reader, lambda output: len(output) > 60000, "the report")
        self.assertTrue(terminal.settings()[3] & termios.ECHO, "the echo was turned off")
        os.kill(terminal.program_pid, signal.SIGTERM)
        self.assertEqual(terminal.wait(5), -signal.SIGTERM)
        reader.join(5)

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


def reads_return_while_idle(tenths=0):
    """Standard input a terminal without canonical input whose reads return after tenths
    tenths of a second while nobody types (MIN 0): by default at once."""
    settings = termios.tcgetattr(0)
    settings[3] &= ~termios.ICANON
    settings[6][termios.VMIN] = 0
    settings[6][termios.VTIME] = tenths
    termios.tcsetattr(0, termios.TCSANOW, settings)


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
        with open(os.path.join(CASES, "one_schedule.out"), "rb") as piped:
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
            piped = subprocess.run([PROGRAM], stdin=answers, stdout=subprocess.PIPE,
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


def answer_session_from(terminal, first):
    for e in range(first, 7):
        terminal.wait_for(count_prompt(e))
        terminal.type("1\r")
        terminal.wait_for(day_prompt(e))
        terminal.type("%d\r" % (e + 1))


def raw_output():
    """A terminal that takes its output as it comes, with no line feed made CR LF: it takes
    as many bytes as a write offers, and so it stops a write anywhere, in the middle of a
    character as often as not."""
    settings = termios.tcgetattr(1)
    settings[1] &= ~termios.OPOST
    termios.tcsetattr(1, termios.TCSANOW, settings)


def report_output(test):
    """The 5,040-plan report at a terminal, written without interruption."""
    terminal = Terminal(test, stdin_path=case_path("every_day_for_everyone"), prepare=raw_output)
    test.assertEqual(terminal.finish(), 0)
    return terminal.output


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
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                            prepare=raw_output)
        reader = SlowReader(terminal)
        while len(terminal.output) < 60000 and reader.is_alive():
            time.sleep(0.01)
        resized_at = len(terminal.output)
        terminal.resize(60, 5)
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        output = terminal.output
        # The row being written when the width changed is finished; the next row starts
        # with its erase, and is painted for five columns from there on.
        cut = output.find(b"\n" + ERASE + ERASE, resized_at)
        self.assertGreater(cut, 0, "no row was painted again for the new width")
        self.assertLess(cut - resized_at, 70000, "the old width went on long after the resize")
        end = GIVEN_BACK.search(output, cut).start()
        screen = screen_of(COLOURS_ON + output[cut:end], 200, 5)
        white = panel_colour()
        for y in range(1, screen.cursor.y):
            self.assertEqual(row_colours(screen, y), {white}, "row %d: %r" % (y, screen.display[y]))

    def check_ended_between_two_characters(self, clean, end):
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                            prepare=lambda: (raw_output(), no_echo()))
        reader = SlowReader(terminal)
        while len(terminal.output) < 60000 and reader.is_alive():
            time.sleep(0.01)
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

    def test_ctrl_c_typed_during_the_report_is_not_echoed_into_it(self):
        # Once the program reads nothing more, the terminal it reads from does not echo what
        # is typed: its ^C would land wherever the output stands, inside a character or a
        # sequence. The answers pasted before stay echoed; the echo is back at the end.
        terminal = Terminal(self, prepare=raw_output)
        terminal.wait_for(count_prompt(0))
        with open(case_path("every_day_for_everyone")) as answers:
            terminal.type(answers.read().replace("\n", "\r"))
        terminal.wait_for("得到以下组合")
        reader = SlowReader(terminal)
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
                terminal.wait_for(count_prompt(0))
                with open(case_path("every_day_for_everyone")) as answers:
                    terminal.type(answers.read().replace("\n", "\r"))
                terminal.wait_for("得到以下组合")
                reader = SlowReader(terminal)
                terminal.type("ls\r\x03")
                self.assertEqual(terminal.wait(5), -signal.SIGINT)
                reader.join(5)
                self.assertEqual(typed_ahead(terminal), 3 if users_no_flush else 0)

    def test_a_stop_sent_from_elsewhere_comes_where_the_cursor_is_known(self):
        # kill -TSTP, or one of the stops a terminal gives a job in the background sent by
        # hand to the program in front: the piece is finished, the colours are given back
        # right before the shell's words, and after fg the report goes on whole.
        clean = self.uninterrupted()
        for name in ("SIGTSTP", "SIGTTOU", "SIGTTIN"):
            with self.subTest(signal=name):
                terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                                    shell=True, auto_fg=True, prepare=raw_output)
                reader = SlowReader(terminal)
                read_until(terminal, reader, lambda output: len(output) > 60000, "the report")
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
                self.assertTrue(clean.startswith(output[:given_back[-1].start()]))
                self.assertEqual(output.count("得到以下组合".encode()), 5040)


def typed_ahead(terminal):
    """How many bytes of whole lines typed the terminal holds for its next reader."""
    fd = os.open(terminal.slave_name, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0)))[0]
    finally:
        os.close(fd)


def no_flush():
    """stty noflsh, the user's own."""
    settings = termios.tcgetattr(1)
    settings[3] |= termios.NOFLSH
    termios.tcsetattr(1, termios.TCSANOW, settings)


def no_echo_on_stdin():
    """stty -echo: what is typed is not shown."""
    settings = termios.tcgetattr(0)
    settings[3] &= ~termios.ECHO
    termios.tcsetattr(0, termios.TCSANOW, settings)


def no_echo():
    """Nothing echoed of a key typed while the report runs."""
    settings = termios.tcgetattr(1)
    settings[3] &= ~termios.ECHO
    termios.tcsetattr(1, termios.TCSANOW, settings)


class SignalWithOutputStopped(unittest.TestCase):
    """The worst case at a terminal that takes no output: a signal ends it all the same, and
    nothing of the program outlives it."""

    def start_and_stop_output(self, ctrl_s):
        terminal = Terminal(self, stdin_path=case_path("own_day_seven_times"))
        terminal.wait_for("得到以下组合")
        # Nobody reads: the report fills what the terminal takes, and the program then waits.
        terminal.wait_blocked()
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
        # own colours, with the shell's row at its start, wherever the write was cut.
        terminal = self.start_and_stop_output(ctrl_s=True)
        self.end_it(terminal)
        terminal.type("\x11")
        self.read_until_hung_up(terminal)
        output = terminal.output
        output.decode("utf-8")
        given_back = list(GIVEN_BACK.finditer(output))
        self.assertTrue(given_back and given_back[-1].end() == len(output), output[-40:])
        self.assertEqual(screen_of(output, 60).cursor.x, 0, output[-40:])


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
        self.assertEqual(terminal.output.count("得到以下组合".encode()), 5040)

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
        with open(path, "rb") as written, open(os.path.join(CASES, "one_schedule.out"), "rb") as expected:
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
    PROGRAM = sys.argv.pop(1)
    CASES = sys.argv.pop(1)
    unittest.main(verbosity=2)

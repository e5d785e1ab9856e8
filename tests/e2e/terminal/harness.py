"""The harness of the screen tests: paiban on a pseudo-terminal, alone or as the job of a
small shell that stops and continues it as a shell's job control does (run_shell); a reader
that takes the output slowly; the program's texts and sequences; what a session types and
what the screen then shows.

A test file runs as

    NAME_test.py PROGRAM CASES_DIR [unittest arguments]

and ends with harness.main()."""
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

from screen_models import (RealScreen, screen_of, row_colours, screen_rows)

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


def run_shell(terminal, job, own_settings, commands, reports, announce, auto_fg, echo, restores):
    """A shell's job control, for one job: on a stop it takes the terminal back and waits
    for the test's fg or bg (or brings the job back at once), and ends as the job ends. Its
    own settings are those it read before it started the job."""
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    # As a shell does, the terminal gets the shell's own settings back whenever a job stops
    # (unless told to be a shell that does not).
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


# What run_shell says, with each line end as the terminal shows it (CR LF, or CR CR LF), and
# the terminal's echo of a key that stops or ends the program.
SHELL_WORDS = re.compile(rb"\r\r?\n\[1\]\+  Stopped {17}paiban\r\r?\n\$ |fg\r\r?\npaiban\r\r?\n|"
                         rb"bg\r\r?\n\[1\]\+ paiban &\r\r?\n\$ |\^Z|\^C")


# From the bytes that give the terminal back at a stop in front to those that take the panel
# up again after fg, or to the shell's words after bg (the rest then goes on unpainted): the
# line end that ended the program's row, and what the shell wrote.
STOPPED_IN_FRONT = re.compile(rb"\x1b\[0m(?:\r?\n|\r)?\x1b\[J.*?"
                              rb"(?:\x1b\[30;107m\r\x1b\[J|bg\r\r?\n\[1\]\+ paiban &\r\r?\n\$ )", re.S)


def plans_shown(output):
    """How many plans the output shows, one that a stop in front cut in two counted once, as
    the program goes on with it after fg or bg: without what stood between the program's bytes
    before the stop and after it, and without the terminal's echo of the keys."""
    return without_shell_words(STOPPED_IN_FRONT.sub(b"", output)).count(
        "得到以下组合".encode())


def without_shell_words(output):
    """The output without what the tests' shell said and the terminal echoed: each stands
    where the terminal's queue stood, inside one of the program's characters at times (a
    typed Ctrl-Z's ^Z, or the shell's words after SIGSTOP, which no program sees, stopped the
    program's last write there)."""
    return SHELL_WORDS.sub(b"", output)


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
    own, in the foreground unless in_background; with tostop the shell sets TOSTOP first, with
    no_flush the terminal holds NOFLSH from the start (the user's own, and the shell's), and
    without shell_restores the shell leaves the terminal's settings as a stopped job left them.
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
                 keep_description=False, no_flush=False):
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
                if no_flush:
                    settings = termios.tcgetattr(slave)
                    settings[3] |= termios.NOFLSH
                    termios.tcsetattr(slave, termios.TCSANOW, settings)
                if shell:
                    shell_pid = os.getpid()
                    # Read before the job starts, as a shell does: once it runs, the program
                    # changes them (NOFLSH), and they would be taken for the shell's own.
                    own_settings = termios.tcgetattr(slave)
                    job = os.fork()
                    if job != 0:
                        os.write(pid_write, b"%d" % job)
                        os.close(ready_write)
                        run_shell(slave, job, own_settings, command_read, report_write, announce,
                                  auto_fg, shell_echo, shell_restores)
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
                before_prepare = termios.tcgetattr(slave)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                # The program is started as an interactive shell starts a job: Python starts
                # with the first two ignored, and a test run from a job in the background of
                # a script inherits the last two ignored.
                for number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGQUIT):
                    signal.signal(number, signal.SIG_DFL)
                stdin = os.open(stdin_path, os.O_RDONLY) if stdin_path else slave
                os.dup2(stdin, 0)
                os.dup2(slave, 1)
                os.dup2(slave, 2)
                if prepare:
                    prepare()
                # What the program finds, told to the test; the pipe closes at the exec.
                os.write(ready_write, repr((before_prepare, termios.tcgetattr(slave),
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
        # The settings before prepare (the shell's own, where there is one) and as found.
        self.own_settings, self.found_settings, self.found_flags = ast.literal_eval(
            found.decode())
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
        self.readers = []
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
            # changes must be gone: NOFLSH, and the output modes, which are the shell's own or
            # those the program found.
            test.assertEqual(settings[3] & termios.NOFLSH, self.found_settings[3] & termios.NOFLSH,
                             "the terminal's settings were not given back")
            test.assertIn(settings[1], (self.own_settings[1], self.found_settings[1]),
                          "the terminal's output modes were not given back")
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
            # The program as the shell's job is killed only while it is still that job: once
            # the shell has reaped it, its number may already be another process's.
            for pid in (self.program_pid, self.pid):
                try:
                    if pid == self.pid or parent_of(pid) == self.pid:
                        os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            os.waitpid(self.pid, 0)
            self.status = "killed"
        try:
            if ended:
                self.check_given_back()
        finally:
            # A reader thread ends before the master is closed: it would otherwise go on to
            # read whatever terminal takes the master's descriptor number next.
            if self.shared is not None:
                os.close(self.shared)
            for reader in self.readers:
                reader.go_on()
                reader.join(5)
            for fd in (self.master, self.commands, self.reports):
                try:
                    os.close(fd)
                except OSError:
                    pass


def parent_of(pid):
    """The process's parent, or None once it is gone; where there is no /proc, the test's
    own child is the only one it kills, and this says so."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except FileNotFoundError:
        if os.path.isdir("/proc/self"):
            raise ProcessLookupError(pid) from None
        return None
    except OSError:
        raise ProcessLookupError(pid) from None


class SlowReader(threading.Thread):
    """Reads the terminal a little at a time, as a slow terminal takes output; while
    held, it reads nothing, as a terminal over a slow link that takes nothing for a while."""

    def __init__(self, terminal, piece=1024, pause=0.005):
        super().__init__(daemon=True)
        self.terminal, self.piece, self.pause = terminal, piece, pause
        self.reading = threading.Event()
        self.reading.set()
        terminal.readers.append(self)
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


def paste_the_report_and_read_it_slowly(terminal):
    """Pastes the 5,040-plan session's answers at once at the first prompt and, once the
    report has begun, reads it slowly. Returns the reader."""
    terminal.wait_for(count_prompt(0))
    with open(case_path("every_day_for_everyone")) as answers:
        terminal.type(answers.read().replace("\n", "\r"))
    terminal.wait_for("得到以下组合")
    return SlowReader(terminal)


def read_until(terminal, reader, done, what, timeout=10.0):
    """Waits while the reader thread reads the terminal until done(output) holds."""
    deadline = time.monotonic() + timeout
    while not done(terminal.output):
        if time.monotonic() > deadline or not reader.is_alive():
            raise AssertionError("%s did not come: %r" % (what, terminal.output[-60:]))
        time.sleep(0.01)


def panel_colour():
    """The background the model gives the program's colour sequence."""
    return screen_of(COLOURS_ON + b"x", 1).buffer[0][0].bg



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


def reads_return_while_idle(tenths=0):
    """Standard input a terminal without canonical input whose reads return after tenths
    tenths of a second while nobody types (MIN 0): by default at once."""
    settings = termios.tcgetattr(0)
    settings[3] &= ~termios.ICANON
    settings[6][termios.VMIN] = 0
    settings[6][termios.VTIME] = tenths
    termios.tcsetattr(0, termios.TCSANOW, settings)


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


def typed_ahead(terminal):
    """How many bytes of whole lines typed the terminal holds for its next reader."""
    fd = os.open(terminal.slave_name, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0)))[0]
    finally:
        os.close(fd)


def no_echo_on_stdin():
    """stty -echo: what is typed is not shown."""
    settings = termios.tcgetattr(0)
    settings[3] &= ~termios.ECHO
    termios.tcsetattr(0, termios.TCSANOW, settings)


def main():
    """Runs the test file's tests: its arguments, the program and the cases' folder, first."""
    global PROGRAM, CASES
    PROGRAM = sys.argv.pop(1)
    CASES = sys.argv.pop(1)
    unittest.main(module="__main__", verbosity=2)

#!/usr/bin/env python3
"""What a person sees when paiban runs at a terminal.

The program runs on a pseudo-terminal, alone or as a job of a small shell that stops and
continues it as a shell's job control does; everything it writes is replayed into a terminal
model (pyte) and the cells are checked: the text, the black-on-white panel across every row
at every width, the terminal's own colours while it is stopped and after it ends, the prompt
after fg, and that no signal ever cuts a character or a sequence in two.

    terminal_screen_test.py PROGRAM CASES_DIR [unittest arguments]
"""
import ctypes
import fcntl
import os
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

PROGRAM = None
CASES = None
COLOURS_ON = b"\x1b[30;107m"
ERASE = b"\x1b[K"
GIVEN_BACK = b"\x1b[0m\x1b[K"
PUT_BACK = b"\x1b[30;107m\x1b[K"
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


def run_shell(terminal, job, commands, reports, announce, auto_fg):
    """A shell's job control, for one job: on a stop it takes the terminal back and waits
    for the test's fg or bg (or brings the job back at once), and ends as the job ends."""
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)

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


class Terminal:
    """The program on a pseudo-terminal of rows by columns. With shell, a small shell
    stands between, as a session's leader: the program is its job, in a process group of its
    own, in the foreground unless in_background. prepare runs in the program's process just
    before it starts."""

    def __init__(self, test, env=None, rows=60, columns=100, stdin_path=None, shell=False,
                 in_background=False, announce=True, auto_fg=False, prepare=None):
        master, slave = os.openpty()
        self.resize_fd(slave, rows, columns)
        pid_read, pid_write = os.pipe()
        command_read, command_write = os.pipe()
        report_read, report_write = os.pipe()
        test_pid = os.getpid()
        pid = os.fork()
        if pid == 0:
            try:
                die_with_parent(test_pid)
                for fd in (master, pid_read, command_write, report_read):
                    os.close(fd)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                if shell:
                    shell_pid = os.getpid()
                    job = os.fork()
                    if job != 0:
                        os.write(pid_write, b"%d" % job)
                        run_shell(slave, job, command_read, report_write, announce, auto_fg)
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
                os.execve(PROGRAM, [PROGRAM], env or environment())
            finally:
                os._exit(127)
        for fd in (slave, pid_write, command_read, report_write):
            os.close(fd)
        self.pid = pid
        self.program_pid = int(os.read(pid_read, 32))
        os.close(pid_read)
        self.master = master
        self.commands = command_write
        self.reports = report_read
        self.output = b""
        self.status = None
        test.addCleanup(self.close)

    @staticmethod
    def resize_fd(fd, rows, columns):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def resize(self, rows, columns):
        """As a terminal window is resized: the program's process group gets SIGWINCH."""
        self.resize_fd(self.master, rows, columns)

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
        while wanted not in self.output[start:]:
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
        if self.status is None:
            for pid in (self.program_pid, self.pid):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            os.waitpid(self.pid, 0)
            self.status = "killed"
        for fd in (self.master, self.commands, self.reports):
            try:
                os.close(fd)
            except OSError:
                pass


class SlowReader(threading.Thread):
    """Reads the terminal a little at a time, as a slow terminal takes output."""

    def __init__(self, terminal, piece=1024, pause=0.005):
        super().__init__(daemon=True)
        self.terminal, self.piece, self.pause = terminal, piece, pause
        self.start()

    def run(self):
        while True:
            try:
                data = os.read(self.terminal.master, self.piece)
            except OSError:
                return
            if not data:
                return
            self.terminal.output += data
            time.sleep(self.pause)


def screen_of(data, rows, columns=100):
    screen = pyte.Screen(columns, rows)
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


def units(data):
    """The offsets at which a character or a sequence of the UTF-8 bytes starts."""
    starts, at = set(), 0
    while at < len(data):
        starts.add(at)
        c = data[at]
        if c == 0x1b and data[at + 1:at + 2] == b"[":
            end = at + 2
            while end < len(data) and 0x20 <= data[end] <= 0x3f:
                end += 1
            at = end + 1
        else:
            at += 4 if c >= 0xf0 else 3 if c >= 0xe0 else 2 if c >= 0xc0 else 1
    starts.add(len(data))
    return starts


def answer_session(terminal, days):
    """Types a session as a person would, each answer after its prompt: 赵 first types a
    count out of range, and each employee's days, one a row, follow their count."""
    for e, picks in enumerate(days):
        terminal.wait_for(count_prompt(e))
        if e == 0:
            terminal.type("8\r")
            terminal.wait_for("请输入在1~7范围中的数")
        terminal.type("%d\r" % len(picks))
        terminal.wait_for(day_prompt(e))
        for day in picks:
            # The next day is typed once the row it goes on is painted.
            since = len(terminal.output)
            terminal.type("%d\r" % day)
            terminal.wait_for(b"%d\r\n" % day + ERASE, start=since)


def session_text(days):
    """What answer_session gives on the screen, up to the report's end."""
    text = "\n".join(BANNER) + "\n"
    for e, picks in enumerate(days):
        text += count_prompt(e) + "\n"
        if e == 0:
            text += "8\n请输入在1~7范围中的数"
        text += "%d\n%s\n: " % (len(picks), day_prompt(e))
        text += "".join("%d\n" % day for day in picks)
    return text


# 赵 names day 3 twice: two equal plans, on consecutive rows of input.
DAYS = [[3, 3], [1], [2], [4], [5], [6], [7]]
REPORT = "".join("得到以下组合:\n" + "".join("%s: 星期%d \n" % (SURNAMES[e], day) for e, day in
                                         enumerate([3, 1, 2, 4, 5, 6, 7])) + " \n " for _ in "ab")


class Panel(unittest.TestCase):
    def check_session(self, rows, columns):
        terminal = Terminal(self, rows=rows, columns=columns)
        answer_session(terminal, DAYS)
        self.assertEqual(terminal.finish(), 0)
        output = terminal.output
        white = panel_colour()
        during = screen_of(output[:output.rindex(GIVEN_BACK)], rows, columns)
        last_row = during.cursor.y
        for y in range(last_row + 1):
            self.assertEqual(row_colours(during, y), {white}, "row %d: %s" % (y, during.display[y]))
        expected = [row.rstrip() for row in screen_rows(session_text(DAYS) + REPORT, columns)]
        shown = [row.rstrip() for row in during.display]
        self.assertEqual(shown[:last_row + 1], expected[-(last_row + 1):])
        after = screen_of(output, rows, columns)
        # The shell's prompt starts at the first column of a fresh row in its own colours.
        self.assertEqual((after.cursor.x, after.cursor.y), (0, min(last_row + 1, rows - 1)))
        for y in range(after.cursor.y, rows):
            self.assertEqual(row_colours(after, y), {"default"}, y)

    def test_at_100_columns_every_row_is_black_on_white(self):
        self.check_session(rows=60, columns=100)

    def test_at_80_columns(self):
        self.check_session(rows=60, columns=80)

    def test_at_40_columns_the_rows_a_line_wraps_into_are_painted_too(self):
        self.check_session(rows=80, columns=40)

    def test_rows_that_scroll_in_are_painted_too(self):
        self.check_session(rows=20, columns=100)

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
        self.assertEqual(terminal.finish(), 0)
        output = terminal.output
        white = panel_colour()
        screen = pyte.Screen(80, 60)
        stream = pyte.ByteStream(screen)
        ends = resized_at + [output.rindex(GIVEN_BACK)]
        stream.feed(output[:ends[0]])
        for columns, start, end in ((100, ends[0], ends[1]), (40, ends[1], ends[2])):
            first_new_row = screen.cursor.y
            screen.resize(60, columns)
            stream.feed(output[start:end])
            for y in range(first_new_row, screen.cursor.y + 1):
                self.assertEqual(row_colours(screen, y), {white},
                                 "%d columns, row %d: %s" % (columns, y, screen.display[y]))
        self.assertIn("请输入在1~7范围中的数,并重新输入想要的所", screen.display)


class Encoding(unittest.TestCase):
    def test_a_utf8_locale_that_is_not_installed_still_gets_utf8(self):
        for lang in ("en_US.UTF-8", "zh_CN.UTF-8"):
            terminal = Terminal(self, environment(LANG=lang))
            terminal.wait_for(count_prompt(0))
            self.assertEqual(screen_of(terminal.output, 60).display[0].rstrip(), TITLE)
            os.kill(terminal.program_pid, signal.SIGTERM)
            terminal.finish()


def zero_min_time():
    """A terminal without canonical input that returns at once while nobody types."""
    settings = termios.tcgetattr(0)
    settings[3] &= ~termios.ICANON
    settings[6][termios.VMIN] = 0
    settings[6][termios.VTIME] = 0
    termios.tcsetattr(0, termios.TCSANOW, settings)


class JobControl(unittest.TestCase):
    def stop(self, terminal):
        """Ctrl-Z: the program stops in the terminal's own colours."""
        since = len(terminal.output)
        os.kill(terminal.program_pid, signal.SIGTSTP)
        self.assertTrue(terminal.stopped(), "the program did not stop")
        terminal.wait_for(b"$ ", start=since)
        self.assertIn(GIVEN_BACK, terminal.output[since:])
        screen = screen_of(terminal.output, 60)
        self.assertEqual(screen.cursor.attrs.bg, "default")
        self.assertEqual(row_colours(screen, screen.cursor.y), {"default"})
        return since

    def check_prompt_shown_again(self, terminal, since, rows):
        """After fg: the panel's colours, and the prompt again on fresh rows, the last of
        them the cursor's, all painted."""
        terminal.wait_for(COLOURS_ON + b"\r" + ERASE + rows[0].encode(), start=since)
        terminal.wait_for(rows[0].encode() + b"\r\n" + ERASE + rows[-1].encode(), start=since)
        screen = screen_of(terminal.output, 60)
        white = panel_colour()
        first = screen.cursor.y - (len(rows) - 1)
        for offset, row in enumerate(rows):
            self.assertEqual(screen.display[first + offset].rstrip(), row.rstrip())
            self.assertEqual(row_colours(screen, first + offset), {white})

    def test_ctrl_z_and_fg_twice_show_the_prompt_again_in_the_panel(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0) + "\r\n\x1b[K")
        for _ in range(2):
            since = self.stop(terminal)
            terminal.fg()
            self.check_prompt_shown_again(terminal, since, [count_prompt(0), ""])
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)

    def test_fg_in_the_middle_of_a_day_list_shows_the_day_prompt_again(self):
        terminal = Terminal(self, shell=True)
        terminal.wait_for(count_prompt(0))
        terminal.type("2\r")
        terminal.wait_for(day_prompt(0) + "\r\n\x1b[K: ")
        terminal.type("1\r")
        terminal.wait_for(b"1\r\n" + ERASE)
        since = self.stop(terminal)
        terminal.fg()
        self.check_prompt_shown_again(terminal, since, [day_prompt(0), ": "])
        terminal.type("2\r")
        answer_session_from(terminal, 1)
        self.assertEqual(terminal.finish(), 0)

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
        terminal = Terminal(self, shell=True, prepare=zero_min_time)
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
        terminal.wait_for(COLOURS_ON + b"\r" + ERASE + count_prompt(0).encode())
        self.assertNotIn(COLOURS_ON, terminal.output[:terminal.output.index(b"Stopped")])
        answer_session(terminal, [[1], [2], [3], [4], [5], [6], [7]])
        self.assertEqual(terminal.finish(), 0)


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

    def test_a_storm_of_ctrl_z_never_cuts_a_character_or_a_sequence(self):
        clean = self.uninterrupted()
        terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"), shell=True,
                            announce=False, auto_fg=True, prepare=raw_output)
        reader = SlowReader(terminal)
        stops = 0
        while stops < 25 and terminal.state() not in ("gone", "Z"):
            time.sleep(0.02)
            os.kill(terminal.program_pid, signal.SIGTSTP)
            if terminal.stopped(2.0):
                stops += 1
        self.assertEqual(terminal.wait(30), 0)
        reader.join(10)
        output = terminal.output
        self.assertGreaterEqual(stops, 20, "the report ended before the stops were made")
        pair = GIVEN_BACK + PUT_BACK
        self.assertEqual(output.count(pair), stops)
        self.assertTrue(output.replace(pair, b"") == clean, "bytes other than the stops differ")
        # Each stop's sequences stand where a character or a sequence of the report ends.
        boundaries = units(clean)
        at, removed = output.find(pair), 0
        while at >= 0:
            self.assertIn(at - removed, boundaries, "a stop at offset %d cut a unit" % at)
            removed += len(pair)
            at = output.find(pair, at + 1)
        self.assert_same_screen(output, clean)

    def test_every_signal_that_ends_it_gives_the_colours_back_between_two_characters(self):
        clean = self.uninterrupted()
        boundaries = units(clean)
        for name in ENDING_SIGNALS:
            with self.subTest(signal=name):
                number = getattr(signal, name)
                terminal = Terminal(self, stdin_path=case_path("every_day_for_everyone"),
                                    prepare=raw_output)
                reader = SlowReader(terminal)
                while len(terminal.output) < 60000 and reader.is_alive():
                    time.sleep(0.01)
                os.kill(terminal.program_pid, number)
                self.assertEqual(terminal.wait(5), -number)
                reader.join(5)
                output = terminal.output
                self.assertTrue(output.endswith(GIVEN_BACK), output[-40:])
                written = output[:-len(GIVEN_BACK)]
                self.assertTrue(clean.startswith(written))
                self.assertIn(len(written), boundaries)


class SignalWithOutputStopped(unittest.TestCase):
    """The worst case at a terminal that takes no output: a signal ends it all the same."""

    def check_it_ends_at_once(self, stop_output):
        terminal = Terminal(self, stdin_path=case_path("own_day_seven_times"))
        terminal.wait_for("得到以下组合")
        stop_output(terminal)
        time.sleep(0.5)  # the report fills whatever the terminal still takes
        start = time.monotonic()
        os.kill(terminal.program_pid, signal.SIGTERM)
        self.assertEqual(terminal.wait(5), -signal.SIGTERM)
        self.assertLess(time.monotonic() - start, 1.0)
        # No process is left holding the terminal: it hangs up once its bytes are read.
        deadline = time.monotonic() + 5
        while terminal.receive(0.5):
            self.assertLess(time.monotonic(), deadline, "something still holds the terminal")

    def test_when_nobody_reads_the_terminal(self):
        self.check_it_ends_at_once(lambda terminal: None)

    def test_after_ctrl_s(self):
        def ctrl_s(terminal):
            terminal.type("\x13")
            while terminal.receive(0.2) and select.select([terminal.master], [], [], 0)[0]:
                pass
        self.check_it_ends_at_once(ctrl_s)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    CASES = sys.argv.pop(1)
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""What a person sees when paiban runs at a terminal.

The program runs on a pseudo-terminal of 100 columns; everything it writes is replayed into a
terminal model (pyte) and the cells are checked: the text, and the black-on-white panel from
the first row to the last, across the whole width, while the program's colours are on, and
the terminal's own colours after it ends, after Ctrl-Z, and when one signal ends it while the
terminal takes no output.

    terminal_screen_test.py PROGRAM
"""
import fcntl
import os
import select
import signal
import struct
import sys
import termios
import time
import unittest

import pyte

PROGRAM = None
COLUMNS = 100
COLOURS_ON = b"\x1b[30;107m"
COLOURS_OFF = b"\x1b[0m"
SURNAMES = "赵钱孙李周吴陈"
TITLE = "*******************欢迎进入排班系统**********************"


def environment(**extra):
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8"}
    env.update(extra)
    return env


class Terminal:
    """The program on a pseudo-terminal. With job_control, a small shell stands between: the
    program runs in a process group of its own in the foreground, so that Ctrl-Z stops it;
    started in_background, it is a background job that the shell brings to the foreground,
    as fg does, once it has stopped."""

    def __init__(self, env, rows=60, stdin_path=None, job_control=False, in_background=False):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, COLUMNS, 0, 0))
        report_read, report_write = os.pipe()
        pid = os.fork()
        if pid == 0:
            try:
                os.close(master)
                os.close(report_read)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                if job_control:
                    child = os.fork()
                    if child != 0:
                        os.write(report_write, b"%d" % child)
                        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                        while True:
                            _, status = os.waitpid(child, os.WUNTRACED)
                            if os.WIFSTOPPED(status) and in_background:
                                in_background = False
                                os.tcsetpgrp(slave, child)
                                os.kill(-child, signal.SIGCONT)
                            elif os.WIFEXITED(status):
                                os._exit(os.WEXITSTATUS(status))
                            elif os.WIFSIGNALED(status):
                                os._exit(128 + os.WTERMSIG(status))
                    os.setpgid(0, 0)
                    if not in_background:
                        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                        os.tcsetpgrp(slave, os.getpgrp())
                        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                else:
                    os.write(report_write, b"%d" % os.getpid())
                os.close(report_write)
                stdin = os.open(stdin_path, os.O_RDONLY) if stdin_path else slave
                os.dup2(stdin, 0)
                os.dup2(slave, 1)
                os.dup2(slave, 2)
                os.execve(PROGRAM, [PROGRAM], env)
            finally:
                os._exit(127)
        os.close(slave)
        os.close(report_write)
        self.pid = pid
        self.program_pid = int(os.read(report_read, 32))
        os.close(report_read)
        self.master = master
        self.output = b""

    def receive(self, timeout=5.0):
        """Reads what is there within the timeout; False at the end of the output."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:  # EIO: the program has ended and closed the terminal
            return False
        self.output += data
        return bool(data)

    def wait_for(self, text, timeout=5.0):
        deadline = time.monotonic() + timeout
        wanted = text.encode() if isinstance(text, str) else text
        while wanted not in self.output:
            if time.monotonic() > deadline or not self.receive(deadline - time.monotonic()):
                raise AssertionError("%r did not arrive; the screen got %r"
                                     % (text, self.output[-300:]))

    def type(self, text):
        os.write(self.master, text.encode())

    def finish(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.receive(deadline - time.monotonic()):
            pass
        return self.wait(timeout)

    def wait(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                os.close(self.master)
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.01)
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the program did not end within %s s" % timeout)

    def state(self):
        with open("/proc/%d/stat" % self.program_pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]


def screen_of(data, rows):
    screen = pyte.Screen(COLUMNS, rows)
    pyte.ByteStream(screen).feed(data)
    return screen


def panel_colour():
    """The background the model gives the program's colour sequence."""
    screen = screen_of(COLOURS_ON + b"x", 1)
    return screen.buffer[0][0].bg


def shown(text):
    """The text as the screen shows it: tabs at stops of eight columns, a CJK character two
    columns wide, line ends in place of the line feeds."""
    lines = []
    for line in text.split("\n"):
        widened = "".join(c + "\0" if ord(c) > 0x2e80 else c for c in line)
        lines.append(widened.expandtabs(8).replace("\0", ""))
    return lines


BANNER = [TITLE, "#\t\t\t特别注意!\t\t\t#", "#\t\t请各位工作人员输入自己想要轮休的日期\t#",
          "#\t\t请先选择你要选择的次数\t\t\t#", "#\t\t再选择你要轮休的日期\t\t\t#",
          "#\t\t选择只能一次一次来，选完一次后回车\t#", "#\t\tqo\t\t\t\t\t#", "#\t\t\t\t\t\t\t#", TITLE]


def answer_session(terminal, days):
    """Types a whole session as a person would, waiting for each prompt."""
    for e, day in enumerate(days):
        terminal.wait_for("请%s员工输入你想选择的次数1~7" % SURNAMES[e])
        if e == 0:
            terminal.type("8\r")
            terminal.wait_for("请输入在1~7范围中的数")
        terminal.type("1\r")
        terminal.wait_for("请%s员工输入轮休日期1~7" % SURNAMES[e])
        terminal.type("%d\r" % day)


class Panel(unittest.TestCase):
    def run_session(self, rows):
        terminal = Terminal(environment(), rows=rows)
        answer_session(terminal, [3, 1, 2, 4, 5, 6, 7])
        self.assertEqual(terminal.finish(), 0)
        return terminal.output

    def check_panel(self, rows):
        output = self.run_session(rows)
        end = output.rindex(COLOURS_OFF)
        white = panel_colour()
        during = screen_of(output[:end], rows)
        last_row = during.cursor.y
        for y in range(last_row + 1):
            colours = {during.buffer[y][x].bg for x in range(COLUMNS)}
            self.assertEqual(colours, {white}, "row %d: %s" % (y, during.display[y]))
        after = screen_of(output, rows)
        for y in range(last_row + 1, rows):
            self.assertEqual({after.buffer[y][x].bg for x in range(COLUMNS)}, {"default"}, y)
        for x in range(after.cursor.x, COLUMNS):
            self.assertEqual(after.buffer[last_row][x].bg, "default", x)
        return after

    def test_every_row_is_black_on_white_from_the_banner_to_the_last_line(self):
        screen = self.check_panel(rows=60)
        days = [3, 1, 2, 4, 5, 6, 7]
        text = "\n".join(BANNER) + "\n"
        for e, day in enumerate(days):
            text += "请%s员工输入你想选择的次数1~7\n" % SURNAMES[e]
            if e == 0:
                text += "8\n请输入在1~7范围中的数"
            text += "1\n请%s员工输入轮休日期1~7\n: %d\n" % (SURNAMES[e], day)
        text += "得到以下组合:\n"
        text += "".join("%s: 星期%d \n" % (SURNAMES[e], day) for e, day in enumerate(days))
        text += " \n "
        expected = [line.rstrip() for line in shown(text)]
        lines = [line.rstrip() for line in screen.display]
        self.assertEqual(lines[:len(expected)], expected)
        self.assertEqual(set(lines[len(expected):]), {""})

    def test_rows_that_scroll_in_are_painted_too(self):
        self.check_panel(rows=20)


class Encoding(unittest.TestCase):
    def test_a_utf8_locale_that_is_not_installed_still_gets_utf8(self):
        for lang in ("en_US.UTF-8", "zh_CN.UTF-8"):
            terminal = Terminal(environment(LANG=lang))
            terminal.wait_for("请赵员工输入你想选择的次数1~7")
            self.assertEqual(screen_of(terminal.output, 60).display[0].rstrip(), TITLE)
            os.kill(terminal.program_pid, signal.SIGTERM)
            terminal.finish()


class JobControl(unittest.TestCase):
    def test_ctrl_z_gives_the_colours_back_and_fg_puts_them_on_again(self):
        terminal = Terminal(environment(), job_control=True)
        terminal.wait_for("请赵员工输入你想选择的次数1~7")
        os.kill(terminal.program_pid, signal.SIGTSTP)
        terminal.wait_for(COLOURS_OFF)
        deadline = time.monotonic() + 5
        while terminal.state() != "T":
            self.assertLess(time.monotonic(), deadline, "the program did not stop")
            time.sleep(0.01)
        stopped_at = len(terminal.output)
        terminal.receive(0.2)
        self.assertTrue(terminal.output.endswith(COLOURS_OFF + b"\x1b[K"))
        self.assertEqual(screen_of(terminal.output, 60).cursor.attrs.bg, "default")
        os.kill(terminal.program_pid, signal.SIGCONT)
        terminal.wait_for(COLOURS_OFF + b"\x1b[K" + COLOURS_ON + b"\x1b[K")
        answer_session(terminal, [1, 2, 3, 4, 5, 6, 7])
        self.assertEqual(terminal.finish(), 0)

    def test_a_read_from_the_background_stops_it_in_the_terminals_own_colours(self):
        terminal = Terminal(environment(), job_control=True, in_background=True)
        terminal.wait_for("请赵员工输入你想选择的次数1~7")
        # The read stops it (SIGTTIN); the shell then brings it to the foreground.
        terminal.wait_for(COLOURS_OFF + b"\x1b[K" + COLOURS_ON + b"\x1b[K")
        prompt = terminal.output.index("请赵员工输入你想选择的次数1~7".encode())
        self.assertGreater(terminal.output.index(COLOURS_OFF), prompt)
        answer_session(terminal, [1, 2, 3, 4, 5, 6, 7])
        self.assertEqual(terminal.finish(), 0)


class SignalWithOutputStopped(unittest.TestCase):
    def worst_case_input(self):
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "paiban-worst-%d.in" % os.getpid())
        with open(path, "w") as f:
            f.write("".join("7" + (" %d" % day) * 7 + "\n" for day in range(1, 8)))
        self.addCleanup(os.unlink, path)
        return path

    def check_one_signal_ends_it(self, stop_output, resume_output):
        terminal = Terminal(environment(), stdin_path=self.worst_case_input())
        terminal.wait_for("得到以下组合")
        stop_output(terminal)
        time.sleep(0.5)  # the report fills whatever the terminal still takes
        start = time.monotonic()
        os.kill(terminal.program_pid, signal.SIGTERM)
        deadline = start + 5
        while os.waitpid(terminal.pid, os.WNOHANG)[0] == 0:
            self.assertLess(time.monotonic(), deadline, "the program did not end")
            time.sleep(0.01)
        self.assertLess(time.monotonic() - start, 1.0)
        # Once the terminal takes output again, its colours come back before anything else.
        resume_output(terminal)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and terminal.receive(0.5):
            pass
        self.assertTrue(terminal.output.endswith(COLOURS_OFF + b"\x1b[K"), terminal.output[-40:])
        os.close(terminal.master)

    def test_when_nobody_reads_the_terminal(self):
        self.check_one_signal_ends_it(lambda terminal: None, lambda terminal: None)

    def test_after_ctrl_s(self):
        def ctrl_s(terminal):
            terminal.type("\x13")
            while terminal.receive(0.2) and select.select([terminal.master], [], [], 0)[0]:
                pass
        self.check_one_signal_ends_it(ctrl_s, lambda terminal: terminal.type("\x11"))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)

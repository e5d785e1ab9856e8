#!/usr/bin/env python3
"""paiban.exe at a Windows console, as a person there uses it.

wine gives a program a real console when it runs in a terminal, so a tmux pane runs wine's
cmd; the test types at it (send-keys) and reads the screen (capture-pane). At code pages
936, 65001 and 437 the Chinese must read right (the program writes wide characters), an
out-of-range count must be asked again, the report must print, and `color F0` must have
made the console black on bright white.

    console_session_test.py PAIBAN_EXE WINE
"""
import os
import subprocess
import sys
import time
import unittest

PROGRAM = None
WINE = None
SURNAMES = "赵钱孙李周吴陈"


def tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket, *args], check=True, capture_output=True,
                          text=True).stdout


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Console:
    opened = 0

    def __init__(self):
        Console.opened += 1
        # A server of its own for each console, so that none waits on another's end.
        self.socket = "paiban-console-%d-%d" % (os.getpid(), Console.opened)
        prefix = os.environ.get("WINEPREFIX")
        command = "env WINEDEBUG=-all %sLANG=C.UTF-8 %s cmd" % (
            "WINEPREFIX=%s " % prefix if prefix else "", WINE)
        tmux(self.socket, "new-session", "-d", "-s", "console", "-x", "100", "-y", "50", command)
        self.wait_for(">", timeout=60)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def screen(self, colours=False):
        return tmux(self.socket, "capture-pane", "-t", "console", "-p",
                    *(["-e"] if colours else []))

    def type(self, text):
        tmux(self.socket, "send-keys", "-t", "console", "-l", text)
        tmux(self.socket, "send-keys", "-t", "console", "Enter")

    def wait_for(self, text, timeout=20):
        deadline = time.monotonic() + timeout
        while text not in self.screen():
            if time.monotonic() > deadline:
                raise AssertionError("%r did not appear; the screen shows:\n%s"
                                     % (text, self.screen()))
            time.sleep(0.1)


class ConsoleSession(unittest.TestCase):
    def setUp(self):
        self.console = Console()
        self.addCleanup(self.console.close)

    def check_session_at(self, code_page):
        console = self.console
        console.type("chcp %d" % code_page)
        console.wait_for("Active code page: %d" % code_page)
        console.type("cls")
        console.type(windows_path(PROGRAM))
        console.wait_for("*******************欢迎进入排班系统**********************")
        console.wait_for("请赵员工输入你想选择的次数1~7")
        console.type("8")
        console.wait_for("请输入在1~7范围中的数")
        days = [3, 1, 2, 4, 5, 6, 7]
        for e, day in enumerate(days):
            if e > 0:
                console.wait_for("请%s员工输入你想选择的次数1~7" % SURNAMES[e])
            console.type("1")
            console.wait_for("请%s员工输入轮休日期1~7" % SURNAMES[e])
            console.type(str(day))
        console.wait_for("陈: 星期7")
        console.type("echo status %ERRORLEVEL%")
        console.wait_for("status 0")
        lines = [line.rstrip() for line in console.screen().splitlines()]
        self.assertIn("得到以下组合:", lines)
        for e, day in enumerate(days):
            self.assertIn("%s: 星期%d" % (SURNAMES[e], day), lines)
        self.assertIn("\x1b[107m", console.screen(colours=True))

    def test_gbk_code_page(self):
        self.check_session_at(936)

    def test_utf8_code_page(self):
        self.check_session_at(65001)

    def test_us_code_page(self):
        self.check_session_at(437)


if __name__ == "__main__":
    PROGRAM, WINE = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)

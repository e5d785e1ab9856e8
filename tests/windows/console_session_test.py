#!/usr/bin/env python3
"""paiban.exe at a Windows console, as a person there uses it.

wine gives a program a real console when it runs in a terminal, so a tmux pane runs wine's
cmd; the test types at it (send-keys) and reads the screen (capture-pane, with its colours,
replayed into pyte as a terminal model). At code pages 936, 65001 and 437 the Chinese must
read right (the program writes wide characters), an out-of-range count must be asked again,
the report must print, and every cell of the program's text must be black on bright white,
as `color F0` makes the console.

    console_session_test.py PAIBAN_EXE WINE
"""
import os
import subprocess
import sys
import time
import unittest

import pyte

PROGRAM = None
WINE = None
SURNAMES = "赵钱孙李周吴陈"
TITLE = "*******************欢迎进入排班系统**********************"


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

    def cells(self):
        """The pane's cells, text and colours, as a terminal model shows them."""
        screen = pyte.Screen(100, 50)
        pyte.Stream(screen).feed(self.screen(colours=True).replace("\n", "\r\n"))
        return screen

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
        console.wait_for(TITLE)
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
        screen = console.cells()
        lines = [line.rstrip() for line in screen.display]
        self.assertIn("得到以下组合:", lines)
        for e, day in enumerate(days):
            self.assertIn("%s: 星期%d" % (SURNAMES[e], day), lines)
        # From the banner's title to the report's last line, every cell that holds a
        # character is black on bright white (pyte names bright white "white", bold).
        top = lines.index(TITLE)
        bottom = lines.index("陈: 星期7")
        for y in range(top, bottom + 1):
            for x in range(screen.columns):
                cell = screen.buffer[y][x]
                if cell.data.strip():
                    self.assertEqual((cell.fg, cell.bg, cell.bold), ("black", "white", True),
                                     "row %d column %d: %r" % (y, x, lines[y]))

    def test_gbk_code_page(self):
        self.check_session_at(936)

    def test_utf8_code_page(self):
        self.check_session_at(65001)

    def test_us_code_page(self):
        self.check_session_at(437)


if __name__ == "__main__":
    PROGRAM, WINE = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""paiban.exe at a Windows console, as a person there uses it.

wine gives a program a real console when it runs in a terminal, so a tmux pane runs wine's
cmd; the test types at it (send-keys) and reads the screen (capture-pane, with its colours,
replayed into pyte as a terminal model). At code pages 936, 65001 and 437 the Chinese must
read right (the program writes wide characters), an out-of-range count must be asked again,
the report must print, and every cell of the program's text must be black on bright white,
as `color F0` makes the console.

Keys that tmux cannot pass to wine's console as a keyboard does (Ctrl-Z as a character, Ctrl-C
as the console's own event) are typed by console_typist.exe through the console itself.

    console_session_test.py PAIBAN_EXE WINE CONSOLE_TYPIST_EXE
"""
import os
import tempfile
import subprocess
import sys
import time
import unittest

import pyte

PROGRAM = None
WINE = None
TYPIST = None
CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "cases")
STATUS_CONTROL_C_EXIT = 0xC000013A
INPUT_ENDED = "paiban: 输入在排班完成之前就结束了"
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


def typed_through_the_console(test, *keys):
    """Runs paiban.exe under the typist in a console of its own; returns its exit status and
    the console's rows."""
    work = tempfile.mkdtemp()
    result = os.path.join(work, "result")
    socket = "paiban-typist-%d-%d" % (os.getpid(), len(os.listdir(tempfile.gettempdir())))
    prefix = os.environ.get("WINEPREFIX")
    command = ["env", "WINEDEBUG=-all"] + (["WINEPREFIX=" + prefix] if prefix else []) + [
        WINE, TYPIST, windows_path(PROGRAM), windows_path(result), *keys]
    tmux(socket, "new-session", "-d", "-x", "100", "-y", "50",
         " ".join("'%s'" % part.replace("'", "'\\''") for part in command))
    test.addCleanup(subprocess.run, ["tmux", "-L", socket, "kill-server"], capture_output=True)
    deadline = time.monotonic() + 60
    while not os.path.exists(result) or os.path.getsize(result) == 0:
        if time.monotonic() > deadline:
            raise AssertionError("the typist gave no result")
        time.sleep(0.1)
    time.sleep(0.2)
    with open(result, encoding="utf-8") as text:
        status_line, *rows = text.read().split("\n")
    return int(status_line.split()[1]), rows


class KeysAtTheConsole(unittest.TestCase):
    def check_ctrl_c(self, *keys_before):
        status, rows = typed_through_the_console(self, *keys_before, "ctrl-c")
        self.assertEqual(status, STATUS_CONTROL_C_EXIT, rows)
        self.assertFalse([row for row in rows if "paiban:" in row], rows)

    def test_ctrl_c_at_the_count_prompt_ends_it_as_ctrl_c_does(self):
        self.check_ctrl_c("wait:请赵员工输入你想选择的次数1~7")

    def test_ctrl_c_at_the_day_prompt_ends_it_as_ctrl_c_does(self):
        self.check_ctrl_c("wait:请赵员工输入你想选择的次数1~7", "1|", "wait:请赵员工输入轮休日期1~7")

    def test_ctrl_z_after_a_number_takes_the_number_and_then_ends_the_input(self):
        # The 1 is 赵's count, so the day prompt comes; Ctrl-Z and Enter on its row then end
        # the input, and the error line stands on a row of its own.
        status, rows = typed_through_the_console(
            self, "wait:请赵员工输入你想选择的次数1~7", "1^Z|", "wait:" + INPUT_ENDED)
        self.assertEqual(status, 1, rows)
        self.assertIn("请赵员工输入轮休日期1~7", rows)
        at = [y for y, row in enumerate(rows) if INPUT_ENDED in row]
        self.assertEqual(len(at), 1, rows)
        self.assertEqual(rows[at[0]], INPUT_ENDED, rows)

    def test_the_error_line_after_a_prompt_starts_a_row_of_its_own(self):
        # Answers from a file that ends in the middle of a day list: the console's cursor
        # stands after the day prompt's ": " when the error line comes.
        console = Console()
        self.addCleanup(console.close)
        console.type("%s < %s" % (windows_path(PROGRAM),
                                  windows_path(os.path.join(CASES, "end_of_input_in_day_list.in"))))
        console.wait_for(INPUT_ENDED)
        rows = [row.rstrip() for row in console.screen().split("\n")]
        at = [y for y, row in enumerate(rows) if INPUT_ENDED in row]
        self.assertEqual(rows[at[0]], INPUT_ENDED, rows)


def wine_run(stdin_name, stdout, stderr=subprocess.PIPE):
    with open(os.path.join(CASES, stdin_name + ".in"), "rb") as answers:
        return subprocess.Popen([WINE, PROGRAM], stdin=answers, stdout=stdout, stderr=stderr,
                                env=dict(os.environ, WINEDEBUG="-all"))


class RedirectedUnderWine(unittest.TestCase):
    def test_a_reader_that_goes_away_ends_it_quietly_with_status_one(self):
        # wine's pipe whose reader has closed says ERROR_PIPE_NOT_CONNECTED, as `| head -c 100`.
        run = wine_run("own_day_seven_times", subprocess.PIPE)
        run.stdout.read(100)
        run.stdout.close()
        self.assertEqual(run.wait(60), 1)
        self.assertEqual(run.stderr.read(), b"")

    def test_a_full_disk_is_said_in_one_line_with_the_systems_reason(self):
        with open("/dev/full", "wb") as full:
            run = wine_run("one_schedule", full)
            _, errors = run.communicate(timeout=60)
        self.assertEqual(run.returncode, 1)
        prefix = "paiban: 写入标准输出失败: ".encode("gbk")
        self.assertTrue(errors.startswith(prefix), errors)
        reason = errors[len(prefix):]
        self.assertTrue(reason.endswith(b"\r\n") and reason.count(b"\n") == 1, errors)
        self.assertTrue(reason[:-2].strip(), "no reason: %r" % errors)
        self.assertNotIn(b"\r", reason[:-2])

    def test_the_error_line_at_a_console_is_readable_while_the_output_goes_to_a_file(self):
        # At code page 437 only wide characters show the Chinese: the console is told from
        # standard error's own handle, not standard output's.
        console = Console()
        self.addCleanup(console.close)
        work = tempfile.mkdtemp()
        console.type("chcp 437")
        console.wait_for("Active code page: 437")
        console.type("%s < nul > %s" % (windows_path(PROGRAM), windows_path(os.path.join(work, "out.txt"))))
        console.wait_for(INPUT_ENDED)


if __name__ == "__main__":
    PROGRAM, WINE, TYPIST = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)

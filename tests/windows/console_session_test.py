#!/usr/bin/env python3
"""paiban.exe at a Windows console, as a person there uses it.

wine gives a program a real console when it runs in a terminal, so a tmux pane runs wine's
cmd; the test types at it (send-keys) and reads the screen (capture-pane, with its colours,
replayed into pyte as a terminal model). At code pages 936, 65001 and 437 the Chinese must
read right (the program writes wide characters), an out-of-range count must be asked again,
the report must print, and every cell of the program's text must be black on bright white,
as `color F0` makes the console.

Keys that tmux cannot pass to wine's console as a keyboard does (Ctrl-Z as a character, Ctrl-C
as the console's own event) are typed by console_typist.exe through the console itself. Where
wine does not behave as Windows does, paiban-stand-ins.exe, the same program with some of its
calls to the system answered as Windows answers them (stand_ins.cpp), shows the program at
those moments; command_recorder.exe stands in for the command interpreter.

    console_session_test.py PAIBAN_EXE WINE CONSOLE_TYPIST_EXE STAND_INS_EXE RECORDER_EXE
"""
import os
import shutil
import tempfile
import subprocess
import sys
import time
import unittest

import pyte

PROGRAM = None
WINE = None
TYPIST = None
STAND_INS = None
RECORDER = None
CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "cases")
STATUS_CONTROL_C_EXIT = 0xC000013A
INPUT_ENDED = "paiban: 输入在排班完成之前就结束了"
INPUT_IS_UTF16 = ("paiban: 输入是 UTF-16 编码，无法读取：请把文件另存为 ANSI 或 UTF-8 编码，"
                  "或者用 Get-Content 读出后通过管道传给本程序")
SURNAMES = "赵钱孙李周吴陈"
TITLE = "*******************欢迎进入排班系统**********************"


def tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket, *args], check=True, capture_output=True,
                          text=True).stdout


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Console:
    opened = 0

    def __init__(self, environment=None):
        Console.opened += 1
        # A server of its own for each console, so that none waits on another's end.
        self.socket = "paiban-console-%d-%d" % (os.getpid(), Console.opened)
        prefix = os.environ.get("WINEPREFIX")
        settings = dict(environment or {}, WINEDEBUG="-all", LANG="C.UTF-8")
        if prefix:
            settings["WINEPREFIX"] = prefix
        command = "env %s %s cmd" % (
            " ".join("'%s=%s'" % (name, value) for name, value in settings.items()), WINE)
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

    def check_session_at(self, code_page, stand_in=None):
        console = self.console
        console.type("chcp %d" % code_page)
        console.wait_for("Active code page: %d" % code_page)
        if stand_in:
            console.type("set PAIBAN_STAND_IN=%s" % stand_in)
        console.type("cls")
        console.type(windows_path(PROGRAM if stand_in is None else STAND_INS))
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

    def test_without_code_page_936_the_bytes_are_shown_as_they_are(self):
        # The program cannot make wide characters of its text; the console is given the GBK
        # bytes, which it shows right at its code page 936.
        self.check_session_at(936, stand_in="no-code-page-936")


def case_text(name):
    """A case file's text, decoded from GBK."""
    with open(os.path.join(CASES, name), "rb") as case:
        return case.read().decode("gbk")


def typed_through_the_console(test, *keys, stand_in=None):
    """Runs paiban.exe under the typist in a console of its own, or paiban-stand-ins.exe with
    the stand-in named; returns its exit status, the cursor's column at the end and the
    console's rows."""
    work = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, work, True)
    result = os.path.join(work, "result")
    socket = "paiban-typist-%d-%d" % (os.getpid(), len(os.listdir(tempfile.gettempdir())))
    prefix = os.environ.get("WINEPREFIX")
    program = PROGRAM if stand_in is None else STAND_INS
    command = ["env", "WINEDEBUG=-all"] + (["WINEPREFIX=" + prefix] if prefix else []) + (
        ["PAIBAN_STAND_IN=" + stand_in] if stand_in else []) + [
        WINE, TYPIST, windows_path(program), windows_path(result), *keys]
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
        status_line, *rows = text.read().split("\n")[:-1]
    words = status_line.split()
    return int(words[1]), int(words[3]), rows


class ReportAtTheConsole(unittest.TestCase):
    """A report that the console is given in many pieces: its rows read as the report's lines,
    each character once, also when the console takes part of a write."""

    def check_report_shown(self, stand_in=None):
        answers = case_text("two_hundred_forty_plans.in").split("\n")
        status, _, rows = typed_through_the_console(
            self, *[answer + "|" for answer in answers if answer], stand_in=stand_in)
        self.assertEqual(status, 0, rows[-20:])
        # The report starts on the row of the last answer's ": ".
        header = "得到以下组合:"
        report = case_text("two_hundred_forty_plans.out")
        expected = [line.rstrip() for line in report[report.index(header):].split("\n")]
        start = [y for y, row in enumerate(rows) if row.endswith(": " + header)]
        self.assertEqual(len(start), 1, rows[-20:])
        shown = [header] + rows[start[0] + 1:]
        self.assertEqual(len(shown), len(expected), shown[-20:])
        for y, (row, line) in enumerate(zip(shown, expected)):
            self.assertEqual(row, line, "report row %d" % y)

    def test_a_long_report_reads_as_its_lines(self):
        self.check_report_shown()

    def test_a_console_that_takes_part_of_a_write_shows_each_character_once(self):
        self.check_report_shown(stand_in="console-takes-five")


class KeysAtTheConsole(unittest.TestCase):
    def check_ctrl_c(self, *keys_before):
        # wine runs the handler while the read goes on waiting; Windows ends the read first,
        # with nothing read, and runs the handler a moment later.
        for stand_in in (None, "windows-ctrl-c"):
            with self.subTest(stand_in=stand_in):
                status, _, rows = typed_through_the_console(
                    self, *keys_before, "ctrl-c", stand_in=stand_in)
                self.assertEqual(status, STATUS_CONTROL_C_EXIT, rows)
                self.assertFalse([row for row in rows if "paiban:" in row], rows)

    def test_ctrl_c_at_the_count_prompt_ends_it_as_ctrl_c_does(self):
        self.check_ctrl_c("wait:请赵员工输入你想选择的次数1~7")

    def test_ctrl_c_at_the_day_prompt_ends_it_as_ctrl_c_does(self):
        self.check_ctrl_c("wait:请赵员工输入你想选择的次数1~7", "1|", "wait:请赵员工输入轮休日期1~7")

    def check_input_ended(self, *keys, stand_in=None):
        """The keys end the input: status 1, and the error line stands on a row of its own,
        the cursor at the start of the next; returns the console's rows."""
        status, column, rows = typed_through_the_console(self, *keys, stand_in=stand_in)
        self.assertEqual(status, 1, rows)
        at = [y for y, row in enumerate(rows) if INPUT_ENDED in row]
        self.assertEqual(len(at), 1, rows)
        self.assertEqual(rows[at[0]], INPUT_ENDED, rows)
        self.assertEqual((rows[at[0] + 1:], column), ([""], 0), rows)
        return rows

    def test_ctrl_z_after_a_number_takes_the_number_and_then_ends_the_input(self):
        # The 1 is 赵's count, so the day prompt comes; Ctrl-Z and Enter on its row then end
        # the input.
        rows = self.check_input_ended(
            "wait:请赵员工输入你想选择的次数1~7", "1^Z|", "wait:" + INPUT_ENDED)
        self.assertIn("请赵员工输入轮休日期1~7", rows)

    def test_ctrl_z_at_the_start_of_a_line_ends_the_input(self):
        # wine's console read gives the Ctrl-Z; Windows' gives no bytes, as a read that
        # Ctrl-C ends does, but with no Ctrl-C to follow it is the end of the input.
        for stand_in in (None, "windows-ctrl-z"):
            with self.subTest(stand_in=stand_in):
                self.check_input_ended("wait:请赵员工输入你想选择的次数1~7", "^Z|",
                                       stand_in=stand_in)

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

    def test_answers_saved_as_unicode_are_named_so_in_one_line(self):
        # Notepad's "Unicode" (UTF-16 LE): the one line that names it, wrapped at the pane's
        # 100 columns, and no out-of-range message before it.
        console = Console()
        self.addCleanup(console.close)
        console.type("%s < %s" % (windows_path(PROGRAM),
                                  windows_path(os.path.join(CASES, "utf16_input.in"))))
        console.type("echo status %ERRORLEVEL%")
        console.wait_for("status 1")
        screen = console.screen()
        self.assertIn(INPUT_IS_UTF16.replace(" ", ""), "".join(screen.split()), screen)
        self.assertNotIn("请输入在1~7范围中的数", screen)


def wine_run(stdin_name, stdout, stderr=subprocess.PIPE, stand_in=None):
    environment = dict(os.environ, WINEDEBUG="-all")
    if stand_in:
        environment["PAIBAN_STAND_IN"] = stand_in
    with open(os.path.join(CASES, stdin_name + ".in"), "rb") as answers:
        return subprocess.Popen([WINE, PROGRAM if stand_in is None else STAND_INS], stdin=answers,
                                stdout=stdout, stderr=stderr, env=environment)


class Recorder:
    """The recorder as the command interpreter that paiban.exe asks for `color F0`: cmd's
    command that sets it and runs paiban.exe, the environment it needs, and what it was
    asked."""

    def __init__(self, test):
        work = tempfile.mkdtemp()
        test.addCleanup(shutil.rmtree, work, True)
        self.log = os.path.join(work, "commands")
        self.environment = {"PAIBAN_COMMAND_LOG": windows_path(self.log)}
        self.command = "set COMSPEC=%s&& %s < %s > nul" % (
            windows_path(RECORDER), windows_path(PROGRAM),
            windows_path(os.path.join(CASES, "one_schedule.in")))

    def commands(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="ascii") as lines:
            return [line.split(None, 1)[1].strip() for line in lines]


class RedirectedUnderWine(unittest.TestCase):
    def test_a_reader_that_goes_away_ends_it_quietly_with_status_one(self):
        # wine's pipe whose reader has closed says ERROR_PIPE_NOT_CONNECTED, as `| head -c 100`.
        run = wine_run("own_day_seven_times", subprocess.PIPE)
        run.stdout.read(100)
        run.stdout.close()
        self.assertEqual(run.wait(60), 1)
        with run.stderr:
            self.assertEqual(run.stderr.read(), b"")

    def full_disk_errors(self, stand_in=None):
        with open("/dev/full", "wb") as full:
            run = wine_run("one_schedule", full, stand_in=stand_in)
            _, errors = run.communicate(timeout=60)
        self.assertEqual(run.returncode, 1)
        return errors

    def test_a_full_disk_is_said_in_one_line_with_the_systems_reason(self):
        errors = self.full_disk_errors()
        prefix = "paiban: 写入标准输出失败: ".encode("gbk")
        self.assertTrue(errors.startswith(prefix), errors)
        reason = errors[len(prefix):]
        self.assertTrue(reason.endswith(b"\r\n") and reason.count(b"\n") == 1, errors)
        self.assertTrue(reason[:-2].strip(), "no reason: %r" % errors)
        self.assertNotIn(b"\r", reason[:-2])

    def test_the_reason_is_gbk_like_the_rest_and_ends_with_its_last_word(self):
        # A Russian Windows's description, "disk full" with a blank before its line end: in
        # the ANSI code page (1252 here) its letters would be lost, in GBK they are kept.
        errors = self.full_disk_errors(stand_in="russian-descriptions")
        self.assertEqual(errors.decode("gbk"), "paiban: 写入标准输出失败: Диск заполнен.\r\n")

    def test_the_colour_command_runs_only_where_there_is_a_console(self):
        # Without a console the command interpreter would open a window of its own for it.
        recorder = Recorder(self)
        run = subprocess.run([WINE, "cmd", "/c", recorder.command], stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60,
                             env=dict(os.environ, WINEDEBUG="-all", **recorder.environment))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(recorder.commands(), [])
        # The same at a console: the command is given once.
        recorder = Recorder(self)
        console = Console(recorder.environment)
        self.addCleanup(console.close)
        console.type(recorder.command)
        console.type("echo status %ERRORLEVEL%")
        console.wait_for("status 0")
        self.assertEqual(recorder.commands(), ["/c color F0"])

    def test_the_error_line_at_a_console_is_readable_while_the_output_goes_to_a_file(self):
        # At code page 437 only wide characters show the Chinese: the console is told from
        # standard error's own handle, not standard output's.
        console = Console()
        self.addCleanup(console.close)
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work, True)
        console.type("chcp 437")
        console.wait_for("Active code page: 437")
        console.type("%s < nul > %s" % (windows_path(PROGRAM), windows_path(os.path.join(work, "out.txt"))))
        console.wait_for(INPUT_ENDED)


if __name__ == "__main__":
    PROGRAM, WINE, TYPIST, STAND_INS, RECORDER = [sys.argv.pop(1) for _ in range(5)]
    unittest.main(verbosity=2)

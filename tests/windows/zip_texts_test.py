#!/usr/bin/env python3
"""The texts a Windows user unpacks beside paiban.exe, in the .zip's one folder: README.txt
in UTF-16 with a byte-order mark (which Notepad and cmd's type show right at code pages 936
and 65001 alike), in English and Chinese, with CR LF line ends, naming the folder, every
text in it and no file that is not; paiban.txt, the manual set with what holds on Windows,
for Notepad: CR LF, no word broken across rows, rows not justified, the shell of every
example named; paiban.zh_CN.txt, the Chinese manual set the same way, in UTF-16 like
README.txt, broken between Chinese characters where groff finds no space, with no space put
between two of them. None has a row wider than 80 columns, a Chinese character taking two.

    zip_texts_test.py FOLDER README_TXT PAIBAN_TXT PAIBAN_ZH_CN_TXT
"""
import os
import re
import sys
import unicodedata
import unittest

FOLDER = None  # the .zip's one folder, paiban-1.0-win64 say
README = None
MANUAL = None
CHINESE_MANUAL = None
IN_THE_ZIP = {"paiban.exe"}  # and the texts
EXAMPLES = {"answers.txt", "plans.txt", "plans-unicode.txt", "errors.txt"}  # the user's


def lines_end_in_crlf(text):
    return "\n" not in text.replace("\r\n", "")


def columns(row):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in row)


def too_wide(text):
    return [row for row in text.split("\r\n") if columns(row) > 80]


class ReadmeTxt(unittest.TestCase):
    def setUp(self):
        with open(README, "rb") as file:
            self.raw = file.read()
        self.text = self.raw[2:].decode("utf-16-le")
        self.english, self.chinese = re.split(r"\r\n={80}\r\n", self.text)

    def test_is_utf16_with_a_byte_order_mark_and_crlf(self):
        self.assertEqual(self.raw[:2], b"\xff\xfe")
        self.assertTrue(lines_end_in_crlf(self.text))

    def test_says_what_a_windows_user_needs_in_both_languages(self):
        for words in ("cmd /k", "PowerShell", "Ctrl-Z", "Ctrl-C", "chcp 936", "GBK", "ANSI",
                      "UTF-8", "UTF-16", "BOM", "-1073741510", "0xC000013A", "color F0",
                      "%ERRORLEVEL%", "$LASTEXITCODE", "2>&1", FOLDER,
                      'cmd /c "paiban.exe < answers.txt > plans.txt"',
                      "Get-Content answers.txt | .\\paiban.exe",
                      'cmd /c "chcp 936 > nul & type plans.txt"',
                      "[Text.Encoding]::GetEncoding(936)", "Out-File -Encoding Unicode"):
            self.assertIn(words, self.english)
            self.assertIn(words, self.chinese)
        for words in ("Starting it", "double-click", "Notepad", "Exit status", "64-bit Windows"):
            self.assertIn(words, self.english)
        for words in ("启动", "双击", "记事本", "退出状态", "64 位"):
            self.assertIn(words, self.chinese)

    def test_names_every_text_in_the_zip_in_both_languages(self):
        for text in IN_THE_ZIP:
            self.assertTrue(text in self.english and text in self.chinese,
                            "README.txt does not name %s in both languages" % text)

    def test_names_no_file_that_is_not_in_the_zip(self):
        named = set(re.findall(r"\b[A-Za-z][\w.-]*?\.(?:txt|exe|md|html|1)\b", self.text))
        self.assertLessEqual(named, IN_THE_ZIP | EXAMPLES)
        for linux in ("doc/", "http", "./build", "apt ", "sudo", "LANG=", "iconv"):
            self.assertNotIn(linux, self.text)

    def test_fits_80_columns(self):
        self.assertEqual(too_wide(self.text), [])


class PaibanTxt(unittest.TestCase):
    def setUp(self):
        with open(MANUAL, "rb") as file:
            self.text = file.read().decode("ascii")
        self.rows = self.text.split("\r\n")

    def test_has_crlf_line_ends(self):
        self.assertTrue(lines_end_in_crlf(self.text))

    def test_says_the_windows_things_and_not_the_linux_ones(self):
        text = re.sub(r"\s+", " ", self.text)
        for words in ("color F0", "chcp 936", "0xC000013A", "cmd /k", "Ctrl-Z then Enter",
                      'cmd /c "paiban.exe < answers.txt > plans.txt"', "UTF-8 with BOM",
                      "2>&1"):
            self.assertIn(words, text)
        for linux in ("iconv", "LC_ALL", "NO_COLOR", "SIGPIPE is ignored", "printf", "Ctrl-S"):
            self.assertNotIn(linux, text)
        self.assertIsNone(re.search(r"\bfg\b", text))

    def test_names_paiban_exe_in_the_synopsis(self):
        self.assertIn("SYNOPSIS\r\n       paiban.exe\r\n", self.text)

    def test_breaks_no_word_across_rows(self):
        # Notepad's Find would miss a word broken as pro-/gram.
        for row, following in zip(self.rows, self.rows[1:]):
            self.assertIsNone(re.search(r"[A-Za-z]-$", row) and re.match(r"\s*[a-z]", following),
                              row)

    def test_has_rows_that_are_not_justified(self):
        # A run of spaces between words is justification, except after a list's tag (0, 1);
        # the first and last rows are the page's header and footer.
        for row in self.rows[1:-2]:
            body = re.sub(r"^\s*\S+\s{2,}(?=\S)", "", row) if re.match(r"^ {7}\S{1,3} {2,}", row) else row
            self.assertIsNone(re.search(r"\S {2,}\S", body), row)

    def test_names_the_shell_of_every_example(self):
        rows = self.rows[self.rows.index("EXAMPLE"):]
        examples = [i for i, row in enumerate(rows)
                    if row.startswith(" " * 14) and not rows[i - 1].startswith(" " * 14)]
        self.assertGreaterEqual(len(examples), 2)
        for i in examples:
            # The paragraph above the example, up to the blank row between them.
            start = i - 2
            while rows[start - 1].strip():
                start -= 1
            said = " ".join(rows[start:i - 1])
            self.assertRegex(said, r"\bIn (cmd|PowerShell)\b", rows[i])

    def test_fits_80_columns(self):
        self.assertEqual(too_wide(self.text), [])


class ChineseManual(unittest.TestCase):
    # Chinese characters and the full-width marks between and around them.
    CHINESE = r"[\u3000-\u9fff\uff00-\uffef\u201c\u201d]"
    CLOSING = "，。、：；！？）》」』】”"
    OPENING = "（《「『【“"

    def setUp(self):
        with open(CHINESE_MANUAL, "rb") as file:
            self.raw = file.read()
        self.text = self.raw[2:].decode("utf-16-le")
        self.rows = self.text.split("\r\n")
        # The page's paragraphs as running text: a row break between two Chinese
        # characters is no space, any other is one.
        self.running = re.sub(r"(?<=%s)\r\n *(?=%s)" % (self.CHINESE, self.CHINESE), "",
                              self.text)
        self.running = re.sub(r"\s+", " ", self.running)

    def test_is_utf16_with_a_byte_order_mark_and_crlf(self):
        self.assertEqual(self.raw[:2], b"\xff\xfe")
        self.assertTrue(lines_end_in_crlf(self.text))

    def test_has_every_section_but_the_linux_ones(self):
        headings = [row for row in self.rows[1:-2] if re.match(r"\S", row)]
        self.assertEqual(headings, ["名称", "概述", "描述", "输入", "输出", "退出状态", "示例"])

    def test_says_the_windows_things_and_not_the_linux_ones(self):
        for words in ("color F0", "chcp 936", "0xC000013A", "cmd /k", "先按 Ctrl-Z 再按回车",
                      'cmd /c "paiban.exe < answers.txt > plans.txt"', "带有 BOM 的 UTF-8",
                      "2>&1", "README.txt"):
            self.assertIn(words, self.running)
        for linux in ("iconv", "LC_ALL", "NO_COLOR", "忽略 SIGPIPE", "printf", "Ctrl-S",
                      "man -L", "stty"):
            self.assertNotIn(linux, self.running)
        self.assertIsNone(re.search(r"\bfg\b", self.running))

    def test_names_paiban_exe_in_the_synopsis(self):
        self.assertIn("概述\r\n       paiban.exe\r\n", self.text)

    def test_puts_no_space_between_chinese_characters(self):
        # The page has none; groff would make one of every source line end between two.
        between = r"%s {1,}%s" % (self.CHINESE, self.CHINESE)
        self.assertEqual([row for row in self.rows if re.search(between, row)], [])

    def test_breaks_rows_where_chinese_allows(self):
        # No row starts with a closing mark or ends with an opening one, and none ends with
        # a word broken by a hyphen.
        for row, following in zip(self.rows, self.rows[1:]):
            self.assertNotIn(following.strip()[:1] or " ", self.CLOSING, following)
            self.assertNotIn(row.strip()[-1:] or " ", self.OPENING, row)
            self.assertIsNone(re.search(r"[A-Za-z]-$", row) and re.match(r"\s*[a-z]", following),
                              row)

    def test_has_rows_that_are_not_justified(self):
        for row in self.rows[1:-2]:
            body = re.sub(r"^ {7}\S{1,3} {2,}(?=\S)", "", row)
            self.assertIsNone(re.search(r"\S {2,}\S", body), row)

    def test_names_the_shell_of_every_example(self):
        rows = self.rows[self.rows.index("示例"):]
        examples = [i for i, row in enumerate(rows)
                    if row.startswith(" " * 14) and not rows[i - 1].startswith(" " * 14)]
        self.assertEqual(len(examples), 2)
        for i in examples:
            start = i - 2
            while rows[start - 1].strip():
                start -= 1
            said = "".join(row.strip() for row in rows[start:i - 1])
            self.assertRegex(said, r"在 (cmd|PowerShell) 中", rows[i])

    def test_fits_80_columns(self):
        self.assertEqual(too_wide(self.text), [])


if __name__ == "__main__":
    FOLDER, README, MANUAL, CHINESE_MANUAL = sys.argv[1:]
    IN_THE_ZIP |= {os.path.basename(path) for path in [README, MANUAL, CHINESE_MANUAL]}
    del sys.argv[1:]
    unittest.main(verbosity=2)

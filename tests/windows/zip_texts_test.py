#!/usr/bin/env python3
"""The texts a Windows user unpacks beside paiban.exe, in the .zip's one folder: README.txt
in UTF-16 with a byte-order mark (which Notepad and cmd's type show right at code pages 936
and 65001 alike), in English and Chinese, with CR LF line ends, naming the folder, every
text in it and no file that is not; paiban.txt, the manual set with what holds on Windows,
for Notepad: CR LF, no word broken across rows, rows not justified, the shell of every
example named; any other text (a manual in Chinese) in UTF-16 like README.txt. None has a
row wider than 80 columns, a Chinese character taking two.

    zip_texts_test.py FOLDER README_TXT PAIBAN_TXT [OTHER_TXT...]
"""
import os
import re
import sys
import unicodedata
import unittest

FOLDER = None  # the .zip's one folder, paiban-1.0-win64 say
README = None
MANUAL = None
OTHERS = []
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
        named = set(re.findall(r"\b[A-Za-z][\w-]*\.(?:txt|exe|md|html|1)\b", self.text))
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


class OtherTexts(unittest.TestCase):
    def test_are_utf16_with_a_byte_order_mark_crlf_and_80_columns(self):
        for path in OTHERS:
            with open(path, "rb") as file:
                raw = file.read()
            self.assertEqual(raw[:2], b"\xff\xfe", path)
            text = raw[2:].decode("utf-16-le")
            self.assertTrue(lines_end_in_crlf(text), path)
            self.assertEqual(too_wide(text), [], path)


if __name__ == "__main__":
    FOLDER, README, MANUAL, *OTHERS = sys.argv[1:]
    IN_THE_ZIP |= {os.path.basename(path) for path in [README, MANUAL, *OTHERS]}
    del sys.argv[1:]
    unittest.main(verbosity=2)

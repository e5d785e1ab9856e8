#!/usr/bin/env python3
"""The texts a Windows user unpacks beside paiban.exe: README.txt in UTF-16 with a byte-order
mark (which Notepad and cmd's type show right at code pages 936 and 65001 alike), in English
and Chinese, with CR LF line ends, naming no file that is not in the .zip; paiban.txt, the
manual set with what holds on Windows, also with CR LF.

    zip_texts_test.py README_TXT PAIBAN_TXT
"""
import re
import sys
import unittest

README = None
MANUAL = None
IN_THE_ZIP = {"paiban.exe", "README.txt", "paiban.txt"}
EXAMPLES = {"answers.txt", "plans.txt"}  # files the user makes


def lines_end_in_crlf(text):
    return "\n" not in text.replace("\r\n", "")


class ReadmeTxt(unittest.TestCase):
    def setUp(self):
        with open(README, "rb") as file:
            self.raw = file.read()
        self.text = self.raw[2:].decode("utf-16-le")

    def test_is_utf16_with_a_byte_order_mark_and_crlf(self):
        self.assertEqual(self.raw[:2], b"\xff\xfe")
        self.assertTrue(lines_end_in_crlf(self.text))

    def test_says_what_a_windows_user_needs_in_both_languages(self):
        for words in ("Starting it", "启动", "cmd /k", "double-click", "双击", "PowerShell",
                      "Ctrl-Z", "Ctrl-C", "chcp 936", "Notepad", "记事本", "GBK",
                      "-1073741510", "0xC000013A", "Exit status", "退出状态", "color F0"):
            self.assertIn(words, self.text)

    def test_names_no_file_that_is_not_in_the_zip(self):
        named = set(re.findall(r"[\w-]+\.(?:txt|exe|md|html|1)\b", self.text))
        self.assertLessEqual(named, IN_THE_ZIP | EXAMPLES)
        for linux in ("doc/", "http", "./build", "apt ", "sudo", "LANG=", "iconv"):
            self.assertNotIn(linux, self.text)


class PaibanTxt(unittest.TestCase):
    def setUp(self):
        with open(MANUAL, "rb") as file:
            self.text = file.read().decode("ascii")

    def test_has_crlf_line_ends(self):
        self.assertTrue(lines_end_in_crlf(self.text))

    def test_says_the_windows_things_and_not_the_linux_ones(self):
        # As groff set it: justified, and words broken at a row's end.
        text = re.sub(r"\s+", " ", re.sub(r"(\w)-\r\n\s+(\w)", r"\1\2", self.text))
        for words in ("color F0", "chcp 936", "0xC000013A", "cmd /k", "Ctrl-Z then Enter"):
            self.assertIn(words, text)
        for linux in ("iconv", "LC_ALL", "NO_COLOR", "SIGPIPE is ignored", "printf", "Ctrl-S"):
            self.assertNotIn(linux, text)
        self.assertIsNone(re.search(r"\bfg\b", text))


if __name__ == "__main__":
    README, MANUAL = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)

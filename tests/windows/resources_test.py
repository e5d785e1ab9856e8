#!/usr/bin/env python3
"""What Windows shows of paiban.exe (Properties, Details; the icon in Explorer) and reads
before it starts it, read back from the program itself by the toolchain's resource compiler:
the version information, the manifest, the icon.

    resources_test.py PAIBAN_EXE WINDRES VERSION COPYRIGHT_FILE ICON MAKE_ICON
"""
import re
import runpy
import struct
import subprocess
import sys
import unittest

PROGRAM = WINDRES = VERSION = COPYRIGHT = ICON = MAKE_ICON = None


def resources():
    return subprocess.run([WINDRES, "-i", PROGRAM, "-O", "rc"], check=True,
                          capture_output=True, text=True).stdout


class VersionInformation(unittest.TestCase):
    def setUp(self):
        text = resources()
        self.values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', text))
        self.numbers = re.search(r"FILEVERSION ([\d, ]+)", text).group(1)

    def test_names_the_program_its_version_and_its_platform(self):
        self.assertEqual(self.values["ProductName"], "paiban")
        self.assertEqual(self.values["OriginalFilename"], "paiban.exe")
        self.assertEqual(self.values["ProductVersion"], VERSION)
        self.assertEqual(self.values["FileVersion"], VERSION)
        self.assertIn("for 64-bit Windows", self.values["Comments"])
        numbers = [int(n) for n in self.numbers.split(",")]
        self.assertEqual(numbers, ([int(n) for n in VERSION.split(".")] + [0, 0, 0])[:4])

    def test_describes_the_file_by_the_name_task_manager_shows(self):
        # Task Manager names a process by its FileDescription: a sentence there would be cut.
        self.assertEqual(self.values["FileDescription"], "paiban")

    def test_has_the_copyright_line_of_the_project(self):
        with open(COPYRIGHT, encoding="utf-8") as file:
            line = re.search(r"^Copyright: (.*)$", file.read(), re.M).group(1)
        self.assertEqual(self.values["LegalCopyright"], "Copyright " + line)


class Manifest(unittest.TestCase):
    def setUp(self):
        text = resources()
        block = re.search(r"1 24 /\* RT_MANIFEST \*/\nBEGIN\n(.*?)\nEND", text, re.S).group(1)
        self.xml = "".join(re.findall(r'^\s*"(.*)"', block, re.M)).replace('""', '"')

    def test_names_the_windows_versions_it_is_made_for(self):
        ids = re.findall(r'<supportedOS Id="\{([0-9a-f-]+)\}"/>', self.xml)
        self.assertIn("8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", ids)  # Windows 10 and 11
        self.assertIn("35138b9a-5d96-4fbd-8e2d-a2440225f93a", ids)  # Windows 7
        self.assertIn('<requestedExecutionLevel level="asInvoker"', self.xml)

    def test_leaves_the_code_page_alone(self):
        self.assertNotIn("activeCodePage", self.xml)


class Icon(unittest.TestCase):
    def test_is_in_the_program_at_four_sizes(self):
        # 256, for Explorer's large views, is written as 0.
        sizes = re.findall(r'"\\(\d+)\\(\d+)\\000\\000", 1, 32,', resources())
        self.assertEqual([(int(w, 8) or 256, int(h, 8) or 256) for w, h in sizes],
                         [(16, 16), (32, 32), (48, 48), (256, 256)])

    def test_has_its_largest_image_as_a_png(self):
        # Windows takes a 256-pixel image as a PNG from Vista on; as a bitmap it would be
        # 256 KB.
        with open(ICON, "rb") as file:
            data = file.read()
        count = struct.unpack("<H", data[4:6])[0]
        entries = [struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i]) for i in range(count)]
        largest = [data[offset:offset + size] for width, *_, size, offset in entries if width == 0]
        self.assertEqual(len(largest), 1)
        self.assertTrue(largest[0].startswith(b"\x89PNG\r\n\x1a\n"))
        self.assertEqual(struct.unpack(">II", largest[0][16:24]), (256, 256))

    def test_is_what_its_script_draws(self):
        draw = runpy.run_path(MAKE_ICON)["icon"]
        with open(ICON, "rb") as file:
            self.assertEqual(file.read(), draw())


if __name__ == "__main__":
    PROGRAM, WINDRES, VERSION, COPYRIGHT, ICON, MAKE_ICON = sys.argv[1:7]
    del sys.argv[1:7]
    unittest.main(verbosity=2)

"""Terminal models for the screen tests: pyte made to wrap, erase and scroll as the
terminals do (xterm, VTE and tmux; kitty; GNU screen), their ways of wrapping rows again at
a resize, and what a screen shows."""
import pyte
from wcwidth import wcwidth


class RealScreen(pyte.Screen):
    """pyte made to do what xterm, VTE and tmux do where pyte does not: a wide character that
    meets the last column wraps whole to the next row; a row filled to its last column keeps
    the cursor there, and an erase then takes that column's character away; an erase to the
    end of the screen fills every cell below in the current colours, and so does a row that
    scrolls in (back colour erase)."""

    def draw(self, data):
        for char in data:
            if wcwidth(char) == 2 and self.cursor.x == self.columns - 1 and self.columns > 1:
                self.cursor.x = self.columns
            super().draw(char)

    def at_last_column(self):
        if self.cursor.x >= self.columns:
            self.cursor.x = self.columns - 1

    def erase_in_line(self, how=0, private=False):
        self.at_last_column()
        super().erase_in_line(how, private)

    def erase_in_display(self, how=0, *args, **kwargs):
        self.at_last_column()
        super().erase_in_display(how, *args, **kwargs)
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(
            how, range(self.lines))
        for y in rows:
            for x in range(self.columns):
                self.buffer[y][x] = self.cursor.attrs

    def index(self):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        scrolls = self.cursor.y == bottom
        super().index()
        if scrolls:
            for x in range(self.columns):
                self.buffer[bottom][x] = self.cursor.attrs


class KittyScreen(RealScreen):
    """As kitty: an erase fills what it erases in the current colours, but a row that scrolls
    in has the terminal's own."""

    def index(self):
        pyte.Screen.index(self)


class GnuScreen(KittyScreen):
    """As GNU screen: nothing it erases or scrolls in takes the current background; only the
    characters written have it."""

    def erase_in_line(self, how=0, private=False):
        attrs = self.cursor.attrs
        self.cursor.attrs = self.default_char
        try:
            super().erase_in_line(how, private)
        finally:
            self.cursor.attrs = attrs

    def erase_in_display(self, how=0, *args, **kwargs):
        attrs = self.cursor.attrs
        self.cursor.attrs = self.default_char
        try:
            super().erase_in_display(how, *args, **kwargs)
        finally:
            self.cursor.attrs = attrs


def show_wrapped(screen, columns, rows, cursor):
    """Resizes the screen to the new width and shows on it the rows wrapped for that width,
    the cursor at (row, column) among them: rows that no longer fit go off the top, and the
    screen's rows below the last come back blank."""
    drop = max(0, len(rows) - screen.lines)
    screen.resize(screen.lines, columns)
    for y in range(screen.lines):
        for x in range(columns):
            row = rows[y + drop] if y + drop < len(rows) else []
            screen.buffer[y][x] = row[x] if x < len(row) else screen.default_char
    screen.cursor.y, screen.cursor.x = cursor[0] - drop, cursor[1]


def resize_rewrapping_text(screen, columns):
    """Resizes the screen as tmux does: the text of each row up to the cursor's (its cells
    up to the last that is not blank, and on the cursor's row up to the cursor) wrapped again
    at the new width, a wide character whole; the painted blanks after it are dropped. Rows
    that no longer fit go off the top, and the rows below the cursor's come back blank."""
    old = screen.columns
    cursor_y, cursor_x = screen.cursor.y, min(screen.cursor.x, old - 1)
    rows, new_cursor = [], (0, 0)
    for y in range(cursor_y + 1):
        cells = [screen.buffer[y][x] for x in range(old)]
        end = cursor_x if y == cursor_y else old
        while y != cursor_y and end > 0 and cells[end - 1].data in (" ", ""):
            end -= 1
        row = []
        for x in range(end):
            wide = x + 1 < old and cells[x + 1].data == ""
            if len(row) + (2 if wide else 1) > columns and cells[x].data != "":
                rows.append(row)
                row = []
            row.append(cells[x])
        if y == cursor_y:
            new_cursor = (len(rows), len(row))
        rows.append(row)
    show_wrapped(screen, columns, rows, new_cursor)


def resize_rewrapping(screen, columns):
    """Resizes the screen as VTE, Alacritty and GNU screen do: each row up to the cursor's
    wrapped again as a line of all its cells, the painted blanks after its text too; the
    cursor stays in its cell, rows that no longer fit go off the top, and the rows below the
    cursor's, which hold nothing, come back blank."""
    old = screen.columns
    cursor_y, cursor_x = screen.cursor.y, min(screen.cursor.x, old - 1)
    rows, new_cursor = [], (0, 0)
    for y in range(cursor_y + 1):
        cells = [screen.buffer[y][x] for x in range(old)]
        for start in range(0, old, columns):
            if y == cursor_y and start <= cursor_x < start + columns:
                new_cursor = (len(rows), cursor_x - start)
            rows.append(cells[start:start + columns])
    show_wrapped(screen, columns, rows, new_cursor)


def screen_of(data, rows, columns=100, model=RealScreen):
    screen = model(columns, rows)
    pyte.ByteStream(screen).feed(data)
    return screen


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

#include "terminal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>


namespace {

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns whether the name contains "utf-8" or "utf8", in any case.
bool names_utf8(const char* name)
{
    for (; *name != '\0'; ++name) {
        if (lower(name[0]) != 'u' || lower(name[1]) != 't' || lower(name[2]) != 'f') continue;
        const char* rest = name[3] == '-' ? name + 4 : name + 3;
        if (rest[0] == '8') return true;
    }
    return false;
}

bool starts_with(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is_c_locale(const char* name)
{
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

const char* term_of(const TerminalFacts& facts) { return facts.term != nullptr ? facts.term : ""; }

// GNU screen says so by its session, or by TERM; tmux, which also calls itself screen, is not.
bool is_gnu_screen(const TerminalFacts& facts)
{
    return is_set(facts.sty) || (starts_with(term_of(facts), "screen") && !is_set(facts.tmux));
}

bool is_alacritty(const TerminalFacts& facts)
{
    return is_set(facts.alacritty_window_id) || std::strcmp(term_of(facts), "alacritty") == 0;
}

// Bytes put into the room given, as far as it goes: a character that does not fit is taken
// back whole by the caller, so that no width and no input can write past the room.
struct Writer {
    std::span<char> out;
    std::size_t length;
    bool full;
};

void put(Writer& writer, std::string_view piece)
{
    if (writer.full || piece.size() > writer.out.size() - writer.length) {
        writer.full = true;
        return;
    }
    std::memcpy(writer.out.data() + writer.length, piece.data(), piece.size());
    writer.length += piece.size();
}

// Returns count spaces, up to a row of the widest that is painted with them.
std::string_view spaces(int count)
{
    static constexpr auto kSpaces = [] {
        std::array<char, kWidestRowOfSpaces> all = {};
        all.fill(' ');
        return all;
    }();
    return {kSpaces.data(), static_cast<std::size_t>(std::clamp(count, 0, kWidestRowOfSpaces))};
}

// Puts the control sequence ESC [ count final_byte: a move of the cursor by count rows up (A)
// or columns to the right (C), or to column count (G).
void put_numbered(Writer& writer, int count, char final_byte)
{
    char sequence[16];
    const int length = std::snprintf(sequence, sizeof sequence, "\033[%d%c", count, final_byte);
    if (length > 0) put(writer, std::string_view(sequence, static_cast<std::size_t>(length)));
}

// Paints the rest of the cursor's row, and the rows below it where they wait for it, with
// the cursor at a column of the row (not waiting at a full row's end): an erase; or, where
// the terminal does not fill erased cells, spaces to the row's end and back to the column.
void paint_rest_of_row(Writer& writer, Cursor& cursor)
{
    const bool with_spaces = cursor.rows == RowPaint::with_spaces && cursor.width > 0 &&
                             cursor.width <= kWidestRowOfSpaces;
    if (with_spaces) {
        const int column = cursor.column_on_row;
        put(writer, spaces(cursor.width - column));
        put(writer, "\r");
        if (column > 0) put_numbered(writer, column, 'C');
    } else {
        put(writer, cursor.below_unpainted ? kEraseToEndOfScreen : kEraseToEndOfRow);
    }
    cursor.row_unpainted = false;
    cursor.below_unpainted = false;
}

// The cursor has come to the start of a fresh row by a line feed: the row is painted at once,
// before anything is typed on it, unless it is painted already.
void paint_fresh_row(Writer& writer, Cursor& cursor)
{
    const bool painted = cursor.rows == RowPaint::once_below && !cursor.below_unpainted;
    if (cursor.painting && !painted) paint_rest_of_row(writer, cursor);
}

// Returns whether a character of cells columns does not fit on the rest of the cursor's row,
// so that the terminal wraps it to the start of the next.
bool wraps(const Cursor& cursor, int cells)
{
    return cursor.width > 0 && cursor.column_on_row > 0 &&
           cursor.column_on_row + cells > cursor.width;
}

// Moves the cursor on by the cells of a character, wrapping as the terminal does.
void move_by_cells(Cursor& cursor, int cells)
{
    cursor.row_has_text = cursor.row_has_text || cells > 0;
    if (wraps(cursor, cells)) {
        cursor.column_on_row = 0;
        ++cursor.row;
    }
    cursor.column += cells;
    cursor.column_on_row += cells;
}

// Puts a character of cells columns. One that does not fit on the row is written at the
// start of the next, where the terminal wraps it; a row it wraps into is painted after it
// (no terminal fills every row it scrolls in by a wrap), unless it fills the row and the
// cursor waits at its end. A wide one goes there by a line feed of the program's own, and its
// row is painted before it: tmux takes a wide character away that a wrap put first on its
// last row when an erase follows it.
void put_cells(Writer& writer, Cursor& cursor, std::string_view character, int cells)
{
    const bool wrapped = wraps(cursor, cells);
    const bool by_line_feed = wrapped && cells > 1 && cursor.painting;
    if (by_line_feed) {
        put(writer, "\n");
        cursor.column_on_row = 0;
        ++cursor.row;
        cursor.row_has_text = false;
        paint_fresh_row(writer, cursor);
    }
    put(writer, character);
    move_by_cells(cursor, cells);
    if (wrapped && !by_line_feed && cursor.painting && !waits_at_row_end(cursor))
        paint_rest_of_row(writer, cursor);
}

// A tab that the terminal itself moves the cursor for: to the next stop of eight columns on the
// row, and at the row's end no further, for a tab never wraps.
void tab_on_row(Cursor& cursor)
{
    int stop = (cursor.column_on_row / 8 + 1) * 8;
    if (cursor.width > 0) stop = std::max(cursor.column_on_row, std::min(stop, cursor.width - 1));
    cursor.column += stop - cursor.column_on_row;
    cursor.column_on_row = stop;
}

// Paints what waits to be painted of the cursor's row (and of the rows below), where it can
// be painted now: not while the cursor waits at a full row's end. Without the colours,
// nothing waits.
void paint_what_waits(Writer& writer, Cursor& cursor)
{
    if (!cursor.painting) cursor.row_unpainted = cursor.below_unpainted = false;
    if ((cursor.row_unpainted || cursor.below_unpainted) && !waits_at_row_end(cursor))
        paint_rest_of_row(writer, cursor);
}

// Paints the character at bytes[at] and moves the cursor past it; returns the bytes it took.
std::size_t paint_character(Writer& writer, Cursor& cursor, std::string_view bytes, std::size_t at)
{
    const char c = bytes[at];
    paint_what_waits(writer, cursor);
    if (c == '\t' && !cursor.painting) {
        put(writer, "\t");  // without colours the terminal's own tab stops do
        tab_on_row(cursor);
        cursor.row_has_text = true;
    } else if (c == '\t') {
        for (int spaces = 8 - cursor.column % 8; spaces > 0; --spaces)
            put_cells(writer, cursor, " ", 1);
    } else if (c == '\n') {
        put(writer, "\n");
        cursor.column = cursor.column_on_row = 0;
        cursor.row_has_text = false;
        ++cursor.row;
        paint_fresh_row(writer, cursor);
    } else if (c == '\r') {
        put(writer, "\r");
        cursor.column = cursor.column_on_row = 0;
    } else if (static_cast<unsigned char>(c) >= 0x81 && at + 1 < bytes.size()) {
        // A GBK character: two bytes, two columns.
        put_cells(writer, cursor, std::string_view(bytes.data() + at, 2), 2);
        return 2;
    } else if (static_cast<unsigned char>(c) >= 0x81) {
        // A lead byte with nothing after it: no character, and shown as one that is not.
        put_cells(writer, cursor, "?", 1);
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        put(writer, std::string_view(&c, 1));  // a control character takes no column
    } else {
        put_cells(writer, cursor, std::string_view(&c, 1), 1);
    }
    return 1;
}

// Returns how many bytes from bytes[at] on are a run of printable ASCII and GBK characters
// that fits on the rest of the cursor's row and in room bytes, and how many columns they
// take: such a run is written as it is, with nothing to wrap or paint in it.
struct Run {
    std::size_t length;
    int cells;
};

Run plain_run(const Cursor& cursor, std::string_view bytes, std::size_t at, std::size_t room)
{
    const int columns_left = cursor.width > 0 ? cursor.width - cursor.column_on_row : 1 << 30;
    const std::size_t limit = std::min(bytes.size(), at + room);
    std::size_t end = at;
    int cells = 0;
    while (end < limit && cells < columns_left) {
        const auto c = static_cast<unsigned char>(bytes[end]);
        if (c >= 0x20 && c < 0x7f) {
            ++end;
            ++cells;
        } else if (c >= 0x81 && end + 1 < limit && cells + 2 <= columns_left) {
            end += 2;
            cells += 2;
        } else {
            break;
        }
    }
    return {end - at, cells};
}

// Returns how many bytes the character or sequence that starts at bytes[at] (GBK) has.
std::size_t unit_length(std::string_view bytes, std::size_t at)
{
    const auto c = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    if (c == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        // A control sequence: parameters and intermediates up to its final byte.
        std::size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3f) ++end;
        length = end + 1 - at;
    } else if (c == 0x1b || c >= 0x81) {
        length = 2;  // an escape and its one byte, or a GBK character
    }
    return length < bytes.size() - at ? length : bytes.size() - at;
}

}  // namespace

bool terminal_speaks_utf8(const TerminalFacts& facts)
{
    if (!facts.is_terminal) return false;
    if (facts.locale != nullptr)
        return is_c_locale(facts.locale) || (facts.codeset != nullptr && names_utf8(facts.codeset));
    for (const char* name : {facts.lc_all, facts.lc_ctype, facts.lang})
        if (is_set(name)) return is_c_locale(name) || names_utf8(name);
    return true;  // nothing set: the C locale
}

bool terminal_takes_colours(const TerminalFacts& facts)
{
    return facts.is_terminal && is_set(facts.term) && std::strcmp(facts.term, "dumb") != 0 &&
           !is_set(facts.no_color);
}

Rewrap terminal_rewrap(const TerminalFacts& facts)
{
    if (is_gnu_screen(facts) || is_set(facts.vte_version) || is_alacritty(facts))
        return Rewrap::painted_cells;
    return is_set(facts.tmux) ? Rewrap::text : Rewrap::keeps_rows;
}

RowPaint terminal_row_paint(const TerminalFacts& facts)
{
    const char* term = term_of(facts);
    // GNU screen fills nothing it erases with the current background.
    if (is_gnu_screen(facts)) return RowPaint::with_spaces;
    if (is_set(facts.tmux)) return RowPaint::once_below;  // it fills both
    // kitty fills what it erases, but not the rows it scrolls in.
    if (is_set(facts.kitty_window_id) || std::strcmp(term, "xterm-kitty") == 0)
        return RowPaint::every_row;
    // Those tried that fill both: xterm, VTE's, Konsole, Alacritty, rxvt-unicode, st, mlterm.
    const bool fills_both =
        is_set(facts.xterm_version) || is_set(facts.vte_version) ||
        is_set(facts.konsole_version) || is_alacritty(facts) || is_set(facts.mlterm) ||
        starts_with(term, "rxvt-unicode") || std::strcmp(term, "st") == 0 ||
        starts_with(term, "st-") || std::strcmp(term, "mlterm") == 0;
    return fills_both ? RowPaint::once_below : RowPaint::every_row;
}

Painted paint_piece(Cursor& cursor, std::string_view text, std::span<char> out)
{
    Writer writer = {out, 0, false};
    std::size_t taken = 0;
    // Where the last line end painted left the cursor: a piece that does not take all of the
    // text ends there, so that the next one starts at the start of a row.
    Painted at_line_end = {0, 0};
    Cursor cursor_at_line_end = cursor;
    while (taken < text.size()) {
        // The common case, a run of characters on a row that is painted already and has room
        // for them, goes as it is.
        if (!cursor.row_unpainted && !cursor.below_unpainted) {
            const Run run = plain_run(cursor, text, taken, out.size() - writer.length);
            put(writer, std::string_view(text.data() + taken, run.length));
            cursor.column += run.cells;
            cursor.column_on_row += run.cells;
            cursor.row_has_text = cursor.row_has_text || run.length > 0;
            taken += run.length;
            if (taken == text.size()) break;
        }
        Cursor after = cursor;
        const std::size_t before = writer.length;
        const std::size_t character = paint_character(writer, after, text, taken);
        if (writer.full) {
            writer.length = before;
            break;
        }
        cursor = after;
        taken += character;
        if (text[taken - 1] == '\n') {
            at_line_end = {taken, writer.length};
            cursor_at_line_end = cursor;
        }
    }
    if (taken == text.size() || at_line_end.taken == 0) return {taken, writer.length};
    cursor = cursor_at_line_end;
    return at_line_end;
}

std::size_t paint_row_now(Cursor& cursor, std::span<char> out)
{
    Writer writer = {out, 0, false};
    paint_what_waits(writer, cursor);
    return writer.length;
}

std::size_t paint_below(const Cursor& cursor, int height, std::span<char> out)
{
    Writer writer = {out, 0, false};
    if (!cursor.painting) return 0;
    if (cursor.rows != RowPaint::with_spaces || cursor.width <= 0 ||
        cursor.width > kWidestRowOfSpaces) {
        put(writer, kEraseToEndOfScreen);
        return writer.length;
    }
    // The cursor's row from where it stands, and each row below from its start, as far as the
    // room goes; a move down stops at the last row, which is then written again. The erase
    // first makes them rows of their own, which GNU screen would otherwise still join to the
    // rows it wrapped them from at the last resize, and join again at the next.
    put(writer, kEraseToEndOfScreen);
    put(writer, "\0337");
    put(writer, spaces(cursor.width - cursor.column_on_row));
    for (int row = 1; row < height; ++row) {
        const std::size_t before = writer.length;
        put(writer, "\033[B\r");
        put(writer, spaces(cursor.width));
        if (writer.full || out.size() - writer.length < 2) {
            writer.length = before;
            writer.full = false;
            break;
        }
    }
    put(writer, "\0338");
    return writer.length;
}

namespace {

Cursor row_start(int width)
{
    return {0, 0, width, false, true, false, 0, RowPaint::every_row, false};
}

// Returns where the cursor stands once the text is painted from the start of a row at width.
Cursor painted_through(std::string_view text, int width)
{
    Cursor cursor = row_start(width);
    char scratch[256];
    while (!text.empty()) {
        const Painted piece = paint_piece(cursor, text, scratch);
        text.remove_prefix(piece.taken);
    }
    return cursor;
}

// Returns the rows above the cursor once the text, painted from the start of a row at
// painted_width, has its lines wrapped again at width. A line ends at a line feed, and where
// the painter moved a wide character to the next row by a line feed of its own: a terminal
// joins again only the rows that it wrapped itself.
int rows_with_text_rewrapped(std::string_view text, int painted_width, int width)
{
    Cursor painted = row_start(painted_width);
    Cursor line = row_start(width);
    int rows = 0;
    char scratch[256];
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view unit = text.substr(at, unit_length(text, at));
        const Painted piece = paint_piece(painted, unit, scratch);
        if (piece.taken == 0) break;
        at += piece.taken;
        const std::string_view written(scratch, piece.written);
        if (unit != "\n" && written.find('\n') != std::string_view::npos) {
            rows += line.row + 1;
            line = row_start(width);
        }
        (void)paint_piece(line, unit, scratch);
        if (unit == "\n") {
            rows += line.row;
            line = row_start(width);
        }
    }
    return rows + line.row;
}

}  // namespace

int rows_above_cursor(std::string_view text, int painted_width, int width, Rewrap rewrap)
{
    if (rewrap == Rewrap::text && width > 0 && painted_width > 0)
        return rows_with_text_rewrapped(text, painted_width, width);
    if (rewrap == Rewrap::keeps_rows || width <= 0 || painted_width <= 0 || width == painted_width)
        return painted_through(text, painted_width).row;
    // Each row was painted to its end: a line of r rows is r rows' cells, wrapped again.
    int rows = 0;
    for (;;) {
        const std::size_t line_feed = text.find('\n');
        const std::size_t length = line_feed == std::string_view::npos ? text.size() : line_feed;
        const Cursor end = painted_through(std::string_view(text.data(), length), painted_width);
        if (line_feed == std::string_view::npos) {
            const int column = end.column_on_row < painted_width ? end.column_on_row : painted_width;
            return rows + (end.row * painted_width + column) / width;
        }
        rows += ((end.row + 1) * painted_width + width - 1) / width;
        text.remove_prefix(line_feed + 1);
    }
}

bool cursor_resized(Cursor& cursor, int width)
{
    const bool waited = cursor.column_on_row >= std::min(width, cursor.width);
    cursor.width = width;
    if (width > 0 && cursor.column_on_row > width) cursor.column_on_row = width;
    if (cursor.rows == RowPaint::once_below)
        cursor.below_unpainted = true;
    else
        cursor.row_unpainted = true;
    return !waited;
}

void cursor_after_echo(Cursor& cursor, std::span<const char> typed, bool utf8)
{
    for (const char c : typed) {
        if (c == '\n') {
            cursor.column = cursor.column_on_row = 0;
            cursor.row_unpainted = cursor.rows != RowPaint::once_below;
            cursor.row_has_text = false;
            ++cursor.row;
        } else if (c == '\r') {
            cursor.column = cursor.column_on_row = 0;
        } else if (c == '\t') {
            tab_on_row(cursor);
            cursor.row_has_text = true;
        } else {
            move_by_cells(cursor, echoed_cells(static_cast<unsigned char>(c), utf8));
        }
    }
}

int echoed_cells(unsigned char c, bool utf8)
{
    if (c < 0x20 || c == 0x7f) return 2;
    if (c < 0x80 || !utf8) return 1;
    return c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
}

Sequence leaving_for_good(bool painting, bool at_row_start)
{
    Sequence sequence = {};
    Writer writer = {sequence.bytes, 0, false};
    if (painting) put(writer, kColoursOff);
    // At a row's start the erase starts from the first column: the terminal may have echoed
    // there what was typed and not read (a Ctrl-C's ^C, an answer without its Enter).
    if (!at_row_start) put(writer, "\n");
    else if (painting) put(writer, "\r");
    if (painting) put(writer, kEraseToEndOfScreen);
    sequence.length = writer.length;
    return sequence;
}

Sequence redrawing_sequence(int rows_up)
{
    Sequence sequence = {};
    Writer writer = {sequence.bytes, 0, false};
    put(writer, "\r");
    if (rows_up > 0) put_numbered(writer, rows_up, 'A');
    sequence.length = writer.length;
    return sequence;
}

Sequence resuming_sequence(const Cursor& cursor)
{
    Sequence sequence = {};
    Writer writer = {sequence.bytes, 0, false};
    if (cursor.painting) put(writer, kColoursOn);
    put(writer, "\r");
    sequence.length = writer.length;
    return sequence;
}

PieceCut cut_piece(const Cursor& cursor, std::string_view text, std::size_t sent,
                   std::size_t (*sent_size)(std::string_view painted))
{
    // The piece painted again a character at a time, which gives the same bytes.
    PiecePoint at = {0, 0, cursor};
    while (at.sent < sent && at.taken < text.size()) {
        char painted[kLongestCharacterOfSpaces];
        PiecePoint next = at;
        const std::size_t length = unit_length(text, at.taken);
        const Painted character = paint_piece(next.cursor, text.substr(at.taken, length), painted);
        next.taken += character.taken;
        next.sent += sent_size({painted, character.written});
        if (next.sent > sent) return {at, next};
        at = next;
    }
    return {at, at};
}

// How a terminal is shown the program's texts: whether it takes UTF-8, whether it gets the
// program's colours, the black-on-white panel painted piece by piece across every row the
// program writes with the cursor followed as it goes, the bytes that leave the panel and take
// it up again, and where in the bytes sent a character or a sequence ends. Pure: the host
// gathers the facts and writes the bytes.
#ifndef PAIBAN_SRC_TERMINAL_H
#define PAIBAN_SRC_TERMINAL_H

#include <cstddef>
#include <span>
#include <string_view>

// What the host knows of one stream and of the user's settings; a missing value is null.
struct TerminalFacts {
    bool is_terminal;
    const char* locale;   // the locale's name, when the user's locale could be set
    const char* codeset;  // that locale's codeset
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* term;
    const char* no_color;
    // What the terminal says of itself in the environment, where it says it.
    const char* sty;                  // GNU screen's session
    const char* tmux;                 // tmux's
    const char* xterm_version;        // xterm
    const char* vte_version;          // every terminal built on VTE (xfce4-terminal, GNOME's)
    const char* konsole_version;      // Konsole
    const char* kitty_window_id;      // kitty
    const char* alacritty_window_id;  // Alacritty
    const char* mlterm;               // mlterm
};

// Returns whether the stream is a terminal that expects UTF-8: the locale's codeset says so,
// or the locale is C or POSIX (set or by default), which a terminal almost always is used
// with as UTF-8. When the user's locale could not be set (it is not installed, say), the
// locale names they set decide, as they would once it is installed.
bool terminal_speaks_utf8(const TerminalFacts& facts);

// Returns whether the stream is a terminal that is known and was not asked to go without
// colours (the common NO_COLOR convention: set and not empty).
bool terminal_takes_colours(const TerminalFacts& facts);

// How a terminal gives the panel's rows its colours.
enum class RowPaint {
    // Erased cells, and every row that scrolls in, take the current background: the rows
    // from the cursor down are painted once, and then only those a resize widened.
    once_below,
    // Erased cells do, rows that scroll in do not (or it is not known): every row is erased
    // as soon as the cursor arrives at it.
    every_row,
    // Neither (GNU screen): every row is written with spaces as the cursor arrives at it.
    with_spaces,
};

// Returns how the terminal is to get the panel's rows painted. Where the terminal is not one
// of those whose ways are known, every row is erased, which costs a few bytes a row.
RowPaint terminal_row_paint(const TerminalFacts& facts);

// What a terminal does with the rows above the cursor on a resize.
enum class Rewrap {
    keeps_rows,     // keeps them, cut or widened (xterm and most)
    painted_cells,  // wraps each line again with all its cells, the painted blanks after its
                    // text too (VTE's, Alacritty, GNU screen): a panel row takes more rows
    text,           // wraps each line's text again at the new width (tmux)
};

// Returns what the terminal does with its rows on a resize.
Rewrap terminal_rewrap(const TerminalFacts& facts);

// ECMA-48 sequences: black on bright white; the terminal's own colours; an erase to the end
// of the row and one to the end of the screen, which fill what they erase with the current
// background.
inline constexpr std::string_view kColoursOn = "\033[30;107m";
inline constexpr std::string_view kColoursOff = "\033[0m";
inline constexpr std::string_view kEraseToEndOfRow = "\033[K";
inline constexpr std::string_view kEraseToEndOfScreen = "\033[J";

// The panel's start where the cursor stands: the colours, and every row from the cursor down
// painted in them, also the rows that the terminal will echo what is typed into.
inline constexpr std::string_view kPanelStart = "\033[30;107m\033[J";

// The terminal's cursor as the program follows it while it draws the panel, and what the
// rows around it need. A row filled to its last column leaves the cursor waiting there
// (column_on_row is then the width or more) until the next character wraps; an erase then
// would take the character at the last column away.
struct Cursor {
    int column;          // in the line, counted from 0: tabs stop at its multiples of 8
    int column_on_row;   // on the screen's row, which differs once the line has wrapped
    int width;           // the terminal's columns, or 0 when unknown: then nothing wraps
    bool row_unpainted;  // the rest of the cursor's row is not painted yet
    bool painting;       // the program's colours are on, and fresh rows are painted in them
    bool row_has_text;   // a character stands on the cursor's row (after a bare CR, say)
    int row;             // the rows it went down since it was set, by line feeds and wraps
    RowPaint rows;       // how the rows get painted
    bool below_unpainted;  // nor are the rows below it (once_below, after a resize)
};

// Returns whether the cursor waits at the end of a full row.
inline bool waits_at_row_end(const Cursor& cursor)
{
    return cursor.width > 0 && cursor.column_on_row >= cursor.width;
}

// Returns whether the cursor stands at the start of a row that holds nothing.
inline bool at_row_start(const Cursor& cursor)
{
    return cursor.column_on_row == 0 && !cursor.row_has_text;
}

// How much of its input one paint_piece took, and how many bytes it wrote.
struct Painted {
    std::size_t taken;
    std::size_t written;
};

// The widest row that is painted with spaces; a wider one is erased instead.
constexpr int kWidestRowOfSpaces = 512;

// The most bytes that one character of the input can become where rows are erased: a tab at
// the narrowest width, eight spaces each with an erase, after the row's own erase.
constexpr std::size_t kLongestPaintedCharacter = 3 + 8 * (2 + 3);

// The same where rows are written with spaces: the row the character starts, and a row the
// character wraps into (a tab's spaces, at the narrowest widths eight of them), each at most
// a row of spaces, a carriage return and a move back to the column.
constexpr std::size_t kLongestCharacterOfSpaces = 2 * (kWidestRowOfSpaces + 16) + 8 * 24;

// Paints text into out for the panel and moves the cursor to where the terminal's will be
// once it has shown out. A tab becomes spaces up to the next stop of eight columns, a GBK
// character is two columns wide, and one that does not fit on the row goes whole to the next,
// as terminals wrap it. While painting, every row the cursor arrives at is erased to its end
// as soon as it is there: after a line feed, and after the first character of a row the line
// wrapped into, unless that character fills it. Where the text does not all fit, the piece
// ends after its last line end, or, in a line longer than out, after the last whole character
// that fits (at least one when out has kLongestPaintedCharacter bytes, or
// kLongestCharacterOfSpaces where rows are written with spaces).
Painted paint_piece(Cursor& cursor, std::string_view text, std::span<char> out);

// The terminal is now width columns wide: the cursor's row wants painting to its new end (and
// where the rows below were painted once, those too). Returns whether it can be painted at
// once: not where the cursor may stand on the row's last character (it waited at a full row's
// end), which an erase there would take away; it is then painted after the next character.
bool cursor_resized(Cursor& cursor, int width);

// Returns how many rows above the cursor's the text starts, which was painted from the start
// of a row at painted_width, once the terminal is width columns wide: the rows as they were
// painted, where the terminal keeps its rows on a resize; where it wraps them again with the
// cells painted in them, the rows each line's painted cells take at the new width; where it
// wraps their text again, the rows the text takes at the new width.
int rows_above_cursor(std::string_view text, int painted_width, int width, Rewrap rewrap);

// The terminal has echoed what the user typed: characters moved the cursor on, wrapping at
// the row's end, and a line feed took it to the start of a fresh row, which is not painted
// yet. utf8 says how the terminal encodes what is typed.
void cursor_after_echo(Cursor& cursor, std::span<const char> typed, bool utf8);

// Returns the columns that the terminal's echo of a typed byte takes: 2 for a control
// character, shown as ^X; for UTF-8, a character's columns at its first byte (2 for those
// from U+0800 on, which take in every CJK character) and none at the others.
int echoed_cells(unsigned char c, bool utf8);

// Paints what is not painted yet of the cursor's row, as the cursor stands: after the
// terminal echoed a line end, say. Returns the bytes written to out (at most
// kLongestCharacterOfSpaces).
std::size_t paint_row_now(Cursor& cursor, std::span<char> out);

// A point between two characters of a piece's text: how much of the text it has taken, how
// many bytes were sent for them, and where the terminal's cursor is once they are shown.
struct PiecePoint {
    std::size_t taken;
    std::size_t sent;
    Cursor cursor;
};

// Where a write that stopped after sent bytes cut a piece that paint_piece made of text from
// the cursor: the last point between two characters at or before the cut, and the first at or
// after it (the same point where the cut falls between two). sent_size gives how many bytes
// painted bytes are sent as: converted, with each line feed CR LF, or as they are.
struct PieceCut {
    PiecePoint before;
    PiecePoint after;
};

PieceCut cut_piece(const Cursor& cursor, std::string_view text, std::size_t sent,
                   std::size_t (*sent_size)(std::string_view painted));

// A few bytes for the terminal, made at run time.
struct Sequence {
    char bytes[32];
    std::size_t length;
};

inline std::string_view view(const Sequence& sequence) { return {sequence.bytes, sequence.length}; }

// The bytes that give the terminal its own colours back, at the end and before a stop: the
// rows below the cursor cleared in the terminal's colours, its own row left as it is painted
// (a row without text of the program's is cleared from its start), and the cursor then at the
// start of a fresh row, where whatever the shell writes is in its own colours. Without the
// panel's colours, only the line feed that ends a row with text in it.
Sequence leaving_for_good(bool painting, bool at_row_start);

// The bytes that take the panel up again after a stop: its colours, where it paints, and the
// cursor at the start of its row, from where paint_below paints the rows.
Sequence resuming_sequence(const Cursor& cursor);

// The bytes that go back to the start of the row rows_up above the cursor's, from where the
// screen since the prompt is drawn again in place once paint_below has painted the rows.
Sequence redrawing_sequence(int rows_up);

// The bytes that paint the rest of the cursor's row and every row below it in the panel's
// colours, the cursor left where it stands, when painting: an erase to the end of the screen;
// where the terminal fills no erased cell, the erase and then rows of spaces, height rows at
// most and as many as out holds. Returns how many bytes it wrote to out.
std::size_t paint_below(const Cursor& cursor, int height, std::span<char> out);

#endif  // PAIBAN_SRC_TERMINAL_H

// How a terminal is shown the program's texts: whether it takes UTF-8, whether it gets the
// program's colours, the black-on-white panel drawn across every row the program writes, and
// where in the bytes sent to it a character or a sequence ends. Pure: the host gathers the
// facts and writes the bytes.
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
};

// Returns whether the stream is a terminal that expects UTF-8: the locale's codeset says so,
// or the locale is C or POSIX (set or by default), which a terminal almost always is used
// with as UTF-8. When the user's locale could not be set (it is not installed, say), the
// locale names they set decide, as they would once it is installed.
bool terminal_speaks_utf8(const TerminalFacts& facts);

// Returns whether the stream is a terminal that is known and was not asked to go without
// colours (the common NO_COLOR convention: set and not empty).
bool terminal_takes_colours(const TerminalFacts& facts);

// ECMA-48 sequences: black on bright white, and an erase to the end of the row, which fills
// it with the current background.
inline constexpr std::string_view kColoursOn = "\033[30;107m";
inline constexpr std::string_view kEraseToEndOfRow = "\033[K";

// The terminal's own colours given back, and the program's put on again after a stop; each
// erases the rest of the row in the colours it sets, so that no row is left half painted.
inline constexpr std::string_view kColoursGivenBack = "\033[0m\033[K";
inline constexpr std::string_view kColoursPutBack = "\033[30;107m\033[K";

// Where the cursor stands while the panel is drawn.
struct Panel {
    int column;          // in the line, counted from 0: tabs stop at its multiples of 8
    int column_on_row;   // on the screen's row, which differs once the line has wrapped
    int width;           // the terminal's columns, or 0 when unknown: then nothing wraps
    bool row_unpainted;  // the cursor is at the start of a row that no erase has filled
    bool painting;       // the program's colours are on, and fresh rows are erased in them
};

// How much of its input one paint_panel took, and how many bytes it wrote.
struct Painted {
    std::size_t taken;
    std::size_t written;
};

// Copies bytes into out for the panel, as many whole characters as out has room for: a tab
// becomes spaces up to the next stop of eight columns (a GBK character is two columns wide).
// While painting, every row the cursor arrives at is erased to its end as soon as it is
// there: after a line feed, and after the first character of a row the line wrapped into.
Painted paint_panel(Panel& panel, std::string_view bytes, std::span<char> out);

// The terminal has echoed what the user typed: printable bytes moved the cursor on, and a
// line feed took it to the start of a fresh row, which is not painted yet.
void panel_after_echo(Panel& panel, std::span<const char> typed);

// Returns where the character or escape sequence that bytes[at] stands in ends (at itself
// when a character or a sequence starts there): the first point from at on at which the
// terminal can be given other bytes without cutting one in two. The bytes are UTF-8, or GBK.
std::size_t clean_end(std::string_view bytes, std::size_t at, bool utf8);

#endif  // PAIBAN_SRC_TERMINAL_H

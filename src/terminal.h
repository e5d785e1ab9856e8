// How a terminal is shown the program's texts: whether it takes UTF-8, whether it gets the
// program's colours, the black-on-white panel drawn across every row the program writes,
// the bytes that leave the panel and take it up again, what the screen holds since the prompt
// the program waits on, and where in the bytes sent a character or a sequence ends. Pure:
// the host gathers the facts and writes the bytes.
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

// Where the cursor stands while the panel is drawn. A row filled to its last column leaves
// the cursor waiting there (column_on_row is then the width or more) until the next
// character wraps; an erase then would take the character at the last column away.
struct Panel {
    int column;          // in the line, counted from 0: tabs stop at its multiples of 8
    int column_on_row;   // on the screen's row, which differs once the line has wrapped
    int width;           // the terminal's columns, or 0 when unknown: then nothing wraps
    bool row_unpainted;  // the cursor is at the start of a row that no erase has filled
    bool painting;       // the program's colours are on, and fresh rows are erased in them
    bool row_has_text;   // a character stands on the cursor's row (after a bare CR, say)
};

// Returns whether the cursor waits at the end of a full row.
inline bool waits_at_row_end(const Panel& panel)
{
    return panel.width > 0 && panel.column_on_row >= panel.width;
}

// How much of its input one paint_panel took, and how many bytes it wrote.
struct Painted {
    std::size_t taken;
    std::size_t written;
};

// The most bytes that one character of the input can become: a tab at the narrowest width,
// eight spaces each with an erase, after the row's own erase.
constexpr std::size_t kLongestPaintedCharacter = 3 + 8 * (2 + 3);

// Copies bytes into out for the panel, as many whole characters as out has room for (at
// least one when out has kLongestPaintedCharacter bytes): a tab becomes spaces up to the next
// stop of eight columns, a GBK character is two columns wide, and one that does not fit on
// the row goes whole to the next, as terminals wrap it. While painting, every row the
// cursor arrives at is erased to its end as soon as it is there: after a line feed, and
// after the first character of a row the line wrapped into, unless that character fills it.
Painted paint_panel(Panel& panel, std::string_view bytes, std::span<char> out);

// The terminal has echoed what the user typed: characters moved the cursor on, wrapping at
// the row's end, and a line feed took it to the start of a fresh row, which is not painted
// yet. utf8 says how the terminal encodes what is typed.
void panel_after_echo(Panel& panel, std::span<const char> typed, bool utf8);

// The terminal has shown bytes that paint_panel made (converted to UTF-8 where utf8 says so):
// moves the panel's cursor over them as the terminal moved its own, where the painter's panel
// has gone on ahead of what the terminal took.
void panel_after_shown(Panel& panel, std::string_view shown, bool utf8);

// A few bytes for the terminal, made at run time.
struct Sequence {
    char bytes[32];
    std::size_t length;
};

inline std::string_view view(const Sequence& sequence) { return {sequence.bytes, sequence.length}; }

enum class Leaving { for_a_stop, for_good };

// The bytes that give the terminal its own colours back where the panel stands: the rows
// below the cursor cleared in the terminal's colours and the cursor's row left as it is
// painted; for good, the cursor then at the start of a fresh row. Before a stop a cursor in
// the middle of a row is put back where it was; one that waits at a full row's end goes on
// to the next, for no erase may be made there. Without the panel's colours, only the line
// feed that ends a row for good.
Sequence leaving_sequence(const Panel& panel, Leaving how);

// The bytes that take the panel up again after a stop, at the start of the cursor's row: the
// colours and every row from the cursor down painted, when painting.
Sequence resuming_sequence(const Panel& panel);

// What the screen shows since the prompt the program waits on: the prompt, the messages
// written after it and what the terminal echoed of the answers, to be shown again after a
// stop. When it outgrows its room, the oldest rows after its first write (the prompt) go.
constexpr std::size_t kTranscriptCapacity = std::size_t{8} * 1024;

struct Transcript {
    char bytes[kTranscriptCapacity];
    std::size_t length;
    std::size_t head;  // the first write's bytes, which are kept
    bool has_head;
};

// Starts the transcript of a new prompt.
void begin_transcript(Transcript& transcript);

// Adds bytes the program wrote (GBK).
void add_output_to_transcript(Transcript& transcript, std::string_view bytes);

// Adds what the terminal echoed of typed bytes, as the panel can paint it again: printable
// ASCII, tabs and line feeds as they are, other control characters as ^X (as terminals echo
// them), and every other character as question marks as wide as it was.
void add_echo_to_transcript(Transcript& transcript, std::span<const char> typed, bool utf8);

inline std::string_view transcript_text(const Transcript& transcript)
{
    return {transcript.bytes, transcript.length};
}

// Returns where the character or escape sequence that bytes[at] stands in ends (at itself
// when a character or a sequence starts there): the first point from at on at which the
// terminal can be given other bytes without cutting one in two. The bytes are UTF-8, or GBK.
std::size_t clean_end(std::string_view bytes, std::size_t at, bool utf8);

// Returns the end of the first line end of painted bytes at or after at: its line feed and
// the erase that follows it while painting; or npos when there is none.
std::size_t line_end_from(std::string_view painted, std::size_t at);

// Returns the offset just after the count-th line feed of text, or text's size when it has
// fewer.
std::size_t after_line_feeds(std::string_view text, std::size_t count);

#endif  // PAIBAN_SRC_TERMINAL_H

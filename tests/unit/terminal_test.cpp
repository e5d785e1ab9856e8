// The terminal's rules: when it gets UTF-8, when colours, the panel's painting, and where in
// a painted piece a write was cut.
#include "terminal.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <string>

#include "gbk.h"
#include "memory_host.h"
#include "table.h"
#include "terminal_model.h"

namespace {

struct SettingsCase {
    const char* name;
    TerminalFacts facts;
    bool utf8;
    bool colours;
};

// The facts of a terminal whose locale was set (locale and codeset given) or could not be
// (both null), with the locale names the user set.
TerminalFacts facts(const char* locale, const char* codeset, const char* lc_all,
                    const char* lc_ctype, const char* lang, const char* term = "xterm",
                    const char* no_color = nullptr)
{
    return {true,    locale,  codeset, lc_all,  lc_ctype, lang,    term,   no_color, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

TerminalFacts not_a_terminal(TerminalFacts facts)
{
    facts.is_terminal = false;
    return facts;
}

const SettingsCase kSettingsCases[] = {
    {"utf8_locale", facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8"), true, true},
    // The C locale at a terminal, set or by default, is taken as UTF-8.
    {"c_locale", facts("C", "ANSI_X3.4-1968", nullptr, nullptr, "C"), true, true},
    {"posix_locale", facts("POSIX", "ANSI_X3.4-1968", nullptr, nullptr, "POSIX"), true, true},
    {"nothing_set", facts("C", "ANSI_X3.4-1968", nullptr, nullptr, nullptr), true, true},
    {"installed_gbk_locale", facts("zh_CN.GBK", "GBK", nullptr, nullptr, "zh_CN.GBK"), false,
     true},
    {"installed_latin1_locale",
     facts("en_US.ISO-8859-1", "ISO-8859-1", nullptr, nullptr, "en_US.ISO-8859-1"), false, true},
    // The locale could not be set (not installed): the names the user set decide.
    {"missing_utf8_lang", facts(nullptr, nullptr, nullptr, nullptr, "en_US.UTF-8"), true, true},
    {"missing_utf8_lowercase", facts(nullptr, nullptr, "zh_CN.utf8", nullptr, "C"), true, true},
    {"missing_gb18030", facts(nullptr, nullptr, nullptr, nullptr, "zh_CN.GB18030"), false, true},
    {"empty_lc_all", facts(nullptr, nullptr, "", nullptr, "zh_CN.GB18030"), false,
     true},
    {"first_non_empty_wins", facts(nullptr, nullptr, nullptr, "zh_CN.GBK", "en_US.UTF-8"), false,
     true},
    {"lc_all_before_lc_ctype", facts(nullptr, nullptr, "zh_CN.GBK", "en_US.UTF-8", "en_US.UTF-8"),
     false, true},
    {"nothing_named", facts(nullptr, nullptr, "", "", ""), true, true},
    {"term_unset", facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8", nullptr), true, false},
    {"term_empty", facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8", ""), true, false},
    {"term_dumb", facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8", "dumb"), true, false},
    {"no_color_set", facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8", "xterm", "1"), true,
     false},
    // By the convention an empty NO_COLOR asks for nothing.
    {"no_color_empty", facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8", "xterm", ""), true,
     true},
    {"not_a_terminal", not_a_terminal(facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8")),
     false, false},
};

class TerminalSettings : public testing::TestWithParam<SettingsCase> {};

// The settings decide the encoding and the colours.
TEST_P(TerminalSettings, Decide)
{
    const SettingsCase& c = GetParam();
    EXPECT_EQ(terminal_speaks_utf8(c.facts), c.utf8);
    EXPECT_EQ(terminal_takes_colours(c.facts), c.colours);
}

PAIBAN_INSTANTIATE_TABLE(Table, TerminalSettings, kSettingsCases);

// The way the rows get painted, by what the terminal says of itself, and what a resize does
// with its rows.
struct RowPaintCase {
    const char* name;
    const char* term;
    const char* variable;  // the one that is set, to "1", or null
    RowPaint rows;
    Rewrap rewrap;
};

const RowPaintCase kRowPaintCases[] = {
    {"screen_by_its_session", "xterm-256color", "sty",
     RowPaint::with_spaces, Rewrap::painted_cells},
    {"screen_by_its_name", "screen.xterm-256color", nullptr,
     RowPaint::with_spaces, Rewrap::painted_cells},
    {"tmux_calls_itself_screen", "screen-256color", "tmux", RowPaint::once_below, Rewrap::text},
    {"tmux", "tmux-256color", "tmux", RowPaint::once_below, Rewrap::text},
    {"kitty_by_its_name", "xterm-kitty", nullptr, RowPaint::every_row, Rewrap::keeps_rows},
    {"kitty_by_its_window", "xterm-256color", "kitty_window_id",
     RowPaint::every_row, Rewrap::keeps_rows},
    {"xterm", "xterm-256color", "xterm_version", RowPaint::once_below, Rewrap::keeps_rows},
    {"vte", "xterm-256color", "vte_version", RowPaint::once_below, Rewrap::painted_cells},
    {"konsole", "xterm-256color", "konsole_version", RowPaint::once_below, Rewrap::keeps_rows},
    {"alacritty_by_its_window", "xterm-256color", "alacritty_window_id",
     RowPaint::once_below, Rewrap::painted_cells},
    {"alacritty_by_its_name", "alacritty", nullptr, RowPaint::once_below, Rewrap::painted_cells},
    {"mlterm", "xterm", "mlterm", RowPaint::once_below, Rewrap::keeps_rows},
    {"rxvt_unicode", "rxvt-unicode-256color", nullptr, RowPaint::once_below, Rewrap::keeps_rows},
    {"st", "st-256color", nullptr, RowPaint::once_below, Rewrap::keeps_rows},
    // An xterm-like name alone says nothing of which terminal it is.
    {"unknown", "xterm-256color", nullptr, RowPaint::every_row, Rewrap::keeps_rows},
    {"no_term", nullptr, nullptr, RowPaint::every_row, Rewrap::keeps_rows},
};

class TerminalRows : public testing::TestWithParam<RowPaintCase> {};

TEST_P(TerminalRows, ArePaintedAsTheTerminalFillsThem)
{
    const RowPaintCase& c = GetParam();
    TerminalFacts terminal = facts("C.UTF-8", "UTF-8", nullptr, nullptr, "C.UTF-8", c.term);
    const std::string_view variable = c.variable != nullptr ? c.variable : "";
    for (auto [name, field] :
         {std::pair{"sty", &TerminalFacts::sty}, std::pair{"tmux", &TerminalFacts::tmux},
          std::pair{"xterm_version", &TerminalFacts::xterm_version},
          std::pair{"vte_version", &TerminalFacts::vte_version},
          std::pair{"konsole_version", &TerminalFacts::konsole_version},
          std::pair{"kitty_window_id", &TerminalFacts::kitty_window_id},
          std::pair{"alacritty_window_id", &TerminalFacts::alacritty_window_id},
          std::pair{"mlterm", &TerminalFacts::mlterm}})
        if (variable == name) terminal.*field = "1";
    EXPECT_EQ(terminal_row_paint(terminal), c.rows);
    EXPECT_EQ(terminal_rewrap(terminal), c.rewrap);
}

PAIBAN_INSTANTIATE_TABLE(Table, TerminalRows, kRowPaintCases);

std::string paint(Cursor& cursor, const std::string& bytes)
{
    std::string out((bytes.size() + 1) * kLongestCharacterOfSpaces, '\0');
    const Painted painted = paint_piece(cursor, bytes, out);
    EXPECT_EQ(painted.taken, bytes.size());
    out.resize(painted.written);
    return out;
}

const std::string kErase = "\033[K";

// A cursor at the start of a row that nothing has painted, width columns wide (0: unknown).
Cursor fresh_cursor(int width = 0, bool painting = true, RowPaint rows = RowPaint::every_row)
{
    return {0, 0, width, true, painting, false, 0, rows, false};
}

TEST(PaintPanel, ExpandsTabsCountingGbkCharactersTwice)
{
    Cursor cursor = fresh_cursor();
    // '#', two tabs, two GBK characters (four columns), a tab, '#'
    EXPECT_EQ(paint(cursor, "#\t\t\xcc\xd8\xb1\xf0\t#"),
              kErase + "#               \xcc\xd8\xb1\xf0    #");
    EXPECT_EQ(cursor.column, 25);
}

TEST(PaintPanel, ErasesEveryRowAsSoonAsTheCursorIsThere)
{
    Cursor cursor = fresh_cursor();
    EXPECT_EQ(paint(cursor, "ab\n: "), kErase + "ab\n" + kErase + ": ");
    EXPECT_EQ(paint(cursor, "x\t"), "x     ");  // from column 3 to the stop at 8
    EXPECT_EQ(paint(cursor, "\n\n"), "\n" + kErase + "\n" + kErase);
}

TEST(PaintPanel, PaintsTheRowsThatALineWrapsInto)
{
    Cursor cursor = fresh_cursor(10);
    EXPECT_EQ(paint(cursor, "abcdefghijkl\n"), kErase + "abcdefghij" + "k" + kErase + "l\n" + kErase);
    // A GBK character that does not fit goes whole to the next row, by a line feed and with
    // its row painted before it; a tab's spaces by the terminal's wrap.
    cursor = fresh_cursor(5);
    EXPECT_EQ(paint(cursor, "abcd\xcc\xd8"), kErase + "abcd\n" + kErase + "\xcc\xd8");
    EXPECT_EQ(cursor.column_on_row, 2);
    cursor = fresh_cursor(10);
    EXPECT_EQ(paint(cursor, "abcdefgh\tX"), kErase + "abcdefgh  " + " " + kErase + "     X");
    EXPECT_EQ(cursor.column, 17);
    EXPECT_EQ(cursor.column_on_row, 7);
}

TEST(PaintPanel, WithoutColoursErasesNothing)
{
    // A tab stays a tab: the terminal's own stops, on the row, take it.
    Cursor cursor = fresh_cursor(4, false);
    EXPECT_EQ(paint(cursor, "a\n\tb"), "a\n\tb");
}

TEST(PaintPanel, FillsOnlyItsRoomAndNeverCutsACharacter)
{
    // An erase and '#' (4 bytes), then a tab at column 1 (7 spaces), then a GBK character.
    const std::string text = "#\t\xcc\xd8";
    for (std::size_t room = 0; room <= 14; ++room) {
        Cursor cursor = fresh_cursor();
        std::string out(room, '\0');
        const Painted painted = paint_piece(cursor, text, out);
        const std::size_t expected_taken = room >= 13 ? 4 : room >= 11 ? 2 : room >= 4 ? 1 : 0;
        EXPECT_EQ(painted.taken, expected_taken) << room << " bytes of room";
        EXPECT_LE(painted.written, room);
    }
}

TEST(PaintPanel, APieceThatDoesNotAllFitEndsAfterItsLastLineEnd)
{
    // "ab\n" and "cd\n" fit in 16 bytes with their erases, "ef" as well: the piece ends
    // after the second line end, with the cursor at the start of the row after it.
    Cursor cursor = fresh_cursor(10);
    std::string out(16, '\0');
    const Painted piece = paint_piece(cursor, "ab\ncd\nefghij", out);
    EXPECT_EQ(piece.taken, 6U);
    EXPECT_EQ(out.substr(0, piece.written), kErase + "ab\n" + kErase + "cd\n" + kErase);
    EXPECT_TRUE(at_row_start(cursor));
    EXPECT_FALSE(cursor.row_unpainted);
    // A line longer than the room: as many whole characters as fit.
    cursor = fresh_cursor(10);
    const Painted part = paint_piece(cursor, "abcdefghijklmnopqrstuvwxyz\n", out);
    EXPECT_EQ(part.taken, 10U);  // the erase and ten characters; the next wraps with an erase
    EXPECT_EQ(part.written, 13U);
    EXPECT_TRUE(waits_at_row_end(cursor));
}

TEST(PaintPanel, GivesTheSameBytesWhereverTheInputIsCut)
{
    const std::string text = "#\t\t\xc7\xeb\xd5\xd4\t#\n\t: 3 \n ";
    Cursor whole = fresh_cursor(12);
    const std::string expected = paint(whole, text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        if (whole_gbk_prefix(text, cut) != cut) continue;  // sinks never cut inside a character
        Cursor cursor = fresh_cursor(12);
        std::string painted = paint(cursor, text.substr(0, cut));
        painted += paint(cursor, text.substr(cut));
        EXPECT_EQ(painted, expected) << "cut at " << cut;
    }
}

TEST(RowsAboveCursor, AreTheLineFeedsAndTheRowsALongLineWrapsInto)
{
    // Where the terminal keeps its rows on a resize.
    EXPECT_EQ(rows_above_cursor("", 10, 10, Rewrap::keeps_rows), 0);
    EXPECT_EQ(rows_above_cursor("prompt\n: 5\n6\n", 80, 60, Rewrap::keeps_rows), 3);
    // Ten columns, then a GBK character that does not fit on a row of eleven, a tab at
    // the narrowest width.
    EXPECT_EQ(rows_above_cursor("abcdefghij\xb3\xc2\n", 11, 11, Rewrap::keeps_rows), 2);
    EXPECT_EQ(rows_above_cursor("#\t", 2, 2, Rewrap::keeps_rows), 3);
    // Waiting at the row's end.
    EXPECT_EQ(rows_above_cursor("abcdefghij", 10, 10, Rewrap::keeps_rows), 0);
}

TEST(RowsAboveCursor, WhereTheTerminalWrapsItsPaintedRowsAgain)
{
    // Each row painted 80 wide takes two rows at 60 and one at 120; the cursor's row is cut
    // where the cursor stands.
    EXPECT_EQ(rows_above_cursor("prompt\n: 5\n6\n", 80, 60, Rewrap::painted_cells), 6);
    EXPECT_EQ(rows_above_cursor("prompt\n: 5\n6\n", 80, 120, Rewrap::painted_cells), 3);
    EXPECT_EQ(rows_above_cursor(std::string(70, 'x'), 80, 60, Rewrap::painted_cells), 1);
    // A line that wrapped into two rows at 40 is 80 cells, one row at 80.
    EXPECT_EQ(rows_above_cursor(std::string(50, 'x') + "\n", 40, 80, Rewrap::painted_cells), 1);
}

TEST(RowsAboveCursor, WhereTheTerminalWrapsItsTextAgain)
{
    // A prompt of 23 columns painted at 80 is two rows at 20; a line that wrapped at 20 is one
    // row again at 80.
    EXPECT_EQ(rows_above_cursor(std::string(23, 'x') + "\n: 3\n", 80, 20, Rewrap::text), 3);
    EXPECT_EQ(rows_above_cursor(std::string(40, 'x') + "\n", 20, 80, Rewrap::text), 1);
    EXPECT_EQ(rows_above_cursor("prompt\n: 5\n6\n", 80, 60, Rewrap::text), 3);
    // Eleven GBK characters at 20 columns: the eleventh went to the next row by the
    // program's own line feed, which no terminal joins again; 22 narrow ones it wrapped itself.
    std::string wide;
    for (int i = 0; i < 11; ++i) wide += "\xb3\xc2";
    EXPECT_EQ(rows_above_cursor(wide, 20, 80, Rewrap::text), 1);
    EXPECT_EQ(rows_above_cursor(std::string(22, 'x'), 20, 80, Rewrap::text), 0);
}

struct ResizeCase {
    const char* name;
    int old_width;
    int column;  // on the row; the old width itself while the cursor waits at a full row's end
    int width;
    bool painted_at_once;
    int column_after;
};

const ResizeCase kResizeCases[] = {
    {"widened_in_the_middle_of_a_row", 20, 5, 30, true, 5},
    {"narrowed_with_room_left", 20, 5, 10, true, 5},
    // The cursor may stand on the last character of the row it filled: an erase there would
    // take that character away, so the row is painted after the next one.
    {"widened_while_waiting_at_a_full_row", 20, 20, 30, false, 20},
    {"narrowed_to_where_the_cursor_stands", 20, 10, 10, false, 10},
    {"narrowed_past_the_cursor", 20, 15, 10, false, 10},
    {"from_an_unknown_width", 0, 5, 30, false, 5},
};

class CursorResized : public testing::TestWithParam<ResizeCase> {};

// Where the cursor's row is painted to its new end: at once, or after the next character.
TEST_P(CursorResized, PaintsTheRowAtOnceUnlessTheCursorMayStandOnItsLastCharacter)
{
    const ResizeCase& c = GetParam();
    for (const RowPaint rows : {RowPaint::every_row, RowPaint::once_below, RowPaint::with_spaces}) {
        Cursor cursor = fresh_cursor(c.old_width, true, rows);
        cursor.row_unpainted = false;
        cursor.row_has_text = true;
        cursor.column = cursor.column_on_row = c.column;
        EXPECT_EQ(cursor_resized(cursor, c.width), c.painted_at_once);
        EXPECT_EQ(cursor.width, c.width);
        EXPECT_EQ(cursor.column_on_row, c.column_after);
        // Where the rows below were painted once, they wait too; else the cursor's row alone.
        EXPECT_EQ(cursor.below_unpainted, rows == RowPaint::once_below);
        EXPECT_EQ(cursor.row_unpainted, rows != RowPaint::once_below);
    }
}

PAIBAN_INSTANTIATE_TABLE(Table, CursorResized, kResizeCases);

TEST(CursorAfterEcho, FollowsTheTypedCharactersAndTheLineEnd)
{
    Cursor cursor = fresh_cursor();
    cursor.row_unpainted = false;
    cursor.column = cursor.column_on_row = 2;  // after ": "
    cursor_after_echo(cursor, std::string_view("1 2"), false);
    EXPECT_EQ(cursor.column_on_row, 5);  // the space counts too
    EXPECT_FALSE(cursor.row_unpainted);
    cursor_after_echo(cursor, std::string_view("3\n"), false);
    EXPECT_EQ(cursor.column, 0);
    EXPECT_EQ(cursor.column_on_row, 0);
    EXPECT_TRUE(cursor.row_unpainted);
}

TEST(CursorAfterEcho, WrapsAsTheTerminalDoesAndCountsWhatItShowsForAKey)
{
    Cursor cursor = fresh_cursor(4);
    cursor.column = cursor.column_on_row = 3;
    cursor_after_echo(cursor, std::string_view("\xe9\x99\x88"), true);  // one CJK character, two columns
    EXPECT_EQ(cursor.column_on_row, 2);  // it did not fit, and wrapped whole
    cursor_after_echo(cursor, std::string_view("\x01"), true);  // shown as ^A
    EXPECT_EQ(cursor.column_on_row, 4);
    cursor_after_echo(cursor, std::string_view("\t"), true);  // a tab at the row's end goes nowhere
    EXPECT_EQ(cursor.column_on_row, 4);
}

TEST(PaintPanel, AtOneToThreeColumnsATabWrapsAndEveryRowIsErasedOnce)
{
    // Column 1 to the stop at 8: seven spaces over rows of the width.
    const struct {
        int width;
        std::string expected;
    } cases[] = {
        {1, kErase + "#" + " " + " " + " " + " " + " " + " " + " " + "x"},
        // A space that wraps and leaves room on its row erases the row after it.
        {2, kErase + "#" + " " + " " + kErase + " " + " " + kErase + " " + " " + kErase + " " +
                "x" + kErase},
        {3, kErase + "#" + "  " + " " + kErase + "  " + " " + kErase + " " + "x"},
    };
    for (const auto& c : cases) {
        Cursor cursor = fresh_cursor(c.width);
        EXPECT_EQ(paint(cursor, "#\tx"), c.expected) << c.width << " columns";
    }
}

// Random text of the characters that matter to the painter: ASCII, tabs, line feeds, bare
// carriage returns, GBK characters, and bytes that are no GBK (a lone lead byte at the end).
// Where rows are painted with spaces, a carriage return is the painter's own (the program's
// texts have none), so that it tells where a row's spaces end: the text then has none.
std::string random_text(std::mt19937& random, bool bare_returns = true)
{
    static const char* const kPieces[] = {"a", "#", "\t", "\n", "\xb3\xc2", "\xcc\xd8", "\x80",
                                          "\xff\x41", " ", "\r"};
    std::string text;
    const int pieces = static_cast<int>(random() % 40);
    const std::size_t kinds = std::size(kPieces) - (bare_returns ? 0 : 1);
    for (int i = 0; i < pieces; ++i) text += kPieces[random() % kinds];
    if (random() % 8 == 0) text += "\xb3";
    return text;
}

// The kind of terminal each way of painting the rows is for.
ModelKind kind_for(RowPaint rows)
{
    return rows == RowPaint::once_below  ? ModelKind::fills_all
           : rows == RowPaint::every_row ? ModelKind::fills_erased
                                         : ModelKind::fills_nothing;
}

// The panel taken up at the start of a row, three rows high, as the host takes it up.
Cursor start_panel(TerminalModel& model, int width, RowPaint rows)
{
    Cursor cursor = fresh_cursor(width, true, rows);
    std::string start(kColoursOn);
    char below[4096];
    start.append(below, paint_below(cursor, 3, below));
    feed(model, start);
    cursor.row_unpainted = rows == RowPaint::every_row;
    return cursor;
}

// Paints text in the smallest room that must always take a character, as a terminal of
// the width shows it; every invariant of the cursor is checked on the way.
void check_painted_at_width(const std::string& text, int width, std::mt19937& random,
                            RowPaint rows = RowPaint::every_row)
{
    TerminalModel model = make_terminal_model(width, kind_for(rows));
    Cursor cursor = start_panel(model, width, rows);
    const std::size_t room_size =
        rows == RowPaint::with_spaces ? kLongestCharacterOfSpaces : kLongestPaintedCharacter;
    std::string shown;
    std::string_view rest = text;
    while (!rest.empty()) {
        // Cut where the program's output is cut: after a whole character (the first, at least).
        const std::size_t cut = std::min<std::size_t>(rest.size(), 1 + random() % 9);
        const std::size_t whole = whole_gbk_prefix(rest, cut);
        std::string_view piece = rest.substr(0, whole > 0 ? whole : whole_gbk_prefix(rest, 2));
        while (!piece.empty()) {
            char room[kLongestCharacterOfSpaces];
            const Painted painted = paint_piece(cursor, piece, std::span<char>(room, room_size));
            ASSERT_GT(painted.taken, 0U) << "no progress at width " << width;
            ASSERT_LE(painted.written, room_size);
            feed(model, {room, painted.written});
            shown.append(room, painted.written);
            piece.remove_prefix(painted.taken);
            rest.remove_prefix(painted.taken);
        }
        ASSERT_EQ(model.column, std::min(cursor.column_on_row, width)) << escaped(text);
    }
    EXPECT_FALSE(model.erased_a_character) << escaped(text);
    if (width >= 2) {
        EXPECT_EQ(unpainted_rows(model), "") << width << ": " << escaped(text);
    }
    const int row = model.row;
    feed(model, view(leaving_for_good(cursor.painting, at_row_start(cursor))));
    EXPECT_FALSE(model.erased_a_character) << escaped(text);
    EXPECT_EQ(model.column, 0);
    EXPECT_FALSE(model.painting);
    for (const ModelCell& c : model.rows[static_cast<std::size_t>(model.row)]) EXPECT_FALSE(c.painted);
    const bool on_a_fresh_row = cursor.column_on_row == 0 && !cursor.row_has_text;
    if (width >= 2 && !(on_a_fresh_row && row == 0)) {
        EXPECT_EQ(unpainted_rows(model, on_a_fresh_row ? row - 1 : row), "")
            << "the last row: " << escaped(text);
    }
}

// Each way of painting the rows, in the kind of terminal it is for: every row erased where
// rows that scroll in are not filled (kitty), rows painted once below where they are (xterm),
// rows of spaces where nothing is (GNU screen).
TEST(PaintPanel, AtEveryWidthEveryRowIsPaintedAndNoEraseTakesACharacter)
{
    std::mt19937 random(20261224);
    for (const RowPaint rows : {RowPaint::every_row, RowPaint::once_below, RowPaint::with_spaces})
        for (int width = 1; width <= 12; ++width)
            for (int round = 0; round < 400; ++round) {
                const std::string text = random_text(random, rows != RowPaint::with_spaces);
                check_painted_at_width(text, width, random, rows);
                if (HasFatalFailure() || HasNonfatalFailure()) {
                    ADD_FAILURE() << "rows painted as " << static_cast<int>(rows);
                    return;
                }
            }
}

// The bytes a painted character is sent as where a GBK character of two bytes becomes three,
// as in UTF-8.
std::size_t three_for_a_gbk_character(std::string_view painted)
{
    std::size_t size = 0;
    for (std::size_t at = 0; at < painted.size(); ++at) {
        const bool pair = static_cast<unsigned char>(painted[at]) >= 0x81 && at + 1 < painted.size();
        size += pair ? 3 : 1;
        at += pair ? 1 : 0;
    }
    return size;
}

std::size_t as_painted(std::string_view painted) { return painted.size(); }

// The same where each line feed is sent as CR LF, as the program makes them where the
// terminal's own output processing is off: a cut between the CR and the LF is inside a
// character.
std::size_t with_cr_lf(std::string_view painted)
{
    std::size_t line_feeds = 0;
    for (const char c : painted) line_feeds += c == '\n' ? 1 : 0;
    return three_for_a_gbk_character(painted) + line_feeds;
}

bool same_cursor(const Cursor& a, const Cursor& b)
{
    return a.column == b.column && a.column_on_row == b.column_on_row && a.width == b.width &&
           a.row_unpainted == b.row_unpainted && a.painting == b.painting &&
           a.row_has_text == b.row_has_text && a.row == b.row && a.rows == b.rows &&
           a.below_unpainted == b.below_unpainted;
}

// Where a write is cut, anywhere in a piece: the points found lie on each side of the cut, and
// from either one the rest of the text painted from its cursor is the rest of the piece's
// bytes, to the same cursor at its end; so a stop can go on from there as if never cut.
TEST(CutPiece, FindsTheCharactersOnEachSideOfTheCutAndTheCursorAtThem)
{
    std::mt19937 random(20270104);
    for (const RowPaint rows : {RowPaint::every_row, RowPaint::once_below, RowPaint::with_spaces})
        for (int width = 1; width <= 12; ++width)
            for (int round = 0; round < 60; ++round) {
                const std::string text = random_text(random, rows != RowPaint::with_spaces);
                const Cursor start = fresh_cursor(width, round % 4 != 0, rows);
                Cursor end = start;
                const std::string whole = paint(end, text);
                const auto sent_size = round % 3 == 0   ? as_painted
                                       : round % 3 == 1 ? three_for_a_gbk_character
                                                        : with_cr_lf;
                const std::size_t total = sent_size(whole);
                for (std::size_t sent = 0; sent <= total; ++sent) {
                    const PieceCut cut = cut_piece(start, text, sent, sent_size);
                    ASSERT_LE(cut.before.sent, sent) << escaped(text);
                    ASSERT_GE(cut.after.sent, sent) << escaped(text);
                    for (const PiecePoint& point : {cut.before, cut.after}) {
                        Cursor from = point.cursor;
                        const std::string rest = paint(from, text.substr(point.taken));
                        ASSERT_EQ(sent_size(rest), total - point.sent) << escaped(text) << " at " << sent;
                        ASSERT_TRUE(same_cursor(from, end)) << escaped(text) << " at " << sent;
                    }
                    if (sent_size == as_painted) {
                        Cursor from = cut.before.cursor;
                        ASSERT_EQ(paint(from, text.substr(cut.before.taken)),
                                  whole.substr(cut.before.sent)) << escaped(text) << " at " << sent;
                    }
                }
            }
}

}  // namespace

#include "terminal.h"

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

bool is_c_locale(const char* name)
{
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// One character of the input as the panel shows it: an erase first on a row not painted
// yet, a tab as spaces, a line feed followed by the next row's erase, and an erase after the
// first character of a row that the line wrapped into.
struct Unit {
    char bytes[3 + 8 + 3];
    std::size_t length;
    std::size_t taken;  // input bytes: 2 for a GBK character, else 1
};

void put(Unit& unit, std::string_view piece)
{
    std::memcpy(unit.bytes + unit.length, piece.data(), piece.size());
    unit.length += piece.size();
}

// Puts a character of cells columns. One that does not fit on the row is written at the
// start of the next, where the terminal wraps it.
void put_cells(Unit& unit, Panel& panel, std::string_view character, int cells)
{
    const bool wraps = panel.width > 0 && panel.column_on_row + cells > panel.width;
    if (wraps) panel.column_on_row = 0;
    put(unit, character);
    panel.column += cells;
    panel.column_on_row += cells;
    if (wraps && panel.painting) put(unit, kEraseToEndOfRow);
}

// Paints the character at bytes[at] and moves the panel past it.
Unit paint_unit(Panel& panel, std::string_view bytes, std::size_t at)
{
    Unit unit = {{}, 0, 1};
    const char c = bytes[at];
    if (panel.row_unpainted && panel.painting) put(unit, kEraseToEndOfRow);
    panel.row_unpainted = false;
    if (c == '\t') {
        for (int spaces = 8 - panel.column % 8; spaces > 0; --spaces) put_cells(unit, panel, " ", 1);
    } else if (c == '\n') {
        put(unit, "\n");
        if (panel.painting) put(unit, kEraseToEndOfRow);
        panel.column = panel.column_on_row = 0;
    } else if (c == '\r') {
        put(unit, "\r");
        panel.column = panel.column_on_row = 0;
    } else if (static_cast<unsigned char>(c) >= 0x81 && at + 1 < bytes.size()) {
        put_cells(unit, panel, bytes.substr(at, 2), 2);  // a GBK character: two bytes, two columns
        unit.taken = 2;
    } else {
        put_cells(unit, panel, std::string_view(&c, 1), 1);
    }
    return unit;
}

// Returns how many bytes the character or sequence that starts at bytes[at] has.
std::size_t unit_length(std::string_view bytes, std::size_t at, bool utf8)
{
    const auto c = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    if (c == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        // A control sequence: parameters and intermediates up to its final byte.
        std::size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3f) ++end;
        length = end + 1 - at;
    } else if (utf8 && c != 0x1b) {
        length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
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

Painted paint_panel(Panel& panel, std::string_view bytes, std::span<char> out)
{
    Painted painted = {0, 0};
    while (painted.taken < bytes.size()) {
        Panel after = panel;
        const Unit unit = paint_unit(after, bytes, painted.taken);
        if (painted.written + unit.length > out.size()) break;
        std::memcpy(out.data() + painted.written, unit.bytes, unit.length);
        painted.written += unit.length;
        painted.taken += unit.taken;
        panel = after;
    }
    return painted;
}

void panel_after_echo(Panel& panel, std::span<const char> typed)
{
    for (char c : typed) {
        if (c == '\n') {
            panel.column = panel.column_on_row = 0;
            panel.row_unpainted = true;
        } else if (c == '\r') {
            panel.column = panel.column_on_row = 0;
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            ++panel.column;
            ++panel.column_on_row;
        }
    }
}

std::size_t clean_end(std::string_view bytes, std::size_t at, bool utf8)
{
    std::size_t end = 0;
    while (end < at) end += unit_length(bytes, end, utf8);
    return end;
}

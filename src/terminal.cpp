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

}  // namespace

bool terminal_speaks_utf8(const TerminalFacts& facts)
{
    if (!facts.is_terminal) return false;
    if (facts.codeset != nullptr) return names_utf8(facts.codeset);
    for (const char* name : {facts.lc_all, facts.lc_ctype, facts.lang})
        if (is_set(name)) return names_utf8(name);
    return false;
}

bool terminal_takes_colours(const TerminalFacts& facts)
{
    return facts.is_terminal && is_set(facts.term) && std::strcmp(facts.term, "dumb") != 0 &&
           !is_set(facts.no_color);
}

std::size_t paint_panel(Panel& panel, std::string_view bytes, std::span<char> out)
{
    std::size_t written = 0;
    auto put = [&](std::string_view piece) {
        std::memcpy(out.data() + written, piece.data(), piece.size());
        written += piece.size();
    };
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (panel.row_unpainted) {
            put(kEraseToEndOfRow);
            panel.row_unpainted = false;
        }
        if (c == '\t') {
            const int spaces = 8 - panel.column % 8;
            put(std::string_view("        ", static_cast<std::size_t>(spaces)));
            panel.column += spaces;
        } else if (c == '\n') {
            put("\n");
            put(kEraseToEndOfRow);
            panel.column = 0;
        } else if (c == '\r') {
            put("\r");
            panel.column = 0;
        } else if (static_cast<unsigned char>(c) >= 0x81 && at + 1 < bytes.size()) {
            put(bytes.substr(at, 2));  // a GBK character: two bytes, two columns
            ++at;
            panel.column += 2;
        } else {
            put(std::string_view(&c, 1));
            ++panel.column;
        }
    }
    return written;
}

void panel_after_input(Panel& panel)
{
    panel.column = 0;
    panel.row_unpainted = true;
}

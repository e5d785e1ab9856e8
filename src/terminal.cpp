#include "terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gbk.h"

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

// Puts a character of cells columns. One that does not fit on the row is written at the
// start of the next, where the terminal wraps it; a row it wraps into is erased after it,
// unless it fills the row and the cursor waits at its end.
void put_cells(Writer& writer, Panel& panel, std::string_view character, int cells)
{
    const bool wraps =
        panel.width > 0 && panel.column_on_row > 0 && panel.column_on_row + cells > panel.width;
    if (wraps) panel.column_on_row = 0;
    put(writer, character);
    panel.row_has_text = true;
    panel.column += cells;
    panel.column_on_row += cells;
    if (wraps && panel.painting && !waits_at_row_end(panel)) put(writer, kEraseToEndOfRow);
}

// A tab that the terminal itself moves the cursor for: to the next stop of eight columns on the
// row, and at the row's end no further, for a tab never wraps.
void tab_on_row(Panel& panel)
{
    int stop = (panel.column_on_row / 8 + 1) * 8;
    if (panel.width > 0) stop = std::max(panel.column_on_row, std::min(stop, panel.width - 1));
    panel.column += stop - panel.column_on_row;
    panel.column_on_row = stop;
}

// Paints the character at bytes[at] and moves the panel past it; returns the bytes it took.
std::size_t paint_character(Writer& writer, Panel& panel, std::string_view bytes, std::size_t at)
{
    const char c = bytes[at];
    if (panel.row_unpainted && panel.painting) put(writer, kEraseToEndOfRow);
    panel.row_unpainted = false;
    if (c == '\t' && !panel.painting) {
        put(writer, "\t");  // without colours the terminal's own tab stops do
        tab_on_row(panel);
        panel.row_has_text = true;
    } else if (c == '\t') {
        for (int spaces = 8 - panel.column % 8; spaces > 0; --spaces)
            put_cells(writer, panel, " ", 1);
    } else if (c == '\n') {
        put(writer, "\n");
        if (panel.painting) put(writer, kEraseToEndOfRow);
        panel.column = panel.column_on_row = 0;
        panel.row_has_text = false;
    } else if (c == '\r') {
        put(writer, "\r");
        panel.column = panel.column_on_row = 0;
    } else if (static_cast<unsigned char>(c) >= 0x81 && at + 1 < bytes.size()) {
        // A GBK character: two bytes, two columns.
        put_cells(writer, panel, std::string_view(bytes.data() + at, 2), 2);
        return 2;
    } else if (static_cast<unsigned char>(c) >= 0x81) {
        // A lead byte with nothing after it: no character, and shown as one that is not.
        put_cells(writer, panel, "?", 1);
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        put(writer, std::string_view(&c, 1));  // a control character takes no column
    } else {
        put_cells(writer, panel, std::string_view(&c, 1), 1);
    }
    return 1;
}

// Moves the cursor on by the cells of a character, wrapping as the terminal does.
void move_by_cells(Panel& panel, int cells)
{
    panel.row_has_text = panel.row_has_text || cells > 0;
    if (panel.width > 0 && panel.column_on_row > 0 && panel.column_on_row + cells > panel.width)
        panel.column_on_row = 0;
    panel.column += cells;
    panel.column_on_row += cells;
}

// Returns the columns that the terminal's echo of byte c takes: 2 for a control character
// shown as ^X; for UTF-8, a character's columns at its first byte (2 for those from U+0800
// on, which take in every CJK character) and none at the others.
int echoed_cells(unsigned char c, bool utf8)
{
    if (c < 0x20 || c == 0x7f) return 2;
    if (c < 0x80 || !utf8) return 1;
    return c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
}

void add_to(Transcript& transcript, std::string_view bytes);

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

// Adds bytes to the transcript; where they do not fit, the oldest whole rows after its head
// make room, or where a row is longer than the room, the oldest whole characters.
void add_to(Transcript& transcript, std::string_view bytes)
{
    const std::size_t room = kTranscriptCapacity - transcript.head;
    if (bytes.size() > room) {
        // Only the newest row or rows fit: the cut is found from the end, as a report's
        // large writes go by, at a line feed, which no GBK character holds; only a row
        // longer than the room is read from its start for a character's end.
        const std::size_t skip = bytes.size() - room;
        const std::size_t row_end = bytes.find('\n', skip);
        bytes.remove_prefix(row_end != std::string_view::npos ? row_end + 1
                                                              : whole_gbk_prefix(bytes, skip + 1));
        transcript.length = transcript.head;
    }
    if (transcript.length + bytes.size() > kTranscriptCapacity) {
        const std::string_view rest(transcript.bytes + transcript.head,
                                    transcript.length - transcript.head);
        const std::size_t need = transcript.length + bytes.size() - kTranscriptCapacity;
        std::size_t cut = whole_gbk_prefix(rest, need + 1);
        if (const std::size_t row_end = rest.find('\n', cut); row_end != std::string_view::npos &&
            rest.size() - (row_end + 1) + bytes.size() <= room)
            cut = row_end + 1;
        std::memmove(transcript.bytes + transcript.head, rest.data() + cut, rest.size() - cut);
        transcript.length -= cut;
    }
    std::memcpy(transcript.bytes + transcript.length, bytes.data(), bytes.size());
    transcript.length += bytes.size();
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
    Writer writer = {out, 0, false};
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        Panel after = panel;
        const std::size_t before = writer.length;
        const std::size_t character = paint_character(writer, after, bytes, taken);
        if (writer.full) {
            writer.length = before;
            break;
        }
        panel = after;
        taken += character;
    }
    return {taken, writer.length};
}

void panel_after_echo(Panel& panel, std::span<const char> typed, bool utf8)
{
    for (const char c : typed) {
        if (c == '\n') {
            panel.column = panel.column_on_row = 0;
            panel.row_unpainted = true;
            panel.row_has_text = false;
        } else if (c == '\r') {
            panel.column = panel.column_on_row = 0;
        } else if (c == '\t') {
            tab_on_row(panel);
            panel.row_has_text = true;
        } else {
            move_by_cells(panel, echoed_cells(static_cast<unsigned char>(c), utf8));
        }
    }
}

void panel_after_shown(Panel& panel, std::string_view shown, bool utf8)
{
    std::size_t at = 0;
    while (at < shown.size()) {
        const auto c = static_cast<unsigned char>(shown[at]);
        const std::size_t length = unit_length(shown, at, utf8);
        if (c == '\n') {
            panel.column = panel.column_on_row = 0;
            panel.row_has_text = false;
        } else if (c == '\r') {
            panel.column = panel.column_on_row = 0;
        } else if (c == '\t') {
            tab_on_row(panel);
            panel.row_has_text = true;
        } else if (c >= 0x20 && c != 0x7f) {
            // Every character of more than one byte was a GBK character, two columns wide.
            move_by_cells(panel, length > 1 ? 2 : 1);
        }
        at += length;
    }
}

Sequence leaving_sequence(const Panel& panel, Leaving how)
{
    Sequence sequence = {};
    Writer writer = {sequence.bytes, 0, false};
    const bool fresh_row = panel.column_on_row == 0 && !panel.row_has_text;
    if (!panel.painting) {
        if (how == Leaving::for_good && !fresh_row) put(writer, "\n");
    } else if (fresh_row) {
        put(writer, kColoursOff);
        put(writer, kEraseToEndOfScreen);
    } else {
        put(writer, kColoursOff);
        put(writer, "\n");
        put(writer, kEraseToEndOfScreen);
        if (how == Leaving::for_a_stop && !waits_at_row_end(panel)) {
            // Up again, and to the column the cursor stood in.
            char back[16];
            const int length = std::snprintf(back, sizeof back, "\033[A\033[%dG",
                                             panel.column_on_row + 1);
            if (length > 0) put(writer, std::string_view(back, static_cast<std::size_t>(length)));
        }
    }
    sequence.length = writer.length;
    return sequence;
}

Sequence resuming_sequence(const Panel& panel)
{
    Sequence sequence = {};
    Writer writer = {sequence.bytes, 0, false};
    if (panel.painting) put(writer, kColoursOn);
    put(writer, "\r");
    if (panel.painting) put(writer, kEraseToEndOfScreen);
    sequence.length = writer.length;
    return sequence;
}

void begin_transcript(Transcript& transcript)
{
    transcript.length = 0;
    transcript.head = 0;
    transcript.has_head = false;
}

void add_output_to_transcript(Transcript& transcript, std::string_view bytes)
{
    if (bytes.empty()) return;
    add_to(transcript, bytes);
    if (!transcript.has_head) {
        // The prompt is kept, but never so much that nothing else has room.
        transcript.head = std::min(transcript.length, kTranscriptCapacity / 4);
        transcript.head = whole_gbk_prefix(transcript_text(transcript), transcript.head);
        transcript.has_head = true;
    }
}

void add_echo_to_transcript(Transcript& transcript, std::span<const char> typed, bool utf8)
{
    char shown[256];
    std::size_t length = 0;
    for (const char byte : typed) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n') {
            shown[length++] = byte;
        } else if (c < 0x20 || c == 0x7f) {
            shown[length++] = '^';
            shown[length++] = static_cast<char>(c == 0x7f ? '?' : c + 0x40);
        } else {
            for (int cells = echoed_cells(c, utf8); cells > 0; --cells) shown[length++] = '?';
        }
        if (length > sizeof shown - 2) {
            add_to(transcript, {shown, length});
            length = 0;
        }
    }
    add_to(transcript, {shown, length});
}

std::size_t clean_end(std::string_view bytes, std::size_t at, bool utf8)
{
    std::size_t end = 0;
    while (end < at) end += unit_length(bytes, end, utf8);
    return end;
}

std::size_t line_end_from(std::string_view painted, std::size_t at)
{
    const std::size_t line_feed = painted.find('\n', at);
    if (line_feed == std::string_view::npos) return std::string_view::npos;
    const std::size_t end = line_feed + 1;
    const std::string_view after(painted.data() + end, painted.size() - end);
    return after.starts_with(kEraseToEndOfRow) ? end + kEraseToEndOfRow.size() : end;
}

std::size_t after_line_feeds(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (; count > 0 && at < text.size(); ++at)
        if (text[at] == '\n') --count;
    return count == 0 ? at : text.size();
}

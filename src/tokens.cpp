#include "tokens.h"

namespace {

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool refill(TokenReader& reader, InputSource source)
{
    if (reader.ended) return false;
    InputChunk chunk = source(std::span<char>(reader.bytes));
    if (chunk.error != 0 || chunk.count == 0) {
        reader.ended = true;
        reader.error = chunk.error;
        return false;
    }
    reader.next = 0;
    reader.end = chunk.count;
    return true;
}

// Returns the next input byte, or -1 at the end of the input.
int next_byte(TokenReader& reader, InputSource source)
{
    if (reader.next == reader.end && !refill(reader, source)) return -1;
    return static_cast<unsigned char>(reader.bytes[reader.next++]);
}

// The mark an editor puts before a text saved as UTF-8 (Notepad's "UTF-8 with BOM",
// PowerShell 5.1's -Encoding UTF8).
constexpr unsigned char kUtf8Mark[] = {0xef, 0xbb, 0xbf};

// Skips the UTF-8 mark that may open the input, so that the first number is not glued to it.
// Returns the byte after it, or the first byte where the input does not start with the mark;
// sets broken when it starts with only part of the mark, whose bytes then begin a bad token.
int skip_utf8_mark(TokenReader& reader, InputSource source, bool& broken)
{
    std::size_t matched = 0;
    int c = next_byte(reader, source);
    while (matched < sizeof kUtf8Mark && c == kUtf8Mark[matched]) {
        ++matched;
        c = next_byte(reader, source);
    }
    broken = matched > 0 && matched < sizeof kUtf8Mark;
    return c;
}

}  // namespace

void reset_token_reader(TokenReader& reader)
{
    reader.next = reader.end = 0;
    reader.ended = false;
    reader.at_start = true;
    reader.error = 0;
}

Token read_token(TokenReader& reader, InputSource source)
{
    bool broken_mark = false;
    int c = reader.at_start ? skip_utf8_mark(reader, source, broken_mark)
                            : next_byte(reader, source);
    reader.at_start = false;
    if (broken_mark) {
        while (c != -1 && !is_blank(c)) c = next_byte(reader, source);
        return {TokenKind::bad, 0};
    }
    while (c != -1 && is_blank(c)) c = next_byte(reader, source);
    if (c == -1) return {TokenKind::end, 0};

    const bool negative = c == '-';
    if (c == '+' || c == '-') c = next_byte(reader, source);
    // Leading zeros of any length are fine; past the limit the magnitude only has to stay
    // too large, so it stops growing.
    constexpr unsigned long long kLimit = 2147483648ULL;
    unsigned long long magnitude = 0;
    bool has_digit = false;
    bool all_digits = true;
    for (; c != -1 && !is_blank(c); c = next_byte(reader, source)) {
        if (c < '0' || c > '9') {
            all_digits = false;
        } else {
            has_digit = true;
            if (magnitude <= kLimit) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        }
    }
    if (!has_digit || !all_digits || magnitude > kLimit - (negative ? 0 : 1))
        return {TokenKind::bad, 0};
    const long long value =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return {TokenKind::number, static_cast<int>(value)};
}

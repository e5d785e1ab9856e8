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

// The mark of UTF-16 in either byte order (Notepad's "Unicode", PowerShell 5.1's > and
// Out-File); UTF-32 LE starts with UTF-16 LE's.
bool is_utf16_mark(int first, int second)
{
    return (first == 0xff && second == 0xfe) || (first == 0xfe && second == 0xff);
}

// What the input starts with.
enum class Opening { text, bad_token, utf16 };

// Reads the start of the input into c: past the UTF-8 mark that may open it, so that the first
// number is not glued to it, or else its first byte. The UTF-8 mark's first byte or two
// without the rest, or one byte of a UTF-16 mark without the other, begins a bad token, which
// goes on at c. After a whole
// UTF-16 mark nothing is read: its text would come as words of NUL bytes, each a bad token,
// and the run would end on a screen of out-of-range messages that name the wrong cause.
Opening read_opening(TokenReader& reader, InputSource source, int& c)
{
    c = next_byte(reader, source);
    if (c == 0xff || c == 0xfe) {
        const int first = c;
        c = next_byte(reader, source);
        return is_utf16_mark(first, c) ? Opening::utf16 : Opening::bad_token;
    }
    std::size_t matched = 0;
    while (matched < sizeof kUtf8Mark && c == kUtf8Mark[matched]) {
        ++matched;
        c = next_byte(reader, source);
    }
    return matched > 0 && matched < sizeof kUtf8Mark ? Opening::bad_token : Opening::text;
}

}  // namespace

void reset_token_reader(TokenReader& reader)
{
    reader.next = reader.end = 0;
    reader.ended = false;
    reader.at_start = true;
    reader.utf16 = false;
    reader.error = 0;
}

Token read_token(TokenReader& reader, InputSource source)
{
    if (reader.utf16) return {TokenKind::end, 0};
    int c = 0;
    Opening opening = Opening::text;
    if (reader.at_start) {
        opening = read_opening(reader, source, c);
        reader.at_start = false;
    } else {
        c = next_byte(reader, source);
    }
    if (opening == Opening::utf16) {
        // What was read after the mark stays unparsed, to be given back like any input read
        // ahead.
        reader.utf16 = true;
        return {TokenKind::end, 0};
    }
    if (opening == Opening::bad_token) {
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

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

}  // namespace

void reset_token_reader(TokenReader& reader)
{
    reader.next = reader.end = 0;
    reader.ended = false;
    reader.error = 0;
}

Token read_token(TokenReader& reader, InputSource source)
{
    int c = next_byte(reader, source);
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

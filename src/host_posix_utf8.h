// GBK to UTF-8, by iconv, for a terminal or a standard error that expects UTF-8.
#ifndef PAIBAN_SRC_HOST_POSIX_UTF8_H
#define PAIBAN_SRC_HOST_POSIX_UTF8_H

#include <cstddef>
#include <span>
#include <string_view>

// Opens the conversion; false where the C library cannot convert from GBK.
bool open_utf8_conversion();

// How much of the GBK bytes one conversion took, and what they became.
struct Converted {
    std::size_t taken;
    std::string_view utf8;
};

// The room that always takes at least one character: a GBK character becomes at most 3 bytes
// of UTF-8, a line feed at most 2 (CR LF), and a byte that is not GBK passes as it is.
constexpr std::size_t kLongestConvertedCharacter = 4;

// How the line feeds are written: as they are, for the terminal driver to make CR LF; or as
// CR LF, where the driver's output processing is off.
enum class LineEnds { as_they_are, cr_lf };

// Converts as many whole GBK characters as out has room for (at least one, where out has
// kLongestConvertedCharacter bytes); a byte that is not GBK passes unchanged, and a line feed
// as ends says. The caller converts the rest with the next call.
Converted to_utf8(std::string_view gbk, std::span<char> out, LineEnds ends);

#endif  // PAIBAN_SRC_HOST_POSIX_UTF8_H

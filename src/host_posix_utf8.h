// GBK to UTF-8, by iconv, for a terminal or a standard error that expects UTF-8.
#ifndef PAIBAN_SRC_HOST_POSIX_UTF8_H
#define PAIBAN_SRC_HOST_POSIX_UTF8_H

#include <span>
#include <string_view>

// Opens the conversion; false where the C library cannot convert from GBK.
bool open_utf8_conversion();

// Converts whole GBK characters to UTF-8 into out, which has room for one and a half times
// their bytes; a byte that is not GBK passes unchanged. Returns the converted bytes.
std::string_view to_utf8(std::string_view gbk, std::span<char> out);

#endif  // PAIBAN_SRC_HOST_POSIX_UTF8_H

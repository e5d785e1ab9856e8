/*
 * Passes a whole string through iconv in one call, in either direction between UTF-8 and GBK, and
 * aborts rather than return a partial text.
 */
#include "literal_text.h"

#include <iconv.h>

#include <cstdint>
#include <cstdlib>

namespace {

std::string converted(const std::string& bytes, const char* from, const char* to)
{
    iconv_t converter = iconv_open(to, from);
    if (reinterpret_cast<std::intptr_t>(converter) == -1) std::abort();  // iconv_open failed
    // Leaves room for growth: a two-byte GBK character that becomes three UTF-8 bytes has eight
    // here.
    std::string out(bytes.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    if (iconv(converter, &in, &in_left, &next, &out_left) == static_cast<std::size_t>(-1))
        std::abort();
    iconv_close(converter);
    // out_left counts the bytes iconv left unused, so this cuts off the zero padding.
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace

std::string gbk_of(const std::string& utf8) { return converted(utf8, "UTF-8", "GBK"); }

std::string utf8_of(const std::string& gbk) { return converted(gbk, "GBK", "UTF-8"); }

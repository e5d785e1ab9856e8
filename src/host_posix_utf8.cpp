#include "host_posix_utf8.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace {

iconv_t converter;

}  // namespace

bool open_utf8_conversion()
{
    const iconv_t opened = iconv_open("UTF-8", "GBK");
    if (reinterpret_cast<std::intptr_t>(opened) == -1) return false;  // iconv_open's failure
    converter = opened;
    return true;
}

Converted to_utf8(std::string_view gbk, std::span<char> out)
{
    char* in = const_cast<char*>(gbk.data());
    std::size_t in_left = gbk.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(converter, &in, &in_left, &next, &out_left) != static_cast<std::size_t>(-1))
            break;
        // E2BIG: out is full, and the rest is the next call's. Otherwise a byte that is not
        // GBK, or a character cut at the end, passes as it is.
        if (errno == E2BIG || out_left == 0) break;
        *next++ = *in++;
        --in_left;
        --out_left;
    }
    return {static_cast<std::size_t>(in - gbk.data()),
            {out.data(), static_cast<std::size_t>(next - out.data())}};
}

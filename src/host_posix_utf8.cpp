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

std::string_view to_utf8(std::string_view gbk, std::span<char> out)
{
    char* in = const_cast<char*>(gbk.data());
    std::size_t in_left = gbk.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(converter, &in, &in_left, &next, &out_left) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG || out_left == 0) break;
        *next++ = *in++;
        --in_left;
        --out_left;
    }
    return {out.data(), static_cast<std::size_t>(next - out.data())};
}

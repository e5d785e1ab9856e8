#include "literal_text.h"

#include <iconv.h>

#include <cstdint>
#include <cstdlib>

const char* const kSurnamesUtf8[7] = {"赵", "钱", "孙", "李", "周", "吴", "陈"};

std::string gbk_of(const std::string& utf8)
{
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (reinterpret_cast<std::intptr_t>(converter) == -1) std::abort();  // iconv_open failed
    std::string gbk(utf8.size() + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* out = gbk.data();
    std::size_t out_left = gbk.size();
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1))
        std::abort();
    iconv_close(converter);
    gbk.resize(gbk.size() - out_left);
    return gbk;
}

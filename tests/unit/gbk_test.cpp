// The compile-time GBK table and conversion, held against the C library's iconv.
#include "gbk.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "literal_text.h"

namespace {

// The UTF-8 encoding of a code point below U+10000.
std::string utf8_encoding(char32_t code_point)
{
    // There is no one-byte branch, so the code point must be at least U+0080. U+8D75 takes the
    // three-byte path: 0xe0 | 8, 0x80 | 0x35, 0x80 | 0x35, which is e8 b5 b5.
    std::string utf8;
    if (code_point < 0x800) {
        utf8 += static_cast<char>(0xc0 | (code_point >> 6));
    } else {
        utf8 += static_cast<char>(0xe0 | (code_point >> 12));
        utf8 += static_cast<char>(0x80 | ((code_point >> 6) & 0x3f));
    }
    utf8 += static_cast<char>(0x80 | (code_point & 0x3f));
    return utf8;
}

TEST(GbkTable, EveryCharacterHasTheBytesThatIconvGives)
{
    for (const GbkCharacter& character : kGbkCharacters) {
        const std::string expected = gbk_of(utf8_encoding(character.code_point));
        // The table keeps both bytes in one number, lead byte high: 0xd5d4 becomes d5 d4, the
        // order in which iconv writes them.
        const std::string bytes = {static_cast<char>(character.gbk >> 8),
                                   static_cast<char>(character.gbk & 0xff)};
        EXPECT_EQ(bytes, expected)
            << "U+" << std::hex << static_cast<unsigned>(character.code_point);
    }
}

TEST(GbkTable, IsInCodePointOrderWithEachCharacterOnce)
{
    // Strictly less proves both claims at once: a repeated code point would fail just as one out
    // of order does.
    for (std::size_t i = 1; i < std::size(kGbkCharacters); ++i)
        EXPECT_LT(kGbkCharacters[i - 1].code_point, kGbkCharacters[i].code_point) << i;
}

TEST(Gbk, ConvertsTextOfAsciiAndChineseCharacters)
{
    // constexpr makes the compiler do the conversion, so a character that could not be converted
    // there would stop the build and not just this test.
    constexpr std::string_view text = u8"请赵员工1~7\n: "_gbk;
    EXPECT_EQ(std::string(text), gbk_of("请赵员工1~7\n: "));
}

TEST(WholeGbkPrefix, NeverEndsInsideACharacter)
{
    // Four bytes: a, the pair c7 eb, b. The literal is split because \xeb followed directly by b
    // would be read as one longer hex escape. A limit of 2 falls inside the pair and gives 1; a
    // limit of 100 gives the whole length.
    const std::string text =
        "a\xc7\xeb"
        "b";
    EXPECT_EQ(whole_gbk_prefix(text, 1), 1u);
    EXPECT_EQ(whole_gbk_prefix(text, 2), 1u);
    EXPECT_EQ(whole_gbk_prefix(text, 3), 3u);
    EXPECT_EQ(whole_gbk_prefix(text, 100), 4u);
}

}  // namespace

// GBK to UTF-8 for a terminal that expects it: every pair of bytes, the program's own
// characters by their table and the rest by iconv, as the C library converts them; bytes that
// are no GBK pass as they are; a room that holds only part of the text takes whole
// characters; and line feeds made CR LF where asked for, and nothing else changed.
#include "host_posix_utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "memory_host.h"

namespace {

// The C library's UTF-8 for GBK text, a byte that it takes for no character passed as it is.
std::string reference_utf8(const std::string& gbk)
{
    static const iconv_t reference = iconv_open("UTF-8", "GBK");
    if (reinterpret_cast<std::intptr_t>(reference) == -1) return "(no iconv)";
    std::string out(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t in_left = gbk.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0 &&
           iconv(reference, &in, &in_left, &next, &out_left) == static_cast<std::size_t>(-1)) {
        *next++ = *in++;
        --in_left;
        --out_left;
    }
    out.resize(out.size() - out_left);
    return out;
}

std::string converted(const std::string& gbk, std::size_t room = 64,
                      LineEnds ends = LineEnds::as_they_are)
{
    std::string out;
    std::string_view rest = gbk;
    while (!rest.empty()) {
        std::string part(room, '\0');
        const Converted piece = to_utf8(rest, part, ends);
        EXPECT_GT(piece.taken, 0U) << "no progress at " << escaped(std::string(rest));
        if (piece.taken == 0) break;
        out += piece.utf8;
        rest.remove_prefix(piece.taken);
    }
    return out;
}

TEST(ToUtf8, EveryCharacterAsTheCLibraryConvertsIt)
{
    ASSERT_TRUE(open_utf8_conversion());
    for (int lead = 0x81; lead <= 0xfe; ++lead) {
        std::string row;
        for (int trail = 0x40; trail <= 0xfe; ++trail)
            if (trail != 0x7f) row += {static_cast<char>(lead), static_cast<char>(trail), ' '};
        ASSERT_EQ(converted(row), reference_utf8(row)) << "lead byte " << lead;
    }
}

TEST(ToUtf8, PassesBytesThatAreNoGbkAndTakesWholeCharactersOnly)
{
    ASSERT_TRUE(open_utf8_conversion());
    EXPECT_EQ(converted("a\xff" "b"), "a\xff" "b");
    // A lead byte at the very end has nothing to make a character with.
    EXPECT_EQ(converted("\xd5\xd4\xb3"), "\xe8\xb5\xb5\xb3");
    // 0x80 is a character of one byte (the euro sign in iconv's GBK), and the character
    // after it is whole, as the terminal module counts it.
    EXPECT_EQ(converted("\x80\xb3\xc2"), "\xe2\x82\xac\xe9\x99\x88");
    // In a room of four bytes only one character of three fits at a time.
    EXPECT_EQ(converted("\xd5\xd4\xc7\xae\xcb\xef", 4), "\xe8\xb5\xb5\xe9\x92\xb1\xe5\xad\x99");
}

TEST(ToUtf8, MakesEachLineFeedCrLfWhereAskedAndNothingElse)
{
    ASSERT_TRUE(open_utf8_conversion());
    // 赵, a line feed, 陈 cut at the end, a bare CR, line feeds in a row; in rooms of the
    // least that always takes a character and of plenty.
    const std::string gbk = "\xd5\xd4\n\r\n\n\x80\n\xb3";
    for (const std::size_t room : {std::size_t{4}, std::size_t{64}}) {
        EXPECT_EQ(converted(gbk, room, LineEnds::cr_lf),
                  "\xe8\xb5\xb5\r\n\r\r\n\r\n\xe2\x82\xac\r\n\xb3") << room;
        EXPECT_EQ(converted(gbk, room), reference_utf8(gbk)) << room;
    }
}

}  // namespace

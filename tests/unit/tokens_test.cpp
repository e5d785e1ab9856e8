// The number reader: which words are numbers, and reading across the edges of its reads.
#include "tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "table.h"

namespace {

std::string source_bytes;
std::size_t source_offset;
std::size_t source_chunk;
int source_reads;
int source_error;  // returned once the bytes are used up, when not 0

InputChunk read_source(std::span<char> buffer)
{
    ++source_reads;
    std::size_t count =
        std::min({source_bytes.size() - source_offset, buffer.size(), source_chunk});
    if (count == 0 && source_error != 0) return {0, source_error};
    std::memcpy(buffer.data(), source_bytes.data() + source_offset, count);
    source_offset += count;
    return {count, 0};
}

TokenReader reader;

void start(const std::string& input, std::size_t chunk = 1 << 20, int error = 0)
{
    source_bytes = input;
    source_offset = 0;
    source_chunk = chunk;
    source_reads = 0;
    source_error = error;
    reset_token_reader(reader);
}

// Tokens as text: a number as its value, a bad token as "bad"; the end is not listed.
std::vector<std::string> tokens_of(const std::string& input, std::size_t chunk)
{
    start(input, chunk);
    std::vector<std::string> tokens;
    for (int i = 0; i < 100; ++i) {
        Token token = read_token(reader, read_source);
        if (token.kind == TokenKind::end) return tokens;
        tokens.push_back(token.kind == TokenKind::bad ? "bad" : std::to_string(token.value));
    }
    ADD_FAILURE() << "no end of input";
    return tokens;
}

struct TokenCase {
    const char* name;
    std::string input;
    std::vector<std::string> tokens;
    bool utf16 = false;  // the input ends at a UTF-16 mark
};

const TokenCase kTokenCases[] = {
    {"empty", "", {}},
    {"only_blanks", " \t\n\v\f\r ", {}},
    {"one_number_at_end_of_input", "7", {"7"}},
    {"numbers_on_one_line", "3 5 6 7\n", {"3", "5", "6", "7"}},
    {"every_blank_separates", "1\t2\n3\v4\f5\r6 7", {"1", "2", "3", "4", "5", "6", "7"}},
    {"crlf", "2\r\n4\r\n", {"2", "4"}},
    {"leading_zero_and_plus", "07 +3 -0 +0", {"7", "3", "0", "0"}},
    {"negative", "-1 -7", {"-1", "-7"}},
    {"int32_limits", "2147483647 -2147483648", {"2147483647", "-2147483648"}},
    {"beyond_int32", "2147483648 -2147483649 99999999999999999999", {"bad", "bad", "bad"}},
    // 2^64 + 1 would be 1 if the magnitude wrapped around.
    {"beyond_64_bits", "18446744073709551617 -18446744073709551617", {"bad", "bad"}},
    {"letters_and_mixtures", "a 3abc 3.5 0x3 1e2", {"bad", "bad", "bad", "bad", "bad"}},
    {"lone_and_double_signs", "+ - ++1 +-1 1-", {"bad", "bad", "bad", "bad", "bad"}},
    {"nul_byte_is_part_of_a_token", std::string("1\0 2 \0", 6), {"bad", "2", "bad"}},
    {"ctrl_z_is_part_of_a_token", "1\x1a 2", {"bad", "2"}},
    {"full_width_digit", "\xa3\xb3 3", {"bad", "3"}},
    {"many_leading_zeros",
     std::string(5000, '0') + "7 -" + std::string(3000, '0') + "1",
     {"7", "-1"}},
    {"long_token_of_digits", std::string(5000, '9') + " 5", {"bad", "5"}},
    // A file saved as UTF-8 with its mark: the mark at the very start is skipped.
    {"utf8_mark_then_numbers", "\xef\xbb\xbf" "7 1\n", {"7", "1"}},
    {"utf8_mark_then_crlf", "\xef\xbb\xbf" "2\r\n4\r\n", {"2", "4"}},
    {"utf8_mark_then_blank", "\xef\xbb\xbf" " \r\n-3", {"-3"}},
    {"utf8_mark_alone", "\xef\xbb\xbf", {}},
    // Anywhere else it is an ordinary bad token, and so is a part of it.
    {"utf8_mark_after_a_blank", " \xef\xbb\xbf" "7 1", {"bad", "1"}},
    {"utf8_mark_after_a_number", "7 \xef\xbb\xbf" "1", {"7", "bad"}},
    {"utf8_mark_twice", "\xef\xbb\xbf\xef\xbb\xbf" "7 1", {"bad", "1"}},
    {"utf8_mark_cut_short", "\xef\xbb" "7 1", {"bad", "1"}},
    {"utf8_mark_cut_short_then_blank", "\xef 7", {"bad", "7"}},
    {"utf8_mark_cut_short_at_the_end", "\xef\xbb", {"bad"}},
    {"utf8_mark_wrong_last_byte", "\xef\xbb\xbe" "7 1", {"bad", "1"}},
    // UTF-16 (Notepad's "Unicode") is not read: the input ends at its mark, in either byte
    // order and with either line end, and so does UTF-32 LE, which begins with the same.
    {"utf16_le_crlf", std::string("\xff\xfe" "1\0 \0" "3\0\r\0\n\0" "1\0", 14), {}, true},
    {"utf16_le_lf", std::string("\xff\xfe" "1\0 \0" "3\0\n\0" "1\0", 12), {}, true},
    {"utf16_be_crlf", std::string("\xfe\xff" "\0" "1\0 \0" "3\0\r\0\n\0" "1", 14), {}, true},
    {"utf16_be_lf", std::string("\xfe\xff" "\0" "1\0 \0" "3\0\n\0" "1", 12), {}, true},
    {"utf16_le_mark_alone", "\xff\xfe", {}, true},
    {"utf16_be_mark_alone", "\xfe\xff", {}, true},
    {"utf32_le", std::string("\xff\xfe\0\0" "7\0\0\0", 8), {}, true},
    // Anywhere else those bytes are an ordinary bad token, and so is one of them alone.
    {"utf16_mark_after_a_blank", " \xff\xfe" "7 1", {"bad", "1"}},
    {"utf16_mark_after_a_number", "7 \xfe\xff", {"7", "bad"}},
    {"utf16_mark_after_the_utf8_mark", "\xef\xbb\xbf\xff\xfe" "7 1", {"bad", "1"}},
    {"utf16_mark_twice_in_one_byte_order", "\xff\xff\xfe 7", {"bad", "7"}},
    {"utf16_mark_first_byte_then_a_number", "\xfe" "7 1", {"bad", "1"}},
    {"utf16_mark_first_byte_then_blank", "\xff 7", {"bad", "7"}},
    {"utf16_mark_first_byte_alone", "\xff", {"bad"}},
    {"utf16_mark_bytes_repeated", "\xfe\xfe 7", {"bad", "7"}},
};

class Tokens : public testing::TestWithParam<TokenCase> {};

// The tokens, and where the input ends, are the same read in one piece, byte by byte, and in
// reads that cut the mark.
TEST_P(Tokens, Read)
{
    const TokenCase& c = GetParam();
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{2},
                                    std::size_t{3}}) {
        EXPECT_EQ(tokens_of(c.input, chunk), c.tokens) << "in reads of " << chunk;
        EXPECT_EQ(reader.utf16, c.utf16) << "in reads of " << chunk;
    }
}

PAIBAN_INSTANTIATE_TABLE(Table, Tokens, kTokenCases);

TEST(TokenReaderEnd, StaysAtTheEndWithoutReadingAgain)
{
    start("5");
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::number);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(source_reads, 2);
    EXPECT_EQ(reader.error, 0);
}

TEST(TokenReaderEnd, AFailedReadEndsTheInputAndKeepsItsError)
{
    start("4 ", 1 << 20, 5);
    EXPECT_EQ(read_token(reader, read_source).value, 4);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(reader.error, 5);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(source_reads, 2);
}

TEST(TokenReaderEnd, CountsTheBytesReadAheadAndNeverParsed)
{
    start("1 23 456");
    read_token(reader, read_source);
    EXPECT_EQ(unparsed_bytes(reader), 6u);  // the blank that ended "1" is used
}

TEST(TokenReaderMark, IsParsedWithTheFirstToken)
{
    start("\xef\xbb\xbf" "1 23");
    EXPECT_EQ(read_token(reader, read_source).value, 1);
    EXPECT_EQ(unparsed_bytes(reader), 2u);  // "23": the mark is not given back
}

TEST(TokenReaderUtf16, ReadsNothingAfterTheMark)
{
    // In one read, what came after the mark stays unparsed, to be given back.
    start(std::string("\xff\xfe" "7\0 \0", 6));
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(source_reads, 1);
    EXPECT_EQ(unparsed_bytes(reader), 4u);
    // The mark cut across two reads: the source is not asked a third time.
    start(std::string("\xfe\xff" "\0" "7\0 ", 6), 1);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_EQ(source_reads, 2);
    EXPECT_EQ(unparsed_bytes(reader), 0u);
    EXPECT_EQ(reader.error, 0);
}

TEST(TokenReaderUtf16, IsForgottenInANewInput)
{
    start("\xff\xfe");
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    EXPECT_TRUE(reader.utf16);
    start("6");
    EXPECT_EQ(read_token(reader, read_source).value, 6);
    EXPECT_FALSE(reader.utf16);
}

TEST(TokenReaderMark, IsLookedForAgainInANewInput)
{
    start("\xef\xbb\xbf" "5");
    EXPECT_EQ(read_token(reader, read_source).value, 5);
    EXPECT_EQ(read_token(reader, read_source).kind, TokenKind::end);
    start("\xef\xbb\xbf" "6");
    EXPECT_EQ(read_token(reader, read_source).value, 6);
}

}  // namespace

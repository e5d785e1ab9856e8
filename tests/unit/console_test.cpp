// The token reader, the two writes and when output is flushed.
#include "console.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "memory_console.h"

namespace {

// Tokens as text: a number as its value, a bad token as "bad"; the end is not listed.
std::vector<std::string> tokens_of(const std::string& input, long chunk)
{
    use_memory_console(input, chunk);
    std::vector<std::string> tokens;
    for (int i = 0; i < 100; ++i) {
        Token token = read_token();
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
    {"letters_and_mixtures", "a 3abc 3.5 0x3 1e2", {"bad", "bad", "bad", "bad", "bad"}},
    {"lone_and_double_signs", "+ - ++1 +-1 1-", {"bad", "bad", "bad", "bad", "bad"}},
    {"nul_byte_is_part_of_a_token", std::string("1\0 2 \0", 6), {"bad", "2", "bad"}},
    {"full_width_digit", "\xa3\xb3 3", {"bad", "3"}},
    {"many_leading_zeros",
     std::string(5000, '0') + "7 -" + std::string(3000, '0') + "1",
     {"7", "-1"}},
    {"long_token_of_digits", std::string(5000, '9') + " 5", {"bad", "5"}},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }

std::string case_name(const testing::TestParamInfo<TokenCase>& c) { return c.param.name; }

class TokenReader : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenReader, ReadsTheSameTokensInOneReadAndByteByByte)
{
    const TokenCase& c = GetParam();
    EXPECT_EQ(tokens_of(c.input, 1 << 20), c.tokens);
    EXPECT_EQ(tokens_of(c.input, 1), c.tokens);
    EXPECT_EQ(tokens_of(c.input, 3), c.tokens);
}

INSTANTIATE_TEST_SUITE_P(Table, TokenReader, testing::ValuesIn(kTokenCases), case_name);

TEST(TokenReaderEnd, StaysAtTheEndWithoutReadingAgain)
{
    use_memory_console("5");
    EXPECT_EQ(read_token().kind, TokenKind::number);
    EXPECT_EQ(read_token().kind, TokenKind::end);
    EXPECT_EQ(read_token().kind, TokenKind::end);
    EXPECT_EQ(console_calls(), "rr");
}

TEST(Writes, LineWriteAddsOneLineFeedAndPlainWriteNothing)
{
    use_memory_console("");
    write_line("a");
    write_text("b\n: ");
    write_line("");
    EXPECT_EQ(captured_output(), "a\nb\n: \n");
}

TEST(Flushing, PendingOutputIsWrittenBeforeEachReadOfTheSource)
{
    use_memory_console("1 2\n3", 4);
    write_text("prompt");
    EXPECT_EQ(console_calls(), "");
    read_token();  // first read: the prompt goes out first
    write_text("x");
    read_token();  // "2" is already buffered: nothing is flushed
    EXPECT_EQ(console_calls(), "wr");
    read_token();  // the buffer is used up: flush, then read "3" and find the end
    EXPECT_EQ(console_calls(), "wrwrr");
}

TEST(Flushing, ALargeOutputIsHandedOverInLargeWrites)
{
    use_memory_console("");
    const std::string line(100, 'x');
    for (int i = 0; i < 10000; ++i) write_text(line.c_str());
    EXPECT_EQ(captured_output().size(), 1000000u);
    EXPECT_LE(console_calls().size(), 4u);
}

}  // namespace

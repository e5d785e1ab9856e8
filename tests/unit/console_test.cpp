// The console seam: the two writes, what the reader has been shown when the input is read,
// what a failed write ends, what closing gives back, and where an error line starts.
#include "console.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_host.h"

namespace {

TEST(Writes, LineWriteAddsOneLineFeedAndPlainWriteNothing)
{
    use_memory_host("");
    write_line("a");
    write_text("b\n: ");
    write_line("");
    EXPECT_EQ(captured_output(), "a\nb\n: \n");
}

TEST(Reading, EverythingWrittenIsOutBeforeTheInputIsRead)
{
    // Whoever types the next number has seen the prompt, whether or not it ends its line.
    use_memory_host("1 2\n3", 4);
    write_text("prompt");
    EXPECT_EQ(read_token().value, 1);
    write_text("x");
    EXPECT_EQ(read_token().value, 2);
    write_text("y");
    EXPECT_EQ(read_token().value, 3);
    ASSERT_FALSE(output_at_reads().empty());
    EXPECT_EQ(output_at_reads().front(), "prompt");
    EXPECT_EQ(output_at_reads().back(), "promptxy");
}

TEST(Reading, OnceOutputHasFailedNothingMoreIsReadOrWritten)
{
    use_memory_host("1 2 3");
    fail_memory_writes(1, 28);
    write_text("prompt");
    EXPECT_EQ(read_token().kind, TokenKind::end);
    write_text("more");
    const ConsoleEnding ending = console_close();
    EXPECT_EQ(input_taken(), 0u);
    EXPECT_EQ(failed_writes(), 1);
    EXPECT_EQ(ending.output_error, 28);
    EXPECT_EQ(ending.input_error, 0);
}

TEST(Closing, GivesUnreadInputAndTheTerminalsColoursBack)
{
    use_memory_host("1 2 34");
    request_console_colours();
    EXPECT_EQ(read_token().value, 1);
    const ConsoleEnding ending = console_close();
    EXPECT_EQ(input_given_back(), 4u);  // "2 34": read ahead, never used
    EXPECT_EQ(colour_requests(), "+-");
    EXPECT_EQ(ending.output_error, 0);
}

TEST(Closing, SaysThatTheInputWasUtf16AndGivesBackWhatFollowedItsMark)
{
    use_memory_host(std::string("\xff\xfe" "1\0 \0" "3\0", 8));
    EXPECT_EQ(read_token().kind, TokenKind::end);
    const ConsoleEnding ending = console_close();
    EXPECT_TRUE(ending.input_utf16);
    EXPECT_EQ(ending.input_error, 0);
    EXPECT_EQ(input_given_back(), 6u);
    // An input that merely ends is no UTF-16.
    use_memory_host("1");
    read_token();
    read_token();
    EXPECT_FALSE(console_close().input_utf16);
}

TEST(Closing, AfterAFailedWriteGivesTheTerminalBackAllTheSame)
{
    // Nothing more of the program's output reaches an output that failed, but what the
    // program changed at the terminal is given back on every path.
    use_memory_host("");
    fail_memory_writes(1, 5);
    request_console_colours();
    write_text("lost");
    EXPECT_EQ(console_close().output_error, 5);
    EXPECT_EQ(colour_requests(), "+-");
}

struct ErrorLineCase {
    const char* name;
    const char* output;  // written before the error line
    bool joined;         // standard error is standard output's file or pipe
    const char* errors;
};

// The line starts a line of its own in a stream that the output shares and left inside a
// line; everywhere else it is the host's to place.
const ErrorLineCase kErrorLineCases[] = {
    {"joined_after_a_message", "message", true, "\npaiban: lost"},
    {"joined_after_a_line", "line\n", true, "paiban: lost"},
    {"joined_after_nothing", "", true, "paiban: lost"},
    {"apart_after_a_message", "message", false, "paiban: lost"},
};

TEST(ErrorLine, StartsALineOfItsOwnWhereItJoinsTheOutput)
{
    for (const ErrorLineCase& c : kErrorLineCases) {
        use_memory_host("");
        if (c.joined) join_memory_error_to_output();
        write_text(c.output);
        console_close();
        write_error_line("lost", 0);
        EXPECT_EQ(captured_errors(), std::string(c.errors) + "\n") << c.name;
    }
}

TEST(ErrorLine, FollowsOnlyOutputThatWentOut)
{
    // Bytes still gathered go out after the line: the last that went out decides.
    use_memory_host("");
    join_memory_error_to_output();
    write_text("line\n");
    read_token();  // flushes
    write_text("gathered");
    write_error_line("lost", 0);
    EXPECT_EQ(captured_errors(), "paiban: lost\n");
}

}  // namespace

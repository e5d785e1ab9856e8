// The console seam: the two writes, when output is flushed, what a failed write ends, and
// what closing gives back.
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

TEST(Flushing, PendingOutputGoesOutBeforeEachRead)
{
    use_memory_host("1 2\n3", 4);
    write_text("prompt");
    EXPECT_EQ(console_calls(), "");
    read_token();  // first read: the prompt goes out first
    write_text("x");
    read_token();  // "2" is already buffered: nothing is flushed
    EXPECT_EQ(console_calls(), "wr");
    read_token();  // the buffer is used up: flush, then read "3" and find the end
    EXPECT_EQ(console_calls(), "wrwrr");
}

TEST(Flushing, OnceOutputHasFailedNothingMoreIsRead)
{
    use_memory_host("1 2 3");
    fail_memory_writes(1, 28);
    write_text("prompt");
    EXPECT_EQ(read_token().kind, TokenKind::end);
    EXPECT_EQ(console_calls(), "w");
    const ConsoleEnding ending = console_close();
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

}  // namespace

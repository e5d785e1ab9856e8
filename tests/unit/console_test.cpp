// The console seam: the two writes, when output is flushed, and what a failed write ends.
#include "console.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_console.h"

namespace {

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

TEST(Flushing, OnceOutputHasFailedNothingMoreIsRead)
{
    use_memory_console("1 2 3");
    fail_memory_writes(1, 28);
    write_text("prompt");
    EXPECT_EQ(read_token().kind, TokenKind::end);
    EXPECT_EQ(console_calls(), "w");
    const ConsoleEnding ending = console_close();
    EXPECT_EQ(ending.output_error, 28);
    EXPECT_EQ(ending.input_error, 0);
}

}  // namespace

// What the screen shows since the prompt: the prompt kept, the newest whole rows after it,
// and the echo as the terminal showed it.
#include "transcript.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Transcript, KeepsThePromptAndTheNewestWholeRowsAfterIt)
{
    static Transcript transcript;  // 8 KiB: not on the test's stack
    begin_transcript(transcript);
    add_output_to_transcript(transcript, "prompt\n: ");
    add_echo_to_transcript(transcript, std::string_view("5\n"), true);
    add_output_to_transcript(transcript, "message\n");
    EXPECT_EQ(transcript_text(transcript), "prompt\n: 5\nmessage\n");
    // Rows that outgrow the room push out the oldest rows after the prompt, whole.
    const std::string row = std::string(99, 'x') + "\n";
    for (int i = 0; i < 200; ++i) add_output_to_transcript(transcript, row);
    const std::string_view text = transcript_text(transcript);
    EXPECT_TRUE(text.starts_with("prompt\n: "));
    EXPECT_LE(text.size(), kTranscriptCapacity);
    EXPECT_EQ((text.size() - std::string_view("prompt\n: ").size()) % row.size(), 0U);
    EXPECT_TRUE(text.ends_with(row));
}

TEST(Transcript, KeepsTheEndOfOneWriteLargerThanItsRoom)
{
    static Transcript transcript;
    std::string rows;
    for (int i = 0; i < 2000; ++i) rows += "\xb3\xc2: " + std::to_string(i) + "\n";
    begin_transcript(transcript);
    add_output_to_transcript(transcript, ": ");
    add_output_to_transcript(transcript, rows);
    std::string_view text = transcript_text(transcript);
    EXPECT_TRUE(text.starts_with(": \xb3\xc2: "));  // whole rows after the prompt
    EXPECT_TRUE(text.ends_with("\xb3\xc2: 1999\n"));
    // A row longer than the room is kept from a character's start: after "x", the
    // characters of two bytes start at odd offsets, so an even number of bytes is kept.
    const std::string long_row = "x" + std::string(std::size_t{2} * 6000, '\xb3');
    begin_transcript(transcript);
    add_output_to_transcript(transcript, ": ");
    add_output_to_transcript(transcript, long_row);
    text = transcript_text(transcript);
    ASSERT_TRUE(text.starts_with(": "));
    EXPECT_TRUE(std::string_view(long_row).ends_with(text.substr(2)));
    EXPECT_EQ(text.size() % 2, 0U);
}

TEST(Transcript, ShowsTheEchoAsTheTerminalShowedIt)
{
    static Transcript transcript;
    begin_transcript(transcript);
    add_output_to_transcript(transcript, ": ");
    // A control character as ^X, DEL as ^?, a CJK character as two columns of question
    // marks, tabs and line feeds as they are.
    add_echo_to_transcript(transcript, std::string_view("1\x01\x7f\t\xe9\x99\x88\n"), true);
    EXPECT_EQ(transcript_text(transcript), ": 1^A^?\t??\n");
    add_echo_to_transcript(transcript, std::string_view("\xb3\xc2"), false);
    EXPECT_EQ(transcript_text(transcript), ": 1^A^?\t??\n??");
}

TEST(Transcript, StartsAgainWhereTheNextPromptIsExpected)
{
    static Transcript transcript;
    begin_transcript(transcript);
    add_output_to_transcript(transcript, "old prompt\n: ");
    expect_prompt(transcript, 5);
    add_output_to_transcript(transcript, "msg\n");
    add_output_to_transcript(transcript, "\nnew prompt\n");
    EXPECT_EQ(transcript_text(transcript), "new prompt\n");
}

}  // namespace

// What the screen shows since the prompt: the prompt kept, the newest whole rows after it,
// and the echo as the terminal showed it.
#include "transcript.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "literal_text.h"
#include "reference_writer.h"
#include "same_bytes.h"
#include "table.h"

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

// A row of `width` bytes with its line feed: its number, a space, then filler repeated.
std::string numbered_row(int number, std::size_t width, const std::string& filler)
{
    std::string row = std::to_string(1000 + number) + " ";
    while (row.size() + filler.size() < width) row += filler;
    return row + "\n";
}

// Rows numbered from 0 that fill the room after the prompt exactly.
std::vector<std::string> rows_filling(const std::string& prompt, std::size_t width,
                                      const std::string& filler)
{
    std::vector<std::string> rows;
    for (std::size_t size = prompt.size(); size < kTranscriptCapacity; size += width)
        rows.push_back(numbered_row(static_cast<int>(rows.size()), width, filler));
    return rows;
}

std::string joined(const std::vector<std::string>& pieces, std::size_t from = 0)
{
    std::string text;
    for (std::size_t i = from; i < pieces.size(); ++i) text += pieces[i];
    return text;
}

// The GBK bytes of each character of the UTF-8 text, times copies, each converted alone.
std::vector<std::string> gbk_characters(const std::string& utf8, int copies)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t size = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        characters.push_back(gbk_of(utf8.substr(at, size)));
        at += size;
    }
    std::vector<std::string> repeated;
    for (int copy = 0; copy < copies; ++copy)
        repeated.insert(repeated.end(), characters.begin(), characters.end());
    return repeated;
}

// The prompt and, after it, the newest of the characters that fit whole.
std::string prompt_and_newest(const std::string& prompt, const std::vector<std::string>& characters)
{
    std::string newest;
    for (auto c = characters.rbegin();
         c != characters.rend() && prompt.size() + newest.size() + c->size() <= kTranscriptCapacity;
         ++c)
        newest.insert(0, *c);
    return prompt + newest;
}

struct CapacityCase {
    const char* name;
    std::vector<std::string> writes;  // the first is the prompt
    std::string expected;
};

// 91 rows of 90 bytes after the day prompt's ": ", 77 of 106 after the count prompt's 30.
const std::string kAsciiPrompt = ": ";
const std::vector<std::string> kAsciiRows = rows_filling(kAsciiPrompt, 90, "a");
const std::string kGbkPrompt = reference_count_prompt(0);
const std::vector<std::string> kGbkRows = rows_filling(kGbkPrompt, 106, gbk_of("陈"));

std::vector<std::string> writes(const std::string& prompt, const std::vector<std::string>& rows,
                                const std::vector<std::string>& more = {})
{
    std::vector<std::string> all{prompt};
    all.insert(all.end(), rows.begin(), rows.end());
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

const CapacityCase kCapacityCases[] = {
    // Rows that fill it to the last byte are all kept.
    {"ascii_rows_that_fill_it", writes(kAsciiPrompt, kAsciiRows),
     kAsciiPrompt + joined(kAsciiRows)},
    {"gbk_rows_that_fill_it", writes(kGbkPrompt, kGbkRows), kGbkPrompt + joined(kGbkRows)},
    // One byte or character more pushes out the oldest row, whole.
    {"ascii_one_byte_past_it", writes(kAsciiPrompt, kAsciiRows, {"x"}),
     kAsciiPrompt + joined(kAsciiRows, 1) + "x"},
    {"gbk_one_character_past_it", writes(kGbkPrompt, kGbkRows, {gbk_of("陈")}),
     kGbkPrompt + joined(kGbkRows, 1) + gbk_of("陈")},
    // Where the rows after a row end fit exactly, only the rows before it go; also where
    // that row end is the last byte that has to go, and in one write larger than the room.
    {"ascii_rows_after_a_row_end_fit",
     writes(kAsciiPrompt, kAsciiRows, {numbered_row(91, 90, "a")}),
     kAsciiPrompt + joined(kAsciiRows, 1) + numbered_row(91, 90, "a")},
    {"gbk_rows_after_a_row_end_fit",
     writes(kGbkPrompt, kGbkRows, {numbered_row(77, 106, gbk_of("陈"))}),
     kGbkPrompt + joined(kGbkRows, 1) + numbered_row(77, 106, gbk_of("陈"))},
    {"ascii_row_end_the_last_byte_to_go",
     writes(kAsciiPrompt, kAsciiRows, {numbered_row(91, 89, "a")}),
     kAsciiPrompt + joined(kAsciiRows, 1) + numbered_row(91, 89, "a")},
    {"gbk_rows_after_a_row_end_fit_in_one_write",
     writes(kGbkPrompt, {joined(kGbkRows) + numbered_row(77, 106, gbk_of("陈"))}),
     kGbkPrompt + joined(kGbkRows, 1) + numbered_row(77, 106, gbk_of("陈"))},
    // The count message has no line feed: a few hundred after the count prompt make one row
    // past the room, which keeps its newest whole characters. After 389 a character stands
    // across the cut, and after 400 written at once too.
    {"gbk_row_past_it", writes(kGbkPrompt, std::vector(389, reference_count_message())),
     prompt_and_newest(kGbkPrompt, gbk_characters(utf8_of(reference_count_message()), 389))},
    {"gbk_row_past_it_in_one_write",
     writes(kGbkPrompt, {joined(std::vector(400, reference_count_message()))}),
     prompt_and_newest(kGbkPrompt, gbk_characters(utf8_of(reference_count_message()), 400))},
    // A row of single bytes keeps as many as fit.
    {"ascii_row_past_it", writes(kAsciiPrompt, std::vector<std::string>(900, "0123456789")),
     prompt_and_newest(kAsciiPrompt, gbk_characters("0123456789", 900))},
    {"ascii_row_past_it_in_one_write",
     writes(kAsciiPrompt, {joined(std::vector<std::string>(900, "0123456789"))}),
     prompt_and_newest(kAsciiPrompt, gbk_characters("0123456789", 900))},
};

class TranscriptAtItsCapacity : public testing::TestWithParam<CapacityCase> {};

// The prompt is kept, then the newest whole rows that fit after it, or where the newest row
// alone does not fit, its newest whole characters: never more than the capacity.
TEST_P(TranscriptAtItsCapacity, KeepsWhatFits)
{
    static Transcript transcript;
    begin_transcript(transcript);
    for (const std::string& write : GetParam().writes) {
        add_output_to_transcript(transcript, write);
        ASSERT_LE(transcript.length, kTranscriptCapacity);
    }
    EXPECT_TRUE(same_bytes(transcript_text(transcript), GetParam().expected));
}

PAIBAN_INSTANTIATE_TABLE(Table, TranscriptAtItsCapacity, kCapacityCases);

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

// Preference entry of one employee: the count, the days, the messages and the restarts.
#include "preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "memory_host.h"
#include "reference_writer.h"
#include "same_bytes.h"
#include "table.h"

namespace {

// The texts of 孙, employee 2.
const std::string kCountPrompt = reference_count_prompt(2);
const std::string kDayPrompt = reference_day_prompt(2);
const std::string kCountMessage = reference_count_message();
const std::string kDayMessage = reference_day_message();

struct EntryCase {
    const char* name;
    const char* input;
    std::vector<int> days;  // the stored list; its size is the stored count
    std::string output;
};

// The rows copy the prompts and messages above, so they must stay below them: within one file such
// objects are initialized in the order they are defined. A refused count costs one message and no
// new prompt. A refused day drops the days already taken but keeps the count: in "2 4 0 1 3" the 0
// discards the 4, and 1 3 becomes the list. 3.5 is a single bad token, and a day given twice is
// stored twice.
const EntryCase kEntryCases[] = {
    {"count_one", "1 6", {6}, kCountPrompt + kDayPrompt},
    {"count_seven", "7 1 2 3 4 5 6 7", {1, 2, 3, 4, 5, 6, 7}, kCountPrompt + kDayPrompt},
    {"one_line_fills_count_and_days", "3 5 6 7", {5, 6, 7}, kCountPrompt + kDayPrompt},
    {"count_retried_without_prompt",
     "0 -1 8 x 2 4 4",
     {4, 4},
     kCountPrompt + kCountMessage + kCountMessage + kCountMessage + kCountMessage + kDayPrompt},
    {"bad_day_keeps_the_count",
     "2 4 0 1 3",
     {1, 3},
     kCountPrompt + kDayPrompt + kDayMessage},
    {"late_bad_day_restarts_list",
     "3 2 9 5 6 7",
     {5, 6, 7},
     kCountPrompt + kDayPrompt + kDayMessage},
    {"bad_tokens_in_day_step",
     "2 1 q 3.5 2 3",
     {2, 3},
     kCountPrompt + kDayPrompt + kDayMessage + kDayMessage},
    {"leading_zero_plus_and_crlf", "+2\r\n07\r\n01\r\n", {7, 1}, kCountPrompt + kDayPrompt},
};

class Entry : public testing::TestWithParam<EntryCase> {};

// One employee's entry: the accepted list is stored and the messages are written.
TEST_P(Entry, Reads)
{
    const EntryCase& c = GetParam();
    use_memory_host(c.input);
    PreferenceTable table{};
    ASSERT_TRUE(read_preferences(table, 2));
    // ASSERT, so that a wrong count ends the test before the loop compares days. Rows of
    // picked_days are positions in the list, columns are employees.
    ASSERT_EQ(table.pick_counts[2], static_cast<int>(c.days.size()));
    for (size_t position = 0; position < c.days.size(); ++position)
        EXPECT_EQ(table.picked_days[position][2], c.days[position]) << "position " << position;
    EXPECT_TRUE(same_bytes(captured_output(), c.output));
}

PAIBAN_INSTANTIATE_TABLE(Table, Entry, kEntryCases);

TEST(EntryEnd, EndOfInputDuringTheCountOrTheDaysStopsTheEntry)
{
    // In turn: no count at all, two refused counts, one day too few, and a refused 0 that discards
    // the 1 and leaves only the 5 for a list of two.
    for (const char* input : {"", "0 9", "3 1 2", "2 1 0 5"}) {
        use_memory_host(input);
        PreferenceTable table{};
        EXPECT_FALSE(read_preferences(table, 0)) << input;
    }
}

TEST(EntryEnd, WhatFollowsTheLastDayIsLeftUnread)
{
    // The count 1 and the day 4 complete the entry, so the next token read must be the 7.
    use_memory_host("1 4 7 x");
    PreferenceTable table{};
    ASSERT_TRUE(read_preferences(table, 6));
    Token rest = read_token();
    EXPECT_EQ(rest.kind, TokenKind::number);
    EXPECT_EQ(rest.value, 7);
}

TEST(EntryPrompts, TheHostIsToldWhereThePromptTheAnswersAnswerStarts)
{
    // The count prompt stays the prompt through a count message; then the day prompt does,
    // through a day message.
    use_memory_host("9 2 5 8 5 6");
    // The 9 is refused as a count and the 2 accepted. Then 5 is taken, 8 is refused and restarts
    // the list, and 5 6 completes it, so each step leaves one message after its prompt.
    PreferenceTable table{};
    ASSERT_TRUE(read_pick_count(table, 2));
    EXPECT_TRUE(same_bytes(output_since_prompt(), kCountPrompt + kCountMessage));
    ASSERT_TRUE(read_pick_days(table, 2));
    EXPECT_TRUE(same_bytes(output_since_prompt(), kDayPrompt + kDayMessage));
}

TEST(EntryColumns, EachEmployeeFillsOnlyTheirOwnColumn)
{
    // Employee 0 takes two days and employee 1 one. The last check finds the zero the table
    // started with, which a day stored in the wrong column would have replaced.
    use_memory_host("2 1 2  1 5");
    PreferenceTable table{};
    ASSERT_TRUE(read_preferences(table, 0));
    ASSERT_TRUE(read_preferences(table, 1));
    EXPECT_EQ(table.picked_days[0][0], 1);
    EXPECT_EQ(table.picked_days[1][0], 2);
    EXPECT_EQ(table.picked_days[0][1], 5);
    EXPECT_EQ(table.picked_days[1][1], 0);
}

}  // namespace

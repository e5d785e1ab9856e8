// Preference entry of one employee: the count, the days, the messages and the restarts.
#include "preferences.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console.h"
#include "literal_text.h"
#include "memory_host.h"
#include "texts.h"

namespace {

// The texts of 孙, employee 2.
const std::string kCountPrompt = gbk_of("请孙员工输入你想选择的次数1~7\n");
const std::string kDayPrompt = gbk_of("请孙员工输入轮休日期1~7\n: ");
const std::string kCountMessage = gbk_of("请输入在1~7范围中的数");
const std::string kDayMessage = gbk_of("请输入在1~7范围中的数,并重新输入想要的所有轮休日期\n");

struct EntryCase {
    const char* name;
    const char* input;
    std::vector<int> days;  // the stored list; its size is the stored count
    std::string output;
};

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

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

std::string case_name(const testing::TestParamInfo<EntryCase>& c) { return c.param.name; }

class Entry : public testing::TestWithParam<EntryCase> {};

// One employee's entry: the accepted list is stored and the messages are written.
TEST_P(Entry, Reads)
{
    const EntryCase& c = GetParam();
    use_memory_host(c.input);
    PreferenceTable table{};
    ASSERT_TRUE(read_preferences(table, 2));
    ASSERT_EQ(table.pick_counts[2], static_cast<int>(c.days.size()));
    for (size_t position = 0; position < c.days.size(); ++position)
        EXPECT_EQ(table.picked_days[position][2], c.days[position]) << "position " << position;
    EXPECT_EQ(escaped(captured_output()), escaped(c.output));
}

INSTANTIATE_TEST_SUITE_P(Table, Entry, testing::ValuesIn(kEntryCases), case_name);

TEST(EntryEnd, EndOfInputDuringTheCountOrTheDaysStopsTheEntry)
{
    for (const char* input : {"", "0 9", "3 1 2", "2 1 0 5"}) {
        use_memory_host(input);
        PreferenceTable table{};
        EXPECT_FALSE(read_preferences(table, 0)) << input;
    }
}

TEST(EntryEnd, WhatFollowsTheLastDayIsLeftUnread)
{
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
    PreferenceTable table{};
    ASSERT_TRUE(read_pick_count(table, 2));
    EXPECT_EQ(output_since_prompt(), kCountPrompt + std::string(kCountOutOfRange));
    ASSERT_TRUE(read_pick_days(table, 2));
    EXPECT_EQ(output_since_prompt(),
              kDayPrompt + std::string(kDayOutOfRange) + "\n");
}

TEST(EntryColumns, EachEmployeeFillsOnlyTheirOwnColumn)
{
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

// The search's order and count, with a callback that records every schedule passed on.
#include "search.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

using Days = std::array<int, kEmployeeCount>;

std::vector<Days> found;

void record(const Schedule& schedule)
{
    Days days;
    for (int e = 0; e < kEmployeeCount; ++e) days[static_cast<size_t>(e)] = schedule.days[e];
    found.push_back(days);
}

// A table from each employee's list of days, in the order typed.
PreferenceTable table_of(const std::array<std::vector<int>, kEmployeeCount>& lists)
{
    PreferenceTable table{};
    for (int e = 0; e < kEmployeeCount; ++e) {
        const std::vector<int>& list = lists[static_cast<size_t>(e)];
        table.pick_counts[e] = static_cast<int>(list.size());
        for (size_t position = 0; position < list.size(); ++position)
            table.picked_days[position][e] = list[position];
    }
    return table;
}

int search(const PreferenceTable& table)
{
    found.clear();
    return find_schedules(table, record);
}

TEST(FindSchedules, OneTrialThatPasses)
{
    EXPECT_EQ(search(table_of({{{3}, {1}, {2}, {4}, {5}, {6}, {7}}})), 1);
    EXPECT_EQ(found, (std::vector<Days>{{3, 1, 2, 4, 5, 6, 7}}));
}

TEST(FindSchedules, AllOnTheSameDayFindsNothing)
{
    EXPECT_EQ(search(table_of({{{4}, {4}, {4}, {4}, {4}, {4}, {4}}})), 0);
    EXPECT_TRUE(found.empty());
}

TEST(FindSchedules, FollowsTheTypedOrderWithChenFastest)
{
    // 赵 typed 2 before 1, 陈 typed 7 before 6: the order of typing wins over the day numbers.
    int count = search(table_of({{{2, 1}, {1, 2}, {3}, {4}, {5}, {7, 6}, {6, 7}}}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(found, (std::vector<Days>{{2, 1, 3, 4, 5, 7, 6},
                                        {2, 1, 3, 4, 5, 6, 7},
                                        {1, 2, 3, 4, 5, 7, 6},
                                        {1, 2, 3, 4, 5, 6, 7}}));
}

TEST(FindSchedules, ADayChenNamesTwiceGivesTwoPlansInARow)
{
    int count = search(table_of({{{1, 2}, {1, 2}, {3}, {4}, {5}, {6}, {7, 7}}}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(found, (std::vector<Days>{{1, 2, 3, 4, 5, 6, 7},
                                        {1, 2, 3, 4, 5, 6, 7},
                                        {2, 1, 3, 4, 5, 6, 7},
                                        {2, 1, 3, 4, 5, 6, 7}}));
}

TEST(FindSchedules, EveryDayForEveryoneGivesAllPermutations)
{
    std::vector<int> week{7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(search(table_of({week, week, week, week, week, week, week})), 5040);
    Days expected{7, 6, 5, 4, 3, 2, 1};
    for (const Days& days : found) {
        ASSERT_EQ(days, expected);
        std::prev_permutation(expected.begin(), expected.end());
    }
}

TEST(FindSchedules, SevenRepeatsOfOwnDayPassEveryTrial)
{
    std::array<std::vector<int>, kEmployeeCount> lists;
    for (int e = 0; e < kEmployeeCount; ++e)
        lists[static_cast<size_t>(e)] = std::vector<int>(7, e + 1);
    EXPECT_EQ(search(table_of(lists)), 823543);
}

TEST(DaysAllDistinct, ComparesAllPairs)
{
    EXPECT_TRUE(days_all_distinct({{1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_TRUE(days_all_distinct({{7, 6, 5, 4, 3, 2, 1}}));
    EXPECT_FALSE(days_all_distinct({{1, 1, 3, 4, 5, 6, 7}}));
    EXPECT_FALSE(days_all_distinct({{1, 2, 3, 4, 5, 6, 1}}));
    EXPECT_FALSE(days_all_distinct({{1, 2, 3, 5, 5, 6, 7}}));
    EXPECT_FALSE(days_all_distinct({{4, 4, 4, 4, 4, 4, 4}}));
}

// Every trial in order, tested one by one: the search as plainly as it can be written.
std::vector<Days> plain_walk(const PreferenceTable& table)
{
    std::vector<Days> passed;
    int p[kEmployeeCount] = {};
    for (;;) {
        Schedule s;
        for (int e = 0; e < kEmployeeCount; ++e) s.days[e] = table.picked_days[p[e]][e];
        if (days_all_distinct(s))
            passed.push_back(
                {s.days[0], s.days[1], s.days[2], s.days[3], s.days[4], s.days[5], s.days[6]});
        int e = kEmployeeCount - 1;
        while (e >= 0 && ++p[e] == table.pick_counts[e]) p[e--] = 0;
        if (e < 0) return passed;
    }
}

TEST(FindSchedules, PassesOnExactlyTheDistinctTrials)
{
    // Lists with repeats and collisions.
    auto table = table_of({{{1, 2, 2}, {2, 1, 3}, {3, 3}, {4, 5}, {5, 4, 6}, {6, 7}, {7, 6, 1}}});
    std::vector<Days> expected = plain_walk(table);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(search(table), static_cast<int>(expected.size()));
    EXPECT_EQ(found, expected);
}

TEST(FindSchedules, MatchesAPlainWalkOnRandomLists)
{
    // Few distinct days per list, so that repeated days and forced runs are common.
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        std::array<std::vector<int>, kEmployeeCount> lists;
        for (int e = 0; e < kEmployeeCount; ++e) {
            const int count = 1 + static_cast<int>(random() % 5);
            const int base = 1 + static_cast<int>(random() % 7);
            for (int i = 0; i < count; ++i)
                lists[static_cast<size_t>(e)].push_back(
                    random() % 3 == 0 ? 1 + static_cast<int>(random() % 7) : base);
        }
        auto table = table_of(lists);
        std::vector<Days> expected = plain_walk(table);
        ASSERT_EQ(search(table), static_cast<int>(expected.size())) << "round " << round;
        ASSERT_EQ(found, expected) << "round " << round;
    }
}

TEST(FindScheduleRuns, PassesOnEqualSchedulesInARowAsOneRun)
{
    std::array<std::vector<int>, kEmployeeCount> lists;
    for (int e = 0; e < kEmployeeCount; ++e)
        lists[static_cast<size_t>(e)] = std::vector<int>(7, e + 1);
    int runs = 0;
    int repeats = 0;
    int found_count = find_schedule_runs(table_of(lists), [&](const Schedule&, int times) {
        ++runs;
        repeats += times;
        return true;
    });
    EXPECT_EQ(found_count, 823543);
    EXPECT_EQ(repeats, 823543);
    EXPECT_EQ(runs, 1);
}

TEST(FindScheduleRuns, StopsWhenTheCallbackSaysSo)
{
    std::vector<int> week{1, 2, 3, 4, 5, 6, 7};
    int calls = 0;
    find_schedule_runs(table_of({week, week, week, week, week, week, week}),
                       [&](const Schedule&, int) { return ++calls < 3; });
    EXPECT_EQ(calls, 3);
}

}  // namespace

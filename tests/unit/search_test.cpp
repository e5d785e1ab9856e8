// The search's order and count, with a callback that records every schedule passed on.
#include "search.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "reference_writer.h"
#include "table.h"

namespace {

std::vector<Days> found;

void record(const Schedule& schedule)
{
    Days days;
    for (int e = 0; e < kEmployeeCount; ++e) days[static_cast<size_t>(e)] = schedule.days[e];
    found.push_back(days);
}

int search(const PreferenceTable& table)
{
    found.clear();
    return find_schedules(table, record);
}

using Lists = std::array<std::vector<int>, kEmployeeCount>;

struct PlansCase {
    const char* name;
    Lists lists;
    std::vector<Days> plans;
};

const PlansCase kPlansCases[] = {
    {"one_trial_that_passes", {{{3}, {1}, {2}, {4}, {5}, {6}, {7}}}, {{3, 1, 2, 4, 5, 6, 7}}},
    {"all_on_the_same_day", {{{4}, {4}, {4}, {4}, {4}, {4}, {4}}}, {}},
    // Any two days alike fail a trial, the first and the last as much as two neighbours.
    {"first_and_last_alike", {{{1}, {2}, {3}, {4}, {5}, {6}, {1, 7}}}, {{1, 2, 3, 4, 5, 6, 7}}},
    {"neighbours_alike", {{{1}, {2}, {3}, {5, 4}, {5}, {6}, {7}}}, {{1, 2, 3, 4, 5, 6, 7}}},
    // 赵 typed 2 before 1, 陈 typed 7 before 6: the order of typing wins over the day numbers.
    {"typed_order_with_chen_fastest",
     {{{2, 1}, {1, 2}, {3}, {4}, {5}, {7, 6}, {6, 7}}},
     {{2, 1, 3, 4, 5, 7, 6}, {2, 1, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 7, 6}, {1, 2, 3, 4, 5, 6, 7}}},
    // A day that 陈 names twice gives two equal plans in a row.
    {"a_day_chen_names_twice",
     {{{1, 2}, {1, 2}, {3}, {4}, {5}, {6}, {7, 7}}},
     {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, {2, 1, 3, 4, 5, 6, 7}, {2, 1, 3, 4, 5, 6, 7}}},
};

class FindSchedulesPlans : public testing::TestWithParam<PlansCase> {};

// The plans passed on, in order, and their count.
TEST_P(FindSchedulesPlans, AreExactlyThese)
{
    const PlansCase& c = GetParam();
    EXPECT_EQ(search(table_of(c.lists)), static_cast<int>(c.plans.size()));
    EXPECT_EQ(found, c.plans);
}

PAIBAN_INSTANTIATE_TABLE(Table, FindSchedulesPlans, kPlansCases);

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
    Lists lists;
    for (int e = 0; e < kEmployeeCount; ++e)
        lists[static_cast<size_t>(e)] = std::vector<int>(7, e + 1);
    EXPECT_EQ(search(table_of(lists)), 823543);
}

TEST(FindSchedules, PassesOnExactlyTheDistinctTrials)
{
    // Lists with repeats and collisions.
    auto table = table_of({{{1, 2, 2}, {2, 1, 3}, {3, 3}, {4, 5}, {5, 4, 6}, {6, 7}, {7, 6, 1}}});
    std::vector<Days> expected = reference_schedules(table);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(search(table), static_cast<int>(expected.size()));
    EXPECT_EQ(found, expected);
}

TEST(FindSchedules, MatchesThePlainWalkOnRandomLists)
{
    // Few distinct days per list, so that repeated days and forced runs are common.
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        Lists lists;
        for (int e = 0; e < kEmployeeCount; ++e) {
            const int count = 1 + static_cast<int>(random() % 5);
            const int base = 1 + static_cast<int>(random() % 7);
            for (int i = 0; i < count; ++i)
                lists[static_cast<size_t>(e)].push_back(
                    random() % 3 == 0 ? 1 + static_cast<int>(random() % 7) : base);
        }
        auto table = table_of(lists);
        std::vector<Days> expected = reference_schedules(table);
        ASSERT_EQ(search(table), static_cast<int>(expected.size())) << "round " << round;
        ASSERT_EQ(found, expected) << "round " << round;
    }
}

TEST(FindScheduleRuns, PassesOnEqualSchedulesInARowAsOneRun)
{
    Lists lists;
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

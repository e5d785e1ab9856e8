// The schedule blocks and the apology, byte for byte.
#include "report.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_host.h"
#include "reference_writer.h"
#include "same_bytes.h"

namespace {

const std::string kBlock3124567 = reference_block({{3, 1, 2, 4, 5, 6, 7}});

PreferenceTable single_days(const int (&days)[kEmployeeCount])
{
    PreferenceTable table{};
    for (int e = 0; e < kEmployeeCount; ++e) {
        table.pick_counts[e] = 1;
        table.picked_days[0][e] = days[e];
    }
    return table;
}

// One plan: its nine-line block, ending in the trailer's space, and no apology.
TEST(ReportSchedules, OneScheduleIsItsBlockAlone)
{
    use_memory_host("");
    report_schedules(single_days({3, 1, 2, 4, 5, 6, 7}));
    EXPECT_TRUE(same_bytes(captured_output(), kBlock3124567));
}

TEST(ReportSchedules, NoScheduleWritesOnlyTheApology)
{
    use_memory_host("");
    report_schedules(single_days({1, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(same_bytes(captured_output(), reference_apology()));
}

TEST(ReportSchedules, TheSecondHeaderFollowsTheTrailersSpace)
{
    use_memory_host("");
    PreferenceTable table = single_days({3, 1, 2, 4, 5, 6, 7});
    table.pick_counts[6] = 2;
    table.picked_days[1][6] = 7;
    report_schedules(table);
    EXPECT_TRUE(same_bytes(captured_output(), kBlock3124567 + kBlock3124567));
}

TEST(ReportSchedules, RunsOfEqualPlansMatchBlocksOneByOne)
{
    // Repeated days give runs of equal schedules of many lengths, some longer than the
    // output buffer holds, mixed with schedules that differ.
    PreferenceTable table{};
    const int lists[kEmployeeCount][7] = {
        {1, 1, 1, 1, 1, 1, 2}, {2, 2, 2, 1, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3}, {4, 4, 4, 4, 4, 4, 4},
        {5, 5, 5, 5, 5, 5, 5}, {6, 6, 7, 6, 6, 6, 6}, {7, 7, 7, 6, 7, 7, 7}};
    for (int e = 0; e < kEmployeeCount; ++e) {
        table.pick_counts[e] = 7;
        for (int position = 0; position < 7; ++position)
            table.picked_days[position][e] = lists[e][position];
    }
    const std::string expected = reference_report(table);
    use_memory_host("");
    report_schedules(table);
    ASSERT_EQ(captured_output().size(), expected.size());
    EXPECT_TRUE(same_bytes(captured_output(), expected));
}

TEST(ReportSchedules, ManyBlocksMatchTheTextsWrittenOneByOne)
{
    // 5,040 blocks fill the output buffer more than once.
    use_memory_host("");
    PreferenceTable table{};
    for (int e = 0; e < kEmployeeCount; ++e) {
        table.pick_counts[e] = 7;
        for (int position = 0; position < 7; ++position)
            table.picked_days[position][e] = position + 1;
    }
    report_schedules(table);
    const std::string expected = reference_report(table);
    ASSERT_EQ(captured_output().size(), expected.size());
    EXPECT_TRUE(same_bytes(captured_output(), expected));
}

}  // namespace

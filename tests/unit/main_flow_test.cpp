// A whole session in memory: the stages in order, and every way it can end.
#include "main_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "console.h"
#include "fixtures.h"
#include "literal_text.h"
#include "memory_host.h"
#include "same_bytes.h"

namespace {

TEST(ShowBanner, WritesNineLinesOpenedAndClosedByTheTitle)
{
    use_memory_host("");
    show_banner();
    const std::string title = gbk_of("*******************欢迎进入排班系统**********************\n");
    const std::string& out = captured_output();
    EXPECT_EQ(out.substr(0, title.size()), title);
    EXPECT_EQ(out.substr(out.size() - title.size()), title);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 9);
}

TEST(RunSession, WritesTheSameBytesAsTheProgram)
{
    for (const char* name : {"one_schedule", "day_list_restart", "no_schedule"}) {
        use_memory_host(case_file(std::string(name) + ".in"));
        PreferenceTable table{};
        EXPECT_EQ(run_session(table), 0) << name;
        EXPECT_TRUE(same_bytes(captured_output(), case_file(std::string(name) + ".out"))) << name;
        EXPECT_EQ(captured_errors(), "") << name;
    }
}

TEST(RunSession, SaysThatNothingMoreIsReadJustBeforeTheReport)
{
    // The terminal then stops showing what is typed, which would land among the plans.
    use_memory_host(case_file("two_schedules.in"));
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), 0);
    const std::string report = output_after_input_done();
    EXPECT_TRUE(report.starts_with(gbk_of("得到以下组合:\n"))) << escaped(report);
    EXPECT_TRUE(case_file("two_schedules.out").ends_with(report));
    use_memory_host(case_file("end_of_input_in_day_list.in"));
    EXPECT_EQ(run_session(table), 1);
    EXPECT_EQ(output_after_input_done(), "(never said)");
}

TEST(RunSession, EarlyEndOfInputEndsWithStatusOne)
{
    use_memory_host(case_file("end_of_input_in_day_list.in"));
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), 1);
    EXPECT_TRUE(same_bytes(captured_output(), case_file("end_of_input_in_day_list.out")));
    EXPECT_EQ(captured_errors(), case_file("end_of_input_in_day_list.err"));
}

TEST(RunSession, AFailedWriteStopsTheReport)
{
    use_memory_host(case_file("own_day_seven_times.in"));
    fail_memory_writes(2, ENOSPC);  // the banner and first prompt get through, the report not
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), 1);
    // One read of the whole input after the first prompt, the other 13 prompts begun from
    // it, and nothing after the failure.
    EXPECT_EQ(console_calls(), "pwr" + std::string(13, 'p') + "w");
    EXPECT_EQ(captured_errors(),
              "paiban: " + gbk_of("写入标准输出失败: ") + std::strerror(ENOSPC) + "\n");
}

TEST(RunSession, AFailedWriteDuringTheEntriesEndsTheRunAtOnce)
{
    use_memory_host(case_file("own_day_seven_times.in"));
    fail_memory_writes(1, EPIPE);
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), 1);
    EXPECT_EQ(console_calls(), "pw");
    EXPECT_EQ(captured_errors(),
              "paiban: " + gbk_of("写入标准输出失败: ") + std::strerror(EPIPE) + "\n");
}

}  // namespace

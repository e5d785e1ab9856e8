// A whole session in memory: the stages in order, and every way it can end.
#include "main_flow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fixtures.h"
#include "memory_host.h"
#include "reference_writer.h"
#include "same_bytes.h"
#include "table.h"

namespace {

TEST(ShowBanner, WritesTheNineLines)
{
    use_memory_host("");
    show_banner();
    EXPECT_TRUE(same_bytes(captured_output(), reference_banner()));
}

struct SessionCase {
    const char* name;  // of the end-to-end case whose input and output are used
    int status;
    bool writes_an_error;  // to standard error: the case's .err
};

const SessionCase kSessionCases[] = {
    {"one_schedule", 0, false},
    {"day_list_restart", 0, false},
    {"no_schedule", 0, false},
    {"end_of_input_in_day_list", 1, true},
    {"utf16_input", 1, true},
};

class Session : public testing::TestWithParam<SessionCase> {};

// A session in memory writes the same bytes as the program does, and ends the same way.
TEST_P(Session, EndsAsTheProgramDoes)
{
    const SessionCase& c = GetParam();
    const std::string name = c.name;
    use_memory_host(case_file(name + ".in"));
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), c.status);
    EXPECT_TRUE(same_bytes(captured_output(), case_file(name + ".out")));
    EXPECT_EQ(captured_errors(), c.writes_an_error ? case_file(name + ".err") : "");
}

PAIBAN_INSTANTIATE_TABLE(Table, Session, kSessionCases);

TEST(RunSession, SaysThatNothingMoreIsReadJustBeforeTheReport)
{
    // The terminal then stops showing what is typed, which would land among the plans.
    use_memory_host(case_file("two_schedules.in"));
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), 0);
    EXPECT_TRUE(same_bytes(output_after_input_done(), reference_report(table)));
    use_memory_host(case_file("end_of_input_in_day_list.in"));
    EXPECT_EQ(run_session(table), 1);
    EXPECT_EQ(output_after_input_done(), "(never said)");
}

struct FailingWriteCase {
    const char* name;
    int failing_write;  // the first write that fails, and every one after it
    int error;
    bool entries_read;  // the seven entries were all read before it
};

const FailingWriteCase kFailingWrites[] = {
    // The banner and the first prompt get through, the report not.
    {"during_the_report", 2, ENOSPC, true},
    {"before_the_first_answer", 1, EPIPE, false},
};

class FailingWrite : public testing::TestWithParam<FailingWriteCase> {};

// A write that fails ends the run at once: nothing more is written or read, and one line says
// why.
TEST_P(FailingWrite, EndsTheRunWithItsLine)
{
    const FailingWriteCase& c = GetParam();
    const std::string input = case_file("own_day_seven_times.in");
    use_memory_host(input);
    fail_memory_writes(c.failing_write, c.error);
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), 1);
    EXPECT_EQ(failed_writes(), 1);
    EXPECT_EQ(input_taken(), c.entries_read ? input.size() : 0u);
    EXPECT_EQ(captured_errors(), reference_write_failure(std::strerror(c.error)));
}

PAIBAN_INSTANTIATE_TABLE(Table, FailingWrite, kFailingWrites);

}  // namespace

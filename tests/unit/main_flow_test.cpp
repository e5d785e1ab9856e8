// A whole session in memory: the stages in order, and the end of the input.
#include "main_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "memory_console.h"
#include "roster.h"

namespace {

std::string case_file(const std::string& name)
{
    std::ifstream file(std::string(PAIBAN_CASES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string banner()
{
    std::string bytes;
    for (const char* line : kBanner) bytes += std::string(line) + "\n";
    return bytes;
}

TEST(ShowBanner, WritesNineLinesOpenedAndClosedByThe57ByteTitle)
{
    use_memory_console("");
    show_banner();
    const std::string& out = captured_output();
    const std::string title = out.substr(0, out.find('\n'));
    EXPECT_EQ(title.size(), 57u);
    EXPECT_EQ(out.substr(out.size() - 58), title + "\n");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 9);
}

TEST(RunSession, WritesTheSameBytesAsTheProgram)
{
    for (const char* name : {"one_schedule", "day_list_restart", "no_schedule"}) {
        use_memory_console(case_file(std::string(name) + ".in"));
        PreferenceTable table{};
        EXPECT_EQ(run_session(table), 0) << name;
        EXPECT_TRUE(captured_output() == case_file(std::string(name) + ".out")) << name;
    }
}

TEST(RunSession, EndOfInputStopsAfterTheLastPromptWithStatusOne)
{
    use_memory_console("1 1\n1");
    PreferenceTable table{};
    EXPECT_EQ(run_session(table), 1);
    EXPECT_EQ(escaped(captured_output()),
              escaped(banner() + Roster[0].count_prompt + "\n" + Roster[0].day_prompt +
                      Roster[1].count_prompt + "\n" + Roster[1].day_prompt));
}

}  // namespace

// A program drives paiban over pipes, one answer per prompt, and sends each answer only
// after the prompt it answers has arrived.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "child_process.h"
#include "roster.h"

namespace {

std::string banner()
{
    std::string bytes;
    for (const char* line : kBanner) bytes += std::string(line) + "\n";
    return bytes;
}

// Waits for exactly the expected bytes; fails, and stops the program, when they do not come.
bool expect_prompt(const Child& child, const std::string& expected)
{
    std::string received = receive(child, expected.size());
    if (received == expected) return true;
    ADD_FAILURE() << (received.size() < expected.size() ? "the prompt did not arrive in time"
                                                        : "unexpected bytes instead of the prompt");
    kill(child.pid, SIGKILL);
    wait_for(child);
    return false;
}

TEST(PipeSession, EachPromptArrivesBeforeItsAnswerIsSent)
{
    Child child = start_piped(PAIBAN_PROGRAM);
    if (!expect_prompt(child, banner())) return;
    for (int e = 0; e < kEmployeeCount; ++e) {
        if (!expect_prompt(child, std::string(Roster[e].count_prompt) + "\n")) return;
        if (e == 1) {
            send(child, "9\n");
            if (!expect_prompt(child, kCountOutOfRange)) return;
        }
        send(child, "1\n");
        if (!expect_prompt(child, Roster[e].day_prompt)) return;
        if (e == 2) {
            send(child, "0\n");
            if (!expect_prompt(child, std::string(kDayOutOfRange) + "\n")) return;
        }
        send(child, std::to_string(e + 1) + "\n");
    }
    std::string report = receive_rest(child);
    EXPECT_EQ(report.size(), 94u);
    EXPECT_EQ(report.substr(0, 13), kScheduleHeader);
    EXPECT_EQ(wait_for(child), 0);
}

}  // namespace

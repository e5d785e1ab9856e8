// A program drives paiban over pipes, one answer per prompt, and sends each answer only
// after the prompt it answers has arrived.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "child_process.h"
#include "literal_text.h"

namespace {

std::string banner()
{
    return gbk_of(
        "*******************欢迎进入排班系统**********************\n"
        "#\t\t\t特别注意!\t\t\t#\n"
        "#\t\t请各位工作人员输入自己想要轮休的日期\t#\n"
        "#\t\t请先选择你要选择的次数\t\t\t#\n"
        "#\t\t再选择你要轮休的日期\t\t\t#\n"
        "#\t\t选择只能一次一次来，选完一次后回车\t#\n"
        "#\t\tqo\t\t\t\t\t#\n"
        "#\t\t\t\t\t\t\t#\n"
        "*******************欢迎进入排班系统**********************\n");
}

std::string count_prompt(int e)
{
    return gbk_of(std::string("请") + kSurnamesUtf8[e] + "员工输入你想选择的次数1~7\n");
}

std::string day_prompt(int e)
{
    return gbk_of(std::string("请") + kSurnamesUtf8[e] + "员工输入轮休日期1~7\n: ");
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
    for (int e = 0; e < 7; ++e) {
        if (!expect_prompt(child, count_prompt(e))) return;
        if (e == 1) {
            send(child, "9\n");
            if (!expect_prompt(child, gbk_of("请输入在1~7范围中的数"))) return;
        }
        send(child, "1\n");
        if (!expect_prompt(child, day_prompt(e))) return;
        if (e == 2) {
            send(child, "0\n");
            if (!expect_prompt(child, gbk_of("请输入在1~7范围中的数,并重新输入想要的所有轮休日期\n")))
                return;
        }
        send(child, std::to_string(e + 1) + "\n");
    }
    std::string report = "得到以下组合:\n";
    for (int e = 0; e < 7; ++e)
        report += std::string(kSurnamesUtf8[e]) + ": 星期" + std::to_string(e + 1) + " \n";
    EXPECT_TRUE(receive_rest(child) == gbk_of(report + " \n "));
    EXPECT_EQ(wait_for(child), 0);
}

}  // namespace

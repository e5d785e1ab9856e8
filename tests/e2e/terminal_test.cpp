// paiban at a real (pseudo-)terminal, answered the way a person types: the texts in the
// terminal's encoding, the colours on and off, and the terminal restored however it ends.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

// Plays whole sessions against the program on a pseudo-terminal and compares what the screen
// received with texts built here in UTF-8. Each step waits for the expected text before the next
// answer is typed, which keeps the terminal's echo in a fixed place between the prompts. A
// transcript gathers the text as it is checked, so that a full session can be compared once more
// as a whole. A step that fails has already killed and reaped the child, so its test must return
// at once.
const std::string kColoursOn = "\033[30;107m";
const std::string kColoursOff = "\033[0m";

const char* const kBannerUtf8[] = {
    "*******************欢迎进入排班系统**********************",
    "#\t\t\t特别注意!\t\t\t#",
    "#\t\t请各位工作人员输入自己想要轮休的日期\t#",
    "#\t\t请先选择你要选择的次数\t\t\t#",
    "#\t\t再选择你要轮休的日期\t\t\t#",
    "#\t\t选择只能一次一次来，选完一次后回车\t#",
    "#\t\tqo\t\t\t\t\t#",
    "#\t\t\t\t\t\t\t#",
    "*******************欢迎进入排班系统**********************",
};
// Indexed by employee, 0 to 6, in the order the program asks them.
const char* const kSurnames[] = {"赵", "钱", "孙", "李", "周", "吴", "陈"};

std::vector<std::string> environment(const std::string& locale, const std::string& extra = "")
{
    std::vector<std::string> env = {"TERM=xterm", "PATH=/usr/bin:/bin", "LANG=" + locale};
    if (!extra.empty()) env.push_back(extra);
    return env;
}

std::string banner_utf8()
{
    std::string text;
    for (const char* line : kBannerUtf8) text += std::string(line) + "\n";
    return text;
}

std::string count_prompt(int e)
{
    return std::string("请") + kSurnames[e] + "员工输入你想选择的次数1~7\n";
}
// Ends after the colon without a line feed, so the echo of the typed day follows on the same row.
std::string day_prompt(int e)
{
    return std::string("请") + kSurnames[e] + "员工输入轮休日期1~7\n: ";
}

// Receives what the screen should show next (CR LF read as LF) and keeps it in the transcript.
bool expect_screen(const Child& child, const std::string& expected, std::string& transcript)
{
    std::string received;
    // The terminal sends each line feed as CR LF, so the raw bytes outnumber the expected ones by
    // one per line: "1\n" is 2 bytes here and 3 on the wire.
    size_t lines = 0;
    for (char c : expected) lines += c == '\n';
    received = receive(child, expected.size() + lines);
    std::string shown = without_carriage_returns(received);
    // Asks only for what is still missing, so as not to take bytes of the next step. The whole of
    // received is converted again each time, since a CR and its LF may come in different pieces.
    // An empty read ends the wait, and the comparison below then fails.
    while (shown.size() < expected.size()) {
        std::string more = receive(child, expected.size() - shown.size(), 2000);
        if (more.empty()) break;
        received += more;
        shown = without_carriage_returns(received);
    }
    transcript += shown;
    if (shown == expected) return true;
    ADD_FAILURE() << "expected on the screen: " << expected << "\nbut it showed: " << shown;
    kill(child.pid, SIGKILL);
    wait_for(child);
    return false;
}

TEST(Terminal, AUtf8TerminalShowsTheWholeSessionInUtf8WithColours)
{
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"));
    std::string transcript;
    if (!expect_screen(child, kColoursOn + banner_utf8(), transcript)) return;
    // Seven different days, one for each employee, so the report holds a single combination; the
    // first three are out of order, so a report that merely counted up would not match.
    const int days[] = {3, 1, 2, 4, 5, 6, 7};
    for (int e = 0; e < 7; ++e) {
        if (!expect_screen(child, count_prompt(e), transcript)) return;
        // An answer out of range gets the message with no line feed and no second prompt, so the
        // echo of the next answer, "1", follows directly on that row.
        if (e == 0) {
            send(child, "8\r");
            if (!expect_screen(child, "8\n请输入在1~7范围中的数", transcript)) return;
        }
        send(child, "1\r");
        // The leading "1\n" is the echo of the typed answer, not output of the program.
        if (!expect_screen(child, "1\n" + day_prompt(e), transcript)) return;
        send(child, std::to_string(days[e]) + "\r");
        if (!expect_screen(child, std::to_string(days[e]) + "\n", transcript)) return;
    }
    transcript += without_carriage_returns(receive_rest(child));
    EXPECT_EQ(wait_for(child), 0);

    // The same session is put together again from the texts alone, now with the report, whose rows
    // read like "赵: 星期3 " with a space before the line feed. The colours must go off after the
    // very last space.
    std::string expected = kColoursOn + banner_utf8();
    for (int e = 0; e < 7; ++e) {
        expected += count_prompt(e);
        if (e == 0) expected += "8\n请输入在1~7范围中的数";
        expected += "1\n" + day_prompt(e) + std::to_string(days[e]) + "\n";
    }
    expected += "得到以下组合:\n";
    for (int e = 0; e < 7; ++e)
        expected += std::string(kSurnames[e]) + ": 星期" + std::to_string(days[e]) + " \n";
    expected += " \n " + kColoursOff;
    EXPECT_EQ(transcript, expected);
}

TEST(Terminal, EndOfInputRestoresColoursAndExplainsOnTheTerminal)
{
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"));
    std::string transcript;
    if (!expect_screen(child, kColoursOn + banner_utf8() + count_prompt(0), transcript)) return;
    send(child, "\x04");  // Ctrl-D at the start of a line: the end of the input
    std::string rest = without_carriage_returns(receive_rest(child));
    EXPECT_EQ(wait_for(child), 1);
    // The reset comes before the message, so the explanation appears in the terminal's own
    // colours.
    EXPECT_EQ(rest, kColoursOff + "paiban: 输入在排班完成之前就结束了\n");
}

// For a typed case signal_number must be SIGINT, as the test sends Ctrl-C whatever the number
// says.
struct SignalCase {
    const char* name;
    int signal_number;
    bool typed;  // sent as the terminal's interrupt character rather than by kill
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class TerminalSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignal, EndsWithTheSignalAndTheColoursRestored)
{
    const SignalCase& c = GetParam();
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"));
    std::string transcript;
    if (!expect_screen(child, kColoursOn + banner_utf8() + count_prompt(0), transcript)) return;
    if (c.typed)
        send(child, "\x03");
    else
        kill(child.pid, c.signal_number);
    std::string rest = receive_rest(child);
    EXPECT_EQ(wait_for(child), 128 + c.signal_number);
    // Only the tail is compared, as the terminal may echo the typed character before the reset.
    // The size is asserted first because the subtraction below is unsigned and would wrap on a
    // shorter output.
    ASSERT_GE(rest.size(), kColoursOff.size());
    EXPECT_EQ(rest.substr(rest.size() - kColoursOff.size()), kColoursOff);
}

// The test framework builds each test's name from this, so the names must be unique and hold only
// letters, digits and underscores.
std::string signal_name(const testing::TestParamInfo<SignalCase>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal,
                         testing::Values(SignalCase{"ctrl_c", SIGINT, true},
                                         SignalCase{"interrupt", SIGINT, false},
                                         SignalCase{"hang_up", SIGHUP, false},
                                         SignalCase{"terminate", SIGTERM, false}),
                         signal_name);

TEST(Terminal, ASignalIgnoredAtStartStaysIgnored)
{
    // As under nohup: a hang-up must not end the program.
    signal(SIGHUP, SIG_IGN);
    // An ignored signal stays ignored across fork and exec, so the child starts with SIGHUP
    // ignored; the test process then takes the default back for itself.
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"));
    signal(SIGHUP, SIG_DFL);
    std::string transcript;
    if (!expect_screen(child, kColoursOn + banner_utf8() + count_prompt(0), transcript)) return;
    kill(child.pid, SIGHUP);
    send(child, "1\r");
    // The day prompt after the hang-up shows that the program lived on; the status 1 below is that
    // of the input's end, where a death by SIGHUP would give 129.
    if (!expect_screen(child, "1\n" + day_prompt(0), transcript)) return;
    send(child, "\x04");
    receive_rest(child);
    EXPECT_EQ(wait_for(child), 1);
}

// The first line the program shows on the terminal, with whatever precedes the banner.
std::string first_screen_line(const std::vector<std::string>& env)
{
    Child child = start_on_terminal(PAIBAN_PROGRAM, env);
    std::string first = receive(child, 80, 3000);
    // The program would otherwise go on waiting for its first answer.
    kill(child.pid, SIGTERM);
    wait_for(child);
    return first.substr(0, first.find('\r'));
}

// The banner's first line is compared from its first byte, so even one escape sequence before it
// fails the test.
TEST(Terminal, NoColoursWhenAskedOrOnADumbTerminal)
{
    EXPECT_EQ(first_screen_line(environment("C.UTF-8", "NO_COLOR=1")), kBannerUtf8[0]);
    std::vector<std::string> dumb = {"TERM=dumb", "LANG=C.UTF-8"};
    EXPECT_EQ(first_screen_line(dumb), kBannerUtf8[0]);
}

// TERM is still xterm here, so the colours come as before and only the encoding of the text
// changes.
TEST(Terminal, ATerminalWithoutAUtf8LocaleGetsTheGbkBytes)
{
    // 欢迎进入排班系统 in GBK
    EXPECT_EQ(first_screen_line(environment("C")),
              kColoursOn +
                  "*******************\xbb\xb6\xd3\xad\xbd\xf8\xc8\xeb\xc5\xc5\xb0\xe0\xcf"
                  "\xb5\xcd\xb3**********************");
}

}  // namespace

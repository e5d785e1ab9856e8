// paiban at a real (pseudo-)terminal, byte for byte: when the colours are sent and taken
// back, which stream gets UTF-8, and how every signal that ends the program leaves the
// terminal. What the screen shows is checked cell by cell in terminal/*_test.py.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "fixtures.h"
#include "literal_text.h"
#include "same_bytes.h"
#include "table.h"

namespace {

const std::string kColoursOn = "\033[30;107m";
// The terminal's own colours, and the rows from the cursor's down erased in them: at the start
// of a row, as the first prompt leaves the cursor, from its first column.
const std::string kRestore = "\033[0m\r\033[J";
const std::string kTitleUtf8 = "*******************欢迎进入排班系统**********************";

std::vector<std::string> environment(const std::string& locale, const std::string& extra = "")
{
    std::vector<std::string> env = {"TERM=xterm", "PATH=/usr/bin:/bin", "LANG=" + locale};
    if (!extra.empty()) env.push_back(extra);
    return env;
}

// Reads until the terminal has shown text (in its own bytes); fails and stops the program
// when it does not come.
bool wait_until_shown(const Child& child, const std::string& text, std::string& received)
{
    while (received.find(text) == std::string::npos) {
        std::string more = receive_some(child, 3000);
        if (more.empty()) {
            ADD_FAILURE() << "the terminal never showed: " << text << "\nit got: " << received;
            kill(child.pid, SIGKILL);
            wait_for(child);
            return false;
        }
        received += more;
    }
    return true;
}

// A preparation that leaves standard input's terminal without canonical input and with MIN 0
// and TIME 0: a read returns 0 bytes at once while nobody types.
void return_at_once_while_idle()
{
    termios settings;
    if (tcgetattr(0, &settings) != 0) _exit(126);
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSANOW, &settings) != 0) _exit(126);
}

// A preparation that makes the case file NAME the program's standard input.
std::function<void()> input_from(const std::string& name)
{
    return [path = case_path(name)] {
        const int file = open(path.c_str(), O_RDONLY);
        if (file < 0 || dup2(file, 0) < 0) _exit(126);
    };
}

// The first prompt as the terminal gets it: its line feed, and the fresh row painted.
const std::string kFirstPrompt = "请赵员工输入你想选择的次数1~7\r\n\033[K";

TEST(Terminal, EndOfInputGivesColoursBackAndSaysSo)
{
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"));
    std::string received;
    if (!wait_until_shown(child, kFirstPrompt, received)) return;
    send(child, "\x04");  // Ctrl-D at the start of a line: the end of the input
    std::string rest = without_carriage_returns(receive_rest(child));
    EXPECT_EQ(wait_for(child), 1);
    EXPECT_EQ(rest, kRestore + "paiban: 输入在排班完成之前就结束了\n");
}

struct SignalCase {
    const char* name;
    int signal_number;
    bool typed;  // sent as the terminal's interrupt character rather than by kill
};

// Names the case in test listings instead of dumping its bytes.
class TerminalSignal : public testing::TestWithParam<SignalCase> {};

// The signal ends the program, and the terminal has its own colours back.
TEST_P(TerminalSignal, EndsInItsColours)
{
    const SignalCase& c = GetParam();
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"));
    std::string received;
    if (!wait_until_shown(child, kFirstPrompt, received)) return;
    if (c.typed)
        send(child, "\x03");
    else
        kill(child.pid, c.signal_number);
    std::string rest = receive_rest(child);
    EXPECT_EQ(wait_for(child), 128 + c.signal_number);
    ASSERT_GE(rest.size(), kRestore.size());
    EXPECT_EQ(rest.substr(rest.size() - kRestore.size()), kRestore);
}

// Every signal whose default ends the program, but the faults of its own instructions.
const SignalCase kSignalCases[] = {
    {"ctrl_c", SIGINT, true},
    {"interrupt", SIGINT, false},
    {"hang_up", SIGHUP, false},
    {"terminate", SIGTERM, false},
    {"quit", SIGQUIT, false},
    {"user_1", SIGUSR1, false},
    {"user_2", SIGUSR2, false},
    {"alarm", SIGALRM, false},
    {"virtual_alarm", SIGVTALRM, false},
    {"profiling", SIGPROF, false},
    {"cpu_limit", SIGXCPU, false},
    {"file_size", SIGXFSZ, false},
    {"real_time", SIGRTMIN, false},
    {"real_time_max", SIGRTMAX, false},
};

PAIBAN_INSTANTIATE_TABLE(Signals, TerminalSignal, kSignalCases);

#if defined(PAIBAN_SIGNAL_BEFORE_WAIT) || defined(PAIBAN_TTYNAME_FAILS) || \
    defined(PAIBAN_STOP_AT_THE_RESET) || defined(PAIBAN_KILL_AS_SETTINGS_GO_BACK) || \
    defined(PAIBAN_HUNG_UP_KEEPS_SETTINGS)
// The environment of a run with a stand-in preloaded; a sanitizer build's runtime takes one
// only when told to.
std::vector<std::string> with_stand_in(const char* stand_in)
{
    std::vector<std::string> env = environment("C.UTF-8", std::string("LD_PRELOAD=") + stand_in);
    env.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0");
    return env;
}
#endif

#if defined(PAIBAN_SIGNAL_BEFORE_WAIT)
TEST(Terminal, AKillJustBeforeTheWaitForInputEndsItAtOnce)
{
    // The signal comes after the program last looked at what its handler recorded and
    // before the wait begins: the wait must still end.
    Child child = start_on_terminal(PAIBAN_PROGRAM, with_stand_in(PAIBAN_SIGNAL_BEFORE_WAIT));
    receive_rest(child, 3000);
    EXPECT_EQ(wait_within(child, 1000), 128 + SIGTERM);
}

TEST(Terminal, AResizeJustBeforeTheWaitForInputIsActedOnAndTheWaitGoesOn)
{
    // The wait ends for it, as for any signal, and then waits again: the input's end comes
    // as typed.
    std::vector<std::string> env = with_stand_in(PAIBAN_SIGNAL_BEFORE_WAIT);
    env.push_back("SIGNAL_BEFORE_WAIT_NUMBER=" + std::to_string(SIGWINCH));
    Child child = start_on_terminal(PAIBAN_PROGRAM, env);
    std::string received;
    if (!wait_until_shown(child, kFirstPrompt, received)) return;
    send(child, "\x04");
    std::string rest = without_carriage_returns(receive_rest(child));
    EXPECT_EQ(wait_for(child), 1);
    EXPECT_EQ(rest, kRestore + "paiban: 输入在排班完成之前就结束了\n");
}
#endif

#if defined(PAIBAN_TTYNAME_FAILS)
TEST(Terminal, WhereTheTerminalCannotBeOpenedAgainAKillWithOutputStoppedEndsIt)
{
    // Standard output itself is written then, made non-blocking while the program holds it,
    // so that no write waits without an end.
    Child child = start_on_terminal(PAIBAN_PROGRAM, with_stand_in(PAIBAN_TTYNAME_FAILS),
                                    input_from("own_day_seven_times.in"));
    std::string received;
    if (!wait_until_shown(child, "得到以下组合", received)) return;
    send(child, "\x13");  // Ctrl-S
    (void)receive(child, 1 << 20, 500);
    usleep(300000);  // the report fills what the terminal still takes
    kill(child.pid, SIGTERM);
    EXPECT_EQ(wait_within(child, 1000), 128 + SIGTERM);
}
#endif

#if defined(PAIBAN_STOP_AT_THE_RESET)
TEST(Terminal, CtrlZAsTheColoursAreGivenBackAtTheEndWritesThemOnce)
{
    // The stop waits until the terminal is given back (here, a session of its own, it is
    // then dropped, as for any orphaned job): one reset, one line feed, and a normal end.
    Child child = start_on_terminal(PAIBAN_PROGRAM, with_stand_in(PAIBAN_STOP_AT_THE_RESET),
                                    input_from("one_schedule.in"));
    const std::string shown = without_carriage_returns(receive_rest(child, 5000));
    EXPECT_EQ(wait_within(child, 1000), 0);
    const std::string last_row = " \033[0m\n\033[J";
    ASSERT_GE(shown.size(), last_row.size());
    EXPECT_EQ(shown.substr(shown.size() - last_row.size()), last_row);
    EXPECT_EQ(shown.find("\033[0m"), shown.size() - last_row.size() + 1);
}
#endif

#if defined(PAIBAN_KILL_AS_SETTINGS_GO_BACK)
TEST(Terminal, AKillAsTheSettingsAreGivenBackStillEndsIt)
{
    // After the program last looked at what its handler recorded: the colours' reset is out,
    // and the signal's default action ends the program once the handler is gone.
    Child child = start_on_terminal(PAIBAN_PROGRAM, with_stand_in(PAIBAN_KILL_AS_SETTINGS_GO_BACK),
                                    input_from("one_schedule.in"));
    const std::string shown = without_carriage_returns(receive_rest(child, 5000));
    EXPECT_EQ(wait_within(child, 1000), 128 + SIGTERM);
    EXPECT_TRUE(shown.ends_with(" \033[0m\n\033[J"));
}
#endif

#if defined(PAIBAN_HUNG_UP_KEEPS_SETTINGS)
TEST(Terminal, AHangUpAtATerminalThatReturnsNothingWhileIdleIsTheEnd)
{
    // As under nohup, with MIN 0: the terminal hangs up while the program waits for the
    // first answer, and reads give nothing from then on: that is the end of the input, not
    // a wait for typing that a hang-up ends at once, again and again.
    (void)signal(SIGHUP, SIG_IGN);
    Child child = start_on_terminal(PAIBAN_PROGRAM, with_stand_in(PAIBAN_HUNG_UP_KEEPS_SETTINGS),
                                    return_at_once_while_idle);
    (void)signal(SIGHUP, SIG_DFL);
    std::string received;
    if (!wait_until_shown(child, kFirstPrompt, received)) return;
    close(child.output);  // the terminal hangs up
    EXPECT_EQ(wait_within({child.pid, -1, -1}, 2000), 1);
}
#endif

TEST(Terminal, ASignalIgnoredAtStartStaysIgnored)
{
    // As under nohup: a hang-up must not end the program.
    (void)signal(SIGHUP, SIG_IGN);
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"));
    (void)signal(SIGHUP, SIG_DFL);
    std::string received;
    if (!wait_until_shown(child, kFirstPrompt, received)) return;
    kill(child.pid, SIGHUP);
    send(child, "1\r");
    if (!wait_until_shown(child, "请赵员工输入轮休日期1~7\r\n\033[K: ", received)) return;
    send(child, "\x04");
    receive_rest(child);
    EXPECT_EQ(wait_for(child), 1);
}

TEST(Terminal, ATerminalThatReturnsNothingWhileIdleIsWaitedOn)
{
    // Without canonical input and with MIN 0 and TIME 0 a read returns 0 bytes at once
    // while nobody types; that is not the end of the input.
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8"),
                                    return_at_once_while_idle);
    std::string received;
    if (!wait_until_shown(child, kFirstPrompt, received)) return;
    for (int day : {3, 1, 2, 4, 5, 6, 7}) {
        usleep(30000);
        send(child, "1\r");
        usleep(30000);
        send(child, std::to_string(day) + "\r");
    }
    if (!wait_until_shown(child, "陈: 星期7", received)) return;
    receive_rest(child);
    EXPECT_EQ(wait_for(child), 0);
}

// The first line the program shows on the terminal, with whatever precedes the banner.
std::string first_screen_line(const std::vector<std::string>& env)
{
    Child child = start_on_terminal(PAIBAN_PROGRAM, env);
    std::string first = receive(child, 80, 3000);
    kill(child.pid, SIGTERM);
    wait_for(child);
    return first.substr(0, first.find('\r'));
}

// The host reads the user's settings from the environment and the locale it can set; the
// rules that decide between them are the terminal module's own, tested in memory.
struct SettingsCase {
    const char* name;
    std::vector<std::string> environment;
    bool colours;
    bool utf8;
};

class TerminalSettings : public testing::TestWithParam<SettingsCase> {};

// The first line shows whether the colours came, and in which encoding.
TEST_P(TerminalSettings, ShowInTheFirstLine)
{
    const SettingsCase& c = GetParam();
    EXPECT_EQ(first_screen_line(c.environment),
              (c.colours ? kColoursOn + "\033[J\033[K" : "") + (c.utf8 ? kTitleUtf8 : gbk_of(kTitleUtf8)));
}

const SettingsCase kSettingsCases[] = {
    {"installed_utf8_locale", environment("C.UTF-8"), true, true},
    {"no_color", environment("C.UTF-8", "NO_COLOR=1"), false, true},
    {"term_unset", {"LANG=C.UTF-8"}, false, true},
    // No locale at all: the C locale, which a terminal almost always shows as UTF-8.
    {"lang_unset", {"TERM=xterm"}, true, true},
    // Not installed here: the name decides.
    {"gbk_locale", environment("zh_CN.GBK"), true, false},
    // LC_ALL outranks LC_CTYPE, which outranks LANG.
    {"lc_all_first",
     {"TERM=xterm", "LANG=C.UTF-8", "LC_CTYPE=en_US.UTF-8", "LC_ALL=zh_CN.GBK"},
     true,
     false},
};

PAIBAN_INSTANTIATE_TABLE(Table, TerminalSettings, kSettingsCases);

TEST(Terminal, Utf8WithoutColoursIsThePipesBytesConvertedAndEndsItsRow)
{
    // Pieces of 16 KiB and more are converted: no character may be cut at their edges.
    Child child = start_on_terminal(PAIBAN_PROGRAM, environment("C.UTF-8", "NO_COLOR=1"),
                                    input_from("every_day_for_everyone.in"));
    const std::string shown = without_carriage_returns(receive_rest(child, 20000));
    EXPECT_EQ(wait_for(child), 0);
    const std::string piped = run_program(PAIBAN_PROGRAM, case_file("every_day_for_everyone.in")).out;
    // At a terminal the last row, which ends in a space, gets a line feed, so that the shell's
    // prompt starts a row of its own.
    ASSERT_EQ(shown.size(), utf8_of(piped).size() + 1);
    EXPECT_TRUE(same_bytes(shown, utf8_of(piped) + "\n"));
}

TEST(ErrorOnATerminal, LeavesAPipedOutputGbk)
{
    // What `paiban < answers | iconv -f GBK -t UTF-8` depends on.
    Outcome outcome = run_with_stderr_on_terminal(PAIBAN_PROGRAM, case_file("one_schedule.in"),
                                                  environment("C.UTF-8"), true);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(same_bytes(outcome.out, case_file("one_schedule.out")));
    EXPECT_EQ(outcome.err, "");
}

TEST(ErrorOnATerminal, IsUtf8WhileAFileGetsGbk)
{
    for (const std::vector<std::string>& env :
         {environment("C.UTF-8"), std::vector<std::string>{"TERM=xterm"}}) {
        Outcome outcome = run_with_stderr_on_terminal(
            PAIBAN_PROGRAM, case_file("end_of_input_in_day_list.in"), env, false);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(same_bytes(outcome.out, case_file("end_of_input_in_day_list.out")));
        EXPECT_EQ(outcome.err, "paiban: 输入在排班完成之前就结束了\n") << env.back();
    }
}

}  // namespace

// Input that no person types on purpose, and output that cannot be written: the program
// gets through the one and reports the other honestly.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "fixtures.h"
#include "reference_writer.h"
#include "same_bytes.h"
#include "table.h"

namespace {

// Every employee names one day of their own: one plan.
const std::string kRestOfOneSchedule = "1 2\n1 3\n1 4\n1 5\n1 6\n1 7\n";

// Every employee names their own day seven times: 823,543 plans, 77 MB.
std::string worst_case_input() { return case_file("own_day_seven_times.in"); }

// The output of the one-plan session that 赵 begins with `zhao`, with the count message
// written `messages` times while 赵 typed their count.
std::string clean_output_with_count_messages(const std::string& zhao, long messages)
{
    std::string clean = run_program(PAIBAN_PROGRAM, zhao + "\n" + kRestOfOneSchedule).out;
    std::string after = reference_count_prompt(0);
    const std::string message = reference_count_message();
    std::string inserted;
    for (long i = 0; i < messages; ++i) inserted += message;
    size_t at = clean.find(after) + after.size();
    return clean.substr(0, at) + inserted + clean.substr(at);
}

struct HostileCase {
    const char* name;
    std::string zhao;        // what 赵 types: count and days
    std::string clean_zhao;  // the same entry typed plainly
    long count_messages;     // how many count messages the hostile entry earns
};

const HostileCase kHostileCases[] = {
    {"ten_megabytes_of_digits", std::string(10'000'000, '9') + " 1 1", "1 1", 1},
    {"ten_megabytes_of_zeros_then_7", std::string(10'000'000, '0') + "7 1 1 1 1 1 1 1",
     "7 1 1 1 1 1 1 1", 0},
    {"nul_bytes", std::string("\0 \0\0 1\0 1 1", 11), "1 1", 3},
    // FF FE as the first bytes would be UTF-16's mark; after them they are bytes like any.
    {"invalid_utf8_and_gbk_bytes", "\x80 \xff\xfe \xc3\x28 \xa3\xb1 \xd5 1 1", "1 1", 5},
    {"just_beyond_32_bits", "-2147483649 2147483648 4294967297 1 1", "1 1", 3},
    {"a_million_bad_tokens",
     [] {
         std::string bad;
         for (int i = 0; i < 1'000'000; ++i) bad += "x ";
         return bad + "1 1";
     }(),
     "1 1", 1'000'000},
};

class Hostile : public testing::TestWithParam<HostileCase> {};

// Each hostile entry of 赵 is answered like an out-of-range count, and the session goes on.
TEST_P(Hostile, GoesOn)
{
    const HostileCase& c = GetParam();
    const std::string expected = clean_output_with_count_messages(c.clean_zhao, c.count_messages);
    Outcome outcome = run_program(PAIBAN_PROGRAM, c.zhao + "\n" + kRestOfOneSchedule,
                                  OutputTo::captured, {}, {}, 2 * expected.size());
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    ASSERT_EQ(outcome.out.size(), expected.size());
    EXPECT_TRUE(same_bytes(outcome.out, expected));
}

PAIBAN_INSTANTIATE_TABLE(Table, Hostile, kHostileCases);

struct OutputFailureCase {
    const char* name;
    std::string input;
    OutputTo output;
    void (*prepare)();        // in the child: what else is wrong with the output
    std::string description;  // what the error line says of the failure
};

const OutputFailureCase kOutputFailures[] = {
    {"full_device_at_the_first_plan", "1 1\n" + kRestOfOneSchedule, OutputTo::device_full,
     nullptr, std::strerror(ENOSPC)},
    {"full_device_in_the_worst_case", worst_case_input(), OutputTo::device_full, nullptr,
     std::strerror(ENOSPC)},
    {"closed", worst_case_input(), OutputTo::closed, nullptr, std::strerror(EBADF)},
    {"sigpipe_ignored", worst_case_input(), OutputTo::broken_pipe, nullptr, std::strerror(EPIPE)},
#if defined(PAIBAN_WRITE_RETURNS_ZERO)
    // An error, not a loop.
    {"write_takes_nothing", worst_case_input(), OutputTo::captured,
     [] {
         setenv("LD_PRELOAD", PAIBAN_WRITE_RETURNS_ZERO, 1);
         setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
     },
     reference_no_progress()},
#endif
};

class OutputFailure : public testing::TestWithParam<OutputFailureCase> {};

// Output that cannot be written ends the run with status 1 and one line that says why.
TEST_P(OutputFailure, EndsWithItsLine)
{
    const OutputFailureCase& c = GetParam();
    if (c.output == OutputTo::device_full && access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full on this system";
    Outcome outcome = run_program(PAIBAN_PROGRAM, c.input, c.output, {}, c.prepare);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, reference_write_failure(c.description));
}

PAIBAN_INSTANTIATE_TABLE(Table, OutputFailure, kOutputFailures);

TEST(ReaderGone, EndsTheWorstCaseBySigpipe)
{
    // Like `paiban < worst | head -c 100`: the program must not go on writing 77 MB.
    auto start = std::chrono::steady_clock::now();
    Child child = start_piped(PAIBAN_PROGRAM);
    send(child, worst_case_input());
    EXPECT_EQ(receive(child, 100).size(), 100u);
    close(child.output);
    int status = wait_for(child);
    EXPECT_EQ(status, 128 + SIGPIPE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(CommandLine, ArgumentsChangeNothing)
{
    std::string input = "1 1\n" + kRestOfOneSchedule;
    Outcome plain = run_program(PAIBAN_PROGRAM, input);
    Outcome with_arguments =
        run_program(PAIBAN_PROGRAM, input, OutputTo::captured, {"--help", "-v", "7"});
    EXPECT_EQ(with_arguments.status, plain.status);
    EXPECT_TRUE(same_bytes(with_arguments.out, plain.out));
    EXPECT_EQ(with_arguments.err, plain.err);
}

TEST(TrailingInput, IsLeftInTheFileForWhoeverReadsItNext)
{
    std::string input = "1 1\n" + kRestOfOneSchedule + "what follows\n";
    Outcome outcome = run_program("/bin/sh", input, OutputTo::captured,
                                  {"-c", "\"$0\" > /dev/null; cat", PAIBAN_PROGRAM});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "what follows\n");
}

void make_non_blocking(int fd)
{
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) _exit(126);
}

struct FailingInputCase {
    const char* name;
    void (*prepare)();  // in the child: what standard input is
    int error;          // what reading it gives
};

const FailingInputCase kFailingInputs[] = {
    {"directory",
     [] {
         int directory = open("/", O_RDONLY | O_DIRECTORY);
         if (directory < 0 || dup2(directory, 0) < 0) _exit(126);
     },
     EISDIR},
    {"closed", [] { close(0); }, EBADF},
};

class FailingInput : public testing::TestWithParam<FailingInputCase> {};

// Input that cannot be read ends the run with its own message and status 1.
TEST_P(FailingInput, EndsWithItsMessage)
{
    const FailingInputCase& c = GetParam();
    Outcome outcome = run_program(PAIBAN_PROGRAM, "", OutputTo::captured, {}, c.prepare);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(same_bytes(outcome.out, case_file("end_of_input_at_start.out")));
    EXPECT_EQ(outcome.err, reference_read_failure(std::strerror(c.error)));
}

PAIBAN_INSTANTIATE_TABLE(Table, FailingInput, kFailingInputs);

std::string sha256_of(const std::string& bytes)
{
    return run_program("/usr/bin/sha256sum", bytes).out.substr(0, 64);
}

TEST(NonBlockingPipes, AFullOutputIsWaitedOnAndLosesNothing)
{
    // As a parent that left O_NONBLOCK on the pipe, with a reader slower than the program.
    Child child = start_piped(PAIBAN_PROGRAM, [] { make_non_blocking(1); });
    send(child, worst_case_input());
    std::string out;
    char bytes[65536];
    for (;;) {
        ssize_t count = read(child.output, bytes, sizeof bytes);
        if (count <= 0) break;
        out.append(bytes, static_cast<size_t>(count));
        if (out.size() > 2 * static_cast<size_t>(PAIBAN_WORST_CASE_SIZE)) {
            kill(child.pid, SIGKILL);  // a report that never ends
            break;
        }
        usleep(500);
    }
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_EQ(out.size(), static_cast<size_t>(PAIBAN_WORST_CASE_SIZE));
    EXPECT_EQ(sha256_of(out), PAIBAN_WORST_CASE_SHA256);
}

TEST(NonBlockingPipes, AnInputIsWaitedOnUntilTheAnswersCome)
{
    Child child = start_piped(PAIBAN_PROGRAM, [] { make_non_blocking(0); });
    std::istringstream answers(case_file("one_schedule.in"));
    std::string out;
    for (std::string line; std::getline(answers, line);) {
        usleep(20000);
        out += receive(child, 1 << 20, 50);
        send(child, line + "\n");
    }
    out += receive_rest(child);
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_TRUE(same_bytes(out, case_file("one_schedule.out")));
}

#if defined(F_SETPIPE_SZ)

// A run with its output into a pipe: what arrived, what it said on standard error, and the
// pipe's size at the end. The worst case's output, twice over, is all it may write.
struct PipedRun {
    std::string out;
    std::string err;
    int pipe_size;
};

PipedRun run_into_a_pipe(const std::string& input, const std::vector<std::string>& environment)
{
    char err_path[] = "/tmp/paiban-err-XXXXXX";
    const int err_file = mkstemp(err_path);
    EXPECT_GE(err_file, 0);
    Child child = start_piped(PAIBAN_PROGRAM, [&] {
        const rlimit limit = {kOutputLimit, kOutputLimit};
        if (dup2(err_file, 2) < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    });
    send(child, input);
    close(child.input);
    PipedRun run;
    run.out = receive_rest(child, 60000, 2 * static_cast<size_t>(PAIBAN_WORST_CASE_SIZE));
    run.pipe_size = fcntl(child.output, F_GETPIPE_SZ);
    EXPECT_EQ(wait_for(child), 0);
    std::ifstream err(err_path, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    close(err_file);
    unlink(err_path);
    return run;
}

TEST(OutputPipe, IsGrownToWhatAUserMayAskFor)
{
    EXPECT_EQ(run_into_a_pipe(case_file("one_schedule.in"), {}).pipe_size, 1 << 20);
}

#if defined(PAIBAN_FCNTL_PIPE_SIZE)

const std::string kStandIn = std::string("LD_PRELOAD=") + PAIBAN_FCNTL_PIPE_SIZE;
const std::string kAsanTakesAStandIn = "ASAN_OPTIONS=verify_asan_link_order=0";

TEST(OutputPipe, ThatCannotBeGrownGetsEveryByte)
{
    const PipedRun run = run_into_a_pipe(worst_case_input(), {kStandIn, kAsanTakesAStandIn});
    // A mebibyte refused, then a whole output buffer; then the pipe as the system made it.
    EXPECT_EQ(run.err, "F_SETPIPE_SZ 1048576\nF_SETPIPE_SZ 262144\n");
    EXPECT_EQ(run.pipe_size, 65536);
    EXPECT_EQ(run.out.size(), static_cast<size_t>(PAIBAN_WORST_CASE_SIZE));
    EXPECT_EQ(sha256_of(run.out), PAIBAN_WORST_CASE_SHA256);
}

TEST(OutputPipe, AlreadyLargerIsLeftAsItIs)
{
    const PipedRun run = run_into_a_pipe(
        case_file("one_schedule.in"),
        {kStandIn, kAsanTakesAStandIn, "PAIBAN_PIPE_SIZE_SEEN=4194304"});
    EXPECT_EQ(run.err, "");  // not a single attempt to set its size
    EXPECT_TRUE(same_bytes(run.out, case_file("one_schedule.out")));
}

#endif  // PAIBAN_FCNTL_PIPE_SIZE
#endif  // F_SETPIPE_SZ

TEST(ErrorJoinedToOutput, OverASocketStartsALineOfItsOwn)
{
    // As a service manager gives a program one socket for both streams, where `2>&1` gives a
    // file or a pipe: the error line does not run on from the prompt before it.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const Outcome outcome =
        run_program(PAIBAN_PROGRAM, case_file("end_of_input_in_day_list.in"), OutputTo::captured,
                    {}, [&ends] {
                        if (dup2(ends[1], 1) < 0 || dup2(ends[1], 2) < 0) _exit(126);
                    });
    close(ends[1]);
    std::string joined;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        joined.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(same_bytes(joined, case_file("end_of_input_in_day_list.out") + "\n" +
                                       case_file("end_of_input_in_day_list.err")));
}

}  // namespace

// The program run as a child process behind pipes or a pseudo-terminal, for tests that
// talk to it the way a person or a driving program would.
#ifndef PAIBAN_TESTS_E2E_CHILD_PROCESS_H
#define PAIBAN_TESTS_E2E_CHILD_PROCESS_H

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// How much of its output a run may leave in a file, or a test receive of it, unless the test
// says otherwise: a few times the 474,448 bytes of the 5,040 plans, the largest output that a
// test keeps whole and gives no limit of its own, so that a program that never ends its report
// fills neither the disk nor the memory before its test fails.
constexpr std::size_t kOutputLimit = 4 << 20;

struct Child {
    pid_t pid;
    int input;   // what the test writes reaches the program's standard input
    int output;  // what the program writes to standard output reaches the test
};

// What a finished run of the program left behind.
struct Outcome {
    int status;       // exit status, or 128 + the signal that ended it
    std::string out;  // standard output, unless it went elsewhere
    std::string err;  // standard error
};

// Where a run's standard output goes.
enum class OutputTo {
    captured,
    closed,       // no standard output at all
    device_full,  // /dev/full: every write fails with ENOSPC
    broken_pipe,  // a pipe nobody reads, with SIGPIPE ignored: every write fails with EPIPE
};

// Runs the program with the arguments and input as standard input, until it ends; prepare,
// when given, runs in the child just before the program starts. A program that writes more
// than limit bytes into a file is ended by SIGXFSZ.
Outcome run_program(const char* program, const std::string& input,
                    OutputTo output = OutputTo::captured,
                    const std::vector<std::string>& arguments = {},
                    const std::function<void()>& prepare = {},
                    std::size_t limit = kOutputLimit);

// Starts the program with its standard input and output on pipes; standard error is kept.
// prepare, when given, runs in the child just before the program starts.
Child start_piped(const char* program, const std::function<void()>& prepare = {});

// The same for a command line: a program and its arguments.
Child start_piped(const std::vector<std::string>& command,
                  const std::function<void()>& prepare = {});

// Starts the program on a new pseudo-terminal with the given environment (NAME=VALUE);
// prepare, when given, runs in the child just before the program starts.
Child start_on_terminal(const char* program, const std::vector<std::string>& environment,
                        const std::function<void()>& prepare = {});

// Runs the program with the input as standard input from a file, standard error on a new
// pseudo-terminal (captured with CR LF read as LF) and standard output to a pipe or a file,
// each kept up to kOutputLimit bytes.
Outcome run_with_stderr_on_terminal(const char* program, const std::string& input,
                                    const std::vector<std::string>& environment,
                                    bool stdout_to_pipe);

// Reads exactly count bytes of the program's output, waiting at most timeout_ms for them.
// Returns fewer when they did not come in time or the output ended.
std::string receive(const Child& child, size_t count, int timeout_ms = 5000);

// Reads what output arrives first, waiting at most timeout_ms; empty at the end or time out.
std::string receive_some(const Child& child, int timeout_ms);

// Reads the program's output until it ends or timeout_ms passes. A program that writes more
// than limit bytes is killed, and the first limit + 1 bytes or more returned.
std::string receive_rest(const Child& child, int timeout_ms = 5000,
                         std::size_t limit = kOutputLimit);

// Writes the bytes to the program's input.
void send(const Child& child, const std::string& bytes);

// Returns the bytes with every CR LF read as LF, as a terminal or Windows text mode writes
// a line feed.
std::string without_carriage_returns(const std::string& bytes);

// Waits for the program to end; returns its exit status, or 128 + the signal that ended it.
int wait_for(const Child& child);

// The same, for at most timeout_ms: a program still running then is killed, and -1 returned.
int wait_within(const Child& child, int timeout_ms);

#endif  // PAIBAN_TESTS_E2E_CHILD_PROCESS_H

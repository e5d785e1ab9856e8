/*
 * Forks and executes programs for tests, with their standard streams tied to files, pipes or a
 * pseudo-terminal. One path runs a program to its end and collects its output from temporary
 * files. The other hands back a Child, which the caller feeds with send, drains with the receive
 * functions and finally passes once to wait_for or wait_within, which reap the process and close
 * its descriptors. In the child, failed setup exits with 126 and a failed exec with 127, while
 * fail aborts the test itself.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Reads what is there within timeout_ms; returns false at the end of the output or time out.
bool receive_some(const Child& child, std::string& into, size_t limit, int timeout_ms)
{
    pollfd ready = {child.output, POLLIN, 0};
    // Zero is a time out and a negative result an error; both end the reading. A hang-up wakes
    // poll too, and then the read below returns what is left or reports the end.
    if (poll(&ready, 1, timeout_ms) <= 0) return false;
    char bytes[4096];
    size_t wanted = limit < sizeof bytes ? limit : sizeof bytes;
    ssize_t count = read(child.output, bytes, wanted);
    // The end of a pipe reads as 0, while on Linux a pseudo-terminal whose program has gone gives
    // the error EIO; both count as the end of the output.
    if (count <= 0) return false;
    into.append(bytes, static_cast<size_t>(count));
    return true;
}

// Never negative, because poll takes a negative time out as a wait without end.
int remaining_ms(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

[[noreturn]] void fail(const char* what)
{
    std::perror(what);
    std::abort();
}

// In a child: it is killed when the test ends, so that no run outlives a test that fails or
// is killed on a timeout. Linux has the means; elsewhere the tests end what they start, but
// not after a kill of their own.
void end_with_the_test(pid_t test)
{
#if defined(PR_SET_PDEATHSIG)
    // The signal is requested before the parent is checked: had the test died before the request,
    // no signal would come, but getppid would then name another process and the child exits by
    // itself.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) _exit(126);
#endif
    if (getppid() != test) _exit(126);
}

// Forks a child that ends with the test and has SIGPIPE at its default, as a shell starts a
// program; returns its pid in the test, 0 in the child.
pid_t fork_child()
{
    // Taken before the fork, since the child needs the test's pid to compare with its parent's.
    const pid_t test = getpid();
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        end_with_the_test(test);
        (void)signal(SIGPIPE, SIG_DFL);
    }
    return pid;
}

// A new pseudo-terminal: returns its controlling end and puts its terminal's name in name.
int open_pseudo_terminal(std::string& name)
{
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test.
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) fail("posix_openpt");
    const char* terminal = ptsname(controller);
    if (terminal == nullptr) fail("ptsname");
    name = terminal;
    return controller;
}

// In a child: a session of its own whose controlling terminal is name, as its standard
// input, output and error.
void take_terminal(const std::string& name, int controller)
{
    close(controller);
    // Only a session leader without a controlling terminal can acquire one, so this comes before
    // the open, which for the same reason goes without O_NOCTTY.
    if (setsid() < 0) _exit(126);
    const int terminal = open(name.c_str(), O_RDWR);
    if (terminal < 0) _exit(126);
#if defined(TIOCSCTTY)
    (void)ioctl(terminal, TIOCSCTTY, 0);  // the BSDs need it; Linux took it at the open
#endif
    for (int fd = 0; fd <= 2; ++fd)
        if (dup2(terminal, fd) < 0) _exit(126);
    // A descriptor of 0, 1 or 2 is itself one of the standard streams and must stay open.
    if (terminal > 2) close(terminal);
}

// A new empty file in the folder that TMPDIR names, or /tmp.
std::string temporary_path(const char* role)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") +
                       "/paiban-" + role + "-XXXXXX";
    // mkstemp replaces the six X in place and creates the file, so path holds the real name
    // afterwards.
    int fd = mkstemp(path.data());
    if (fd < 0) fail("mkstemp");
    close(fd);
    return path;
}

// Reads the whole file and deletes it, so it works once for each path.
std::string take_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) fail(path.c_str());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    unlink(path.c_str());
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // Flushed and checked here, as the program must find all of its input when it starts.
    if (!file.flush()) fail(path.c_str());
}

// In a child between fork and exec: a file it writes grows no larger than size.
void limit_files(std::size_t size)
{
    // Soft and hard limit are both set, and both survive the exec.
    const rlimit limit = {size, size};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
}

// In a child between fork and exec: opens the path onto the descriptor, or ends the child.
void open_onto(const char* path, int flags, int fd)
{
    int opened = open(path, flags);
    if (opened < 0 || dup2(opened, fd) < 0) _exit(126);
    // When the open already landed on fd, dup2 changed nothing and closing would lose the stream.
    if (opened != fd) close(opened);
}

int status_of(int wait_status)
{
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

Outcome run_program(const char* program, const std::string& input, OutputTo output,
                    const std::vector<std::string>& arguments, const std::function<void()>& prepare,
                    std::size_t limit)
{
    // The pointers borrow from program and arguments, which outlive the exec; execv does not write
    // to the strings, so the casts are harmless.
    std::vector<char*> argv = {const_cast<char*>(program)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::string in_path = temporary_path("in");
    std::string out_path = temporary_path("out");
    std::string err_path = temporary_path("err");
    write_file(in_path, input);
    const pid_t pid = fork_child();
    if (pid == 0) {
        limit_files(limit);
        open_onto(in_path.c_str(), O_RDONLY, 0);
        open_onto(err_path.c_str(), O_WRONLY, 2);
        if (output == OutputTo::closed) {
            close(1);
        } else if (output == OutputTo::broken_pipe) {
            int ends[2];
            if (pipe(ends) != 0 || dup2(ends[1], 1) < 0) _exit(126);
            // The pipe was made in the child, so this closes its only reading end. An ignored
            // SIGPIPE stays ignored across the exec, which turns writes into EPIPE instead of a
            // fatal signal.
            close(ends[0]);
            (void)signal(SIGPIPE, SIG_IGN);
        } else {
            const char* target = output == OutputTo::device_full ? "/dev/full" : out_path.c_str();
            open_onto(target, O_WRONLY, 1);
        }
        // Runs last, so that it can replace the streams set up above.
        if (prepare) prepare();
        execv(program, argv.data());
        // _exit skips the exit handlers and stdio buffers that the child copied from the test.
        _exit(127);
    }
    int wait_status = 0;
    // Waiting before reading cannot block the program on its captured output, because that goes to
    // a file and not to a pipe that could fill.
    if (waitpid(pid, &wait_status, 0) < 0) fail("waitpid");
    unlink(in_path.c_str());
    return {status_of(wait_status), take_file(out_path), take_file(err_path)};
}

Child start_piped(const char* program, const std::function<void()>& prepare)
{
    return start_piped(std::vector<std::string>{program}, prepare);
}

Child start_piped(const std::vector<std::string>& command, const std::function<void()>& prepare)
{
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) fail("pipe");
    const pid_t pid = fork_child();
    if (pid == 0) {
        if (dup2(to_child[0], 0) < 0 || dup2(from_child[1], 1) < 0) _exit(126);
        // If the child kept these ends, it would never see the end of its own input, nor get
        // SIGPIPE once the test stops reading.
        close(to_child[1]);
        close(from_child[0]);
        if (prepare) prepare();
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The test drops the child's ends, or its reads would never reach the end of the output.
    // Ignoring SIGPIPE afterwards lets send report a program that has gone instead of killing the
    // test.
    close(to_child[0]);
    close(from_child[1]);
    (void)signal(SIGPIPE, SIG_IGN);
    return {pid, to_child[1], from_child[0]};
}

Child start_on_terminal(const char* program, const std::vector<std::string>& environment,
                        const std::function<void()>& prepare)
{
    std::string name;
    const int terminal = open_pseudo_terminal(name);
    const pid_t pid = fork_child();
    if (pid == 0) {
        take_terminal(name, terminal);
        std::vector<char*> env;
        env.reserve(environment.size() + 1);
        for (const std::string& entry : environment)
            env.push_back(const_cast<char*>(entry.c_str()));
        env.push_back(nullptr);
        if (prepare) prepare();
        // The program gets exactly the given entries; nothing of the test's own environment is
        // passed on.
        execle(program, program, static_cast<char*>(nullptr), env.data());
        _exit(127);
    }
    // One descriptor serves both directions; the wait functions compare the two fields so as to
    // close it once.
    return {pid, terminal, terminal};
}

Outcome run_with_stderr_on_terminal(const char* program, const std::string& input,
                                    const std::vector<std::string>& environment,
                                    bool stdout_to_pipe)
{
    std::string in_path = temporary_path("in");
    std::string out_path = temporary_path("out");
    write_file(in_path, input);
    int ends[2];
    if (pipe(ends) != 0) fail("pipe");
    // This runs after take_terminal, so it redirects input and output away from the terminal and
    // leaves standard error there.
    Child child = start_on_terminal(program, environment, [&] {
        limit_files(kOutputLimit);
        open_onto(in_path.c_str(), O_RDONLY, 0);
        if (stdout_to_pipe) {
            if (dup2(ends[1], 1) < 0) _exit(126);
        } else {
            open_onto(out_path.c_str(), O_WRONLY, 1);
        }
        close(ends[0]);
        close(ends[1]);
    });
    close(ends[1]);
    // Only pid and output are used by receive_rest, so the input can be -1.
    Child piped = {child.pid, -1, ends[0]};
    std::string out = stdout_to_pipe ? receive_rest(piped) : "";
    close(ends[0]);
    std::string err = without_carriage_returns(receive_rest(child));
    // Comes after both streams are read, since wait_for closes the terminal.
    int status = wait_for(child);
    unlink(in_path.c_str());
    std::string file = take_file(out_path);
    return {status, stdout_to_pipe ? out : file, err};
}

std::string receive(const Child& child, size_t count, int timeout_ms)
{
    // One fixed deadline covers all the reads, so output that trickles in cannot extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string bytes;
    // Asks for no more than is missing: with 60 of 100 bytes read, the next read takes at most 40
    // and leaves the rest for a later call.
    while (bytes.size() < count &&
           receive_some(child, bytes, count - bytes.size(), remaining_ms(deadline))) {
    }
    return bytes;
}

std::string receive_some(const Child& child, int timeout_ms)
{
    std::string bytes;
    // A single read, which the 4096-byte buffer bounds well below this limit.
    receive_some(child, bytes, 1 << 20, timeout_ms);
    return bytes;
}

std::string receive_rest(const Child& child, int timeout_ms, std::size_t limit)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string bytes;
    while (receive_some(child, bytes, 1 << 20, remaining_ms(deadline))) {
        // Checked after each read of at most 4096 bytes, so no more than limit + 4096 are
        // returned. The killed program still has to be reaped by the caller.
        if (bytes.size() > limit) {
            kill(child.pid, SIGKILL);
            break;
        }
    }
    return bytes;
}

void send(const Child& child, const std::string& bytes)
{
    if (write(child.input, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail("write to the program");
}

std::string without_carriage_returns(const std::string& bytes)
{
    std::string lf;
    lf.reserve(bytes.size());
    // Only a CR directly before an LF is dropped: "a\r\r\nb" becomes "a\r\nb", and a CR at the
    // very end stays.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
    return lf;
}

int wait_for(const Child& child)
{
    // Closing a separate input first lets a program that reads to the end of its input finish;
    // otherwise the wait could last forever.
    if (child.input != child.output) close(child.input);
    int wait_status = 0;
    if (waitpid(child.pid, &wait_status, 0) < 0) fail("waitpid");
    close(child.output);
    return status_of(wait_status);
}

int wait_within(const Child& child, int timeout_ms)
{
    // Polls every 10 ms: a time out of 25 checks at about 0, 10 and 20 ms. The input stays open
    // meanwhile, unlike in wait_for, so a program waiting for its end is killed.
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        int wait_status = 0;
        const pid_t ended = waitpid(child.pid, &wait_status, WNOHANG);
        if (ended < 0) fail("waitpid");
        if (ended == child.pid) {
            if (child.input != child.output) close(child.input);
            close(child.output);
            return status_of(wait_status);
        }
        usleep(10000);
    }
    kill(child.pid, SIGKILL);
    (void)wait_for(child);
    return -1;
}

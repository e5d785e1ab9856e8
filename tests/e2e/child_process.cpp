#include "child_process.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace {

// Reads what is there within timeout_ms; returns false at the end of the output or time out.
bool receive_some(const Child& child, std::string& into, size_t limit, int timeout_ms)
{
    pollfd ready = {child.output, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) return false;
    char bytes[4096];
    size_t wanted = limit < sizeof bytes ? limit : sizeof bytes;
    ssize_t count = read(child.output, bytes, wanted);
    if (count <= 0) return false;
    into.append(bytes, static_cast<size_t>(count));
    return true;
}

int remaining_ms(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

Child start_piped(const char* program)
{
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    signal(SIGPIPE, SIG_IGN);
    return {pid, to_child[1], from_child[0]};
}

Child start_on_terminal(const char* program, const std::vector<std::string>& environment)
{
    int terminal;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> env;
        for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
        env.push_back(nullptr);
        execle(program, program, static_cast<char*>(nullptr), env.data());
        _exit(127);
    }
    return {pid, terminal, terminal};
}

std::string receive(const Child& child, size_t count, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string bytes;
    while (bytes.size() < count &&
           receive_some(child, bytes, count - bytes.size(), remaining_ms(deadline))) {
    }
    return bytes;
}

std::string receive_rest(const Child& child, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string bytes;
    while (receive_some(child, bytes, 1 << 20, remaining_ms(deadline))) {
    }
    return bytes;
}

void send(const Child& child, const std::string& bytes)
{
    ssize_t written = write(child.input, bytes.data(), bytes.size());
    (void)written;
}

int wait_for(const Child& child)
{
    if (child.input != child.output) close(child.input);
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

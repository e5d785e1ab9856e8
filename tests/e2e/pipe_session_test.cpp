// A program drives paiban over pipes, one answer per prompt, and sends each answer only
// after the prompt it answers has arrived. PAIBAN_PROGRAM in the environment names another
// build to drive (run under PAIBAN_EMULATOR when set, and writing CR LF when PAIBAN_CRLF is
// set): the Windows build under wine, say. A cross build drives its own program under its
// emulator (qemu-user).
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "reference_writer.h"
#include "same_bytes.h"

namespace {

std::vector<std::string> command()
{
    const char* program = std::getenv("PAIBAN_PROGRAM");
    const char* emulator = std::getenv("PAIBAN_EMULATOR");
    if (program == nullptr) {
        // This build's own program, under the emulator this test runs under in a cross build.
        std::vector<std::string> words PAIBAN_PROGRAM_EMULATOR;
        words.push_back(PAIBAN_PROGRAM);
        return words;
    }
    std::vector<std::string> words;
    if (emulator != nullptr && emulator[0] != '\0') words.push_back(emulator);
    words.push_back(program);
    return words;
}

// The bytes as the program writes them: with CR LF line ends on a host that has them.
std::string as_written(const std::string& bytes)
{
    if (std::getenv("PAIBAN_CRLF") == nullptr) return bytes;
    std::string crlf;
    for (char c : bytes) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// An answer and its line end: for a Windows build a lone CR, which a program that reads
// ahead for an LF after each CR would hold back.
std::string answer(const std::string& number)
{
    return number + (std::getenv("PAIBAN_CRLF") != nullptr ? "\r" : "\n");
}

// Waits for exactly the expected bytes; fails, and stops the program, when they do not come.
bool expect_prompt(const Child& child, const std::string& expected)
{
    const std::string written = as_written(expected);
    std::string received = receive(child, written.size(), 10000);
    if (received == written) return true;
    ADD_FAILURE() << (received.size() < written.size() ? "the prompt did not arrive in time"
                                                       : "unexpected bytes instead of the prompt");
    kill(child.pid, SIGKILL);
    wait_for(child);
    return false;
}

TEST(PipeSession, EachPromptArrivesBeforeItsAnswerIsSent)
{
    Child child = start_piped(command());
    if (!expect_prompt(child, reference_banner())) return;
    for (int e = 0; e < kEmployeeCount; ++e) {
        if (!expect_prompt(child, reference_count_prompt(e))) return;
        if (e == 1) {
            send(child, answer("9"));
            if (!expect_prompt(child, reference_count_message())) return;
        }
        send(child, answer("1"));
        if (!expect_prompt(child, reference_day_prompt(e))) return;
        if (e == 2) {
            send(child, answer("0"));
            if (!expect_prompt(child, reference_day_message())) return;
        }
        send(child, answer(std::to_string(e + 1)));
    }
    const std::string report = reference_block({{1, 2, 3, 4, 5, 6, 7}});
    EXPECT_TRUE(same_bytes(receive_rest(child, 10000), as_written(report)));
    EXPECT_EQ(wait_for(child), 0);
}

// Waits until the program has read everything sent to it, at most timeout_ms; false when it
// has not.
bool wait_until_read(const Child& child, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int unread = 0;
        if (ioctl(child.input, FIONREAD, &unread) != 0) return false;
        if (unread == 0) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(1000);
    }
}

// A UTF-16 mark in two pieces, the second once the program has read the first, with the input
// left open: the run ends at the mark, waiting for nothing more.
TEST(PipeSession, AUtf16MarkEndsTheRunWithoutWaitingForMoreInput)
{
    Child child = start_piped(command());
    if (!expect_prompt(child, reference_banner() + reference_count_prompt(0))) return;
    send(child, "\xff");
    EXPECT_TRUE(wait_until_read(child, 10000)) << "the first byte of the mark was not read";
    send(child, "\xfe");
    EXPECT_EQ(receive_rest(child, 10000), "");
    EXPECT_EQ(wait_within(child, 10000), 1);
}

}  // namespace

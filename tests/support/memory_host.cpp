/*
 * Plays the console's host over one shared record, memory, and notes what the console asks of it.
 * use_memory_host clears the record and opens the console on a table of callbacks; these serve the
 * input in pieces and append output, errors and colour requests to the record. The accessors then
 * read the record, some of them after flushing the console so that buffered bytes count too.
 * Settings such as a failing write or joined errors must follow use_memory_host, which would wipe
 * them.
 */
#include "memory_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console.h"
#include "host.h"

namespace {

struct MemoryHost {
    std::string input;
    std::size_t input_offset;
    std::size_t chunk_size;
    std::string output;
    std::string errors;
    std::vector<std::string> output_at_reads;
    std::string colours;
    // An offset that may lie beyond the bytes written so far, as the console can announce a prompt
    // it still holds in its buffer.
    std::size_t prompt_at;  // where the last prompt starts in the output
    std::size_t given_back;
    int writes;
    int failing_write;  // 0: none fails
    int failure;
    bool error_joins_output;
    std::size_t input_done_at;  // how much output came before the console said so, or npos
};

MemoryHost memory;

InputChunk read_input(std::span<char> buffer)
{
    // Copied without a flush, so a test can tell whether a text was really written before the read
    // or was still waiting in the console's buffer.
    memory.output_at_reads.push_back(memory.output);
    const std::size_t count = std::min(
        {memory.input.size() - memory.input_offset, buffer.size(), memory.chunk_size});
    std::memcpy(buffer.data(), memory.input.data() + memory.input_offset, count);
    memory.input_offset += count;
    return {count, 0};
}

void give_back_input(std::size_t count) { memory.given_back += count; }

int write_output(std::string_view bytes, std::size_t times)
{
    ++memory.writes;
    // The count is raised before this test, which makes the first write number 1 and leaves 0 free
    // to mean that none fails.
    if (memory.failing_write != 0 && memory.writes >= memory.failing_write) return memory.failure;
    for (std::size_t i = 0; i < times; ++i) memory.output.append(bytes);
    return 0;
}

void write_error(std::string_view text, int error)
{
    // An error of 0 adds no description: the line is then the text alone.
    memory.errors.append(text).append(error != 0 ? std::strerror(error) : "").append("\n");
}

bool error_joins_output() { return memory.error_joins_output; }

void take_display() { memory.colours += '+'; }

// What a terminal would show again after a stop starts here.
void begin_prompt(std::size_t after)
{
    // With 100 bytes written and after equal to 20, the prompt starts at offset 120.
    memory.prompt_at = memory.output.size() + after;
}

// Where the output stands, with what the console still holds in its buffer.
void input_done() { memory.input_done_at = memory.output.size() + console_output().used; }

void give_display_back() { memory.colours += '-'; }

constexpr Host kMemoryHost = {
    .read_input = read_input,
    .give_back_input = give_back_input,
    .write_output = write_output,
    .write_error = write_error,
    .error_joins_output = error_joins_output,
    .take_display = take_display,
    .input_done = input_done,
    .begin_prompt = begin_prompt,
    .give_display_back = give_display_back,
};

}  // namespace

void use_memory_host(const std::string& input, std::size_t chunk)
{
    // A fresh record also sets failing_write and all counters back to zero, so nothing carries
    // over from an earlier run in the same process.
    memory = MemoryHost{};
    // Zero would be a real position, the very start of the output, so npos marks that input_done
    // has not been called.
    memory.input_done_at = std::string::npos;
    memory.input = input;
    memory.chunk_size = chunk;
    console_open(kMemoryHost);
}

void fail_memory_writes(int from_write, int error)
{
    memory.failing_write = from_write;
    memory.failure = error;
}

void join_memory_error_to_output() { memory.error_joins_output = true; }

const std::string& captured_output()
{
    flush_output(console_output());
    return memory.output;
}

const std::string& captured_errors() { return memory.errors; }

const std::vector<std::string>& output_at_reads() { return memory.output_at_reads; }

std::size_t input_taken() { return memory.input_offset; }

int failed_writes()
{
    // Failures run on without a gap from the first: with failing_write 2 and 4 writes tried,
    // writes 2, 3 and 4 failed, and 4 - 2 + 1 gives 3.
    return memory.failing_write != 0 && memory.writes >= memory.failing_write
               ? memory.writes - memory.failing_write + 1
               : 0;
}

const std::string& colour_requests() { return memory.colours; }

std::size_t input_given_back() { return memory.given_back; }

// The flush inside captured_output comes first because prompt_at may count buffered bytes, and
// substr throws when the offset is past the end.
std::string output_since_prompt() { return captured_output().substr(memory.prompt_at); }

std::string escaped(const std::string& bytes)
{
    std::string text;
    for (char byte : bytes) {
        unsigned char c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            (void)std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

std::string output_after_input_done()
{
    // Nothing is flushed here. The bytes buffered when input_done was called must have been
    // written by now, or the offset would lie past the end and substr would throw.
    if (memory.input_done_at == std::string::npos) return "(never said)";
    return memory.output.substr(memory.input_done_at);
}

/*
 * Gives the console strings in place of its input, output and error stream. use_memory_console
 * resets the shared variables and hands over the three callbacks, through which the console then
 * reads and writes. fail_memory_writes has to come after it, since the reset turns failures off.
 */
#include "memory_console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console.h"

namespace {

std::string pending_input;
std::size_t input_offset;
std::size_t chunk_size;
std::string output;
std::string errors;
std::string calls;
int writes;
int failing_write;  // 0: none fails
int failure;

InputChunk read_memory(std::span<char> buffer)
{
    calls += 'r';
    // With 10 bytes pending, a chunk of 4 and a larger buffer, the reads give 4, 4, 2 and then 0
    // bytes.
    std::size_t count = std::min({pending_input.size() - input_offset, buffer.size(), chunk_size});
    std::memcpy(buffer.data(), pending_input.data() + input_offset, count);
    input_offset += count;
    return {count, 0};
}

int write_memory(std::string_view bytes, std::size_t times)
{
    calls += 'w';
    ++writes;
    // A failing write is counted and logged but stores nothing: with failing_write 2, the first
    // write is kept and each later one returns failure.
    if (failing_write != 0 && writes >= failing_write) return failure;
    for (std::size_t i = 0; i < times; ++i) output.append(bytes);
    return 0;
}

int write_errors(std::string_view bytes, std::size_t)
{
    errors.append(bytes);
    return 0;
}

}  // namespace

void use_memory_console(const std::string& input, std::size_t chunk)
{
    pending_input = input;
    input_offset = 0;
    chunk_size = chunk;
    output.clear();
    errors.clear();
    calls.clear();
    writes = 0;
    failing_write = 0;
    console_use(read_memory, write_memory, write_errors);
}

void fail_memory_writes(int from_write, int error)
{
    failing_write = from_write;
    failure = error;
}

const std::string& captured_output()
{
    // The flush can reach write_memory, so asking for the output may itself add a 'w' to calls.
    flush_output(console_output());
    return output;
}

const std::string& captured_errors() { return errors; }

const std::string& console_calls() { return calls; }

std::string escaped(const std::string& bytes)
{
    std::string text;
    for (char byte : bytes) {
        unsigned char c = static_cast<unsigned char>(byte);
        // The backslash is escaped as well, as \x5c, so that it cannot be mistaken for the start
        // of an escape.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

#include "memory_console.h"

#include <cstdio>
#include <cstring>

#include "console.h"

namespace {

std::string pending_input;
size_t input_offset;
long chunk_size;
std::string output;
std::string calls;

long read_memory(char* buffer, long capacity)
{
    calls += 'r';
    size_t count = pending_input.size() - input_offset;
    count = std::min(count, static_cast<size_t>(std::min(capacity, chunk_size)));
    std::memcpy(buffer, pending_input.data() + input_offset, count);
    input_offset += count;
    return static_cast<long>(count);
}

bool write_memory(const char* bytes, long length)
{
    calls += 'w';
    output.append(bytes, static_cast<size_t>(length));
    return true;
}

}  // namespace

void use_memory_console(const std::string& input, long chunk)
{
    pending_input = input;
    input_offset = 0;
    chunk_size = chunk;
    output.clear();
    calls.clear();
    console_use(read_memory, write_memory);
}

const std::string& captured_output()
{
    flush_output();
    return output;
}

const std::string& console_calls() { return calls; }

std::string escaped(const std::string& bytes)
{
    std::string text;
    for (char byte : bytes) {
        unsigned char c = static_cast<unsigned char>(byte);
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

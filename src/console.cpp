#include "console.h"

#include <algorithm>
#include <cstring>

#include "host.h"
#include "texts.h"

namespace {

// Everything the console keeps between calls.
struct ConsoleState {
    const Host* host;
    TokenReader input;
    OutputBuffer output;
};

constinit ConsoleState console = {};

// Whoever types the next number must see the prompt first. Once the output has failed,
// nothing is read: the run ends as soon as it can.
InputChunk read_session_input(std::span<char> buffer)
{
    flush_output(console.output);
    if (output_failed(console.output)) return {0, 0};
    return console.host->read_input(buffer);
}

// The host is told where a prompt starts in what it is given to write.
void begin_prompt() { console.host->begin_prompt(console.output.used); }

}  // namespace

void console_open(const Host& host)
{
    console.host = &host;
    reset_token_reader(console.input);
    reset_output(console.output, host.write_output);
}

void request_console_colours() { console.host->take_display(); }

void finish_input() { console.host->input_done(); }

Token read_token() { return read_token(console.input, read_session_input); }

void write_line(std::string_view text)
{
    put_output(console.output, text);
    put_output(console.output, "\n");
}

void write_text(std::string_view text) { put_output(console.output, text); }

void write_prompt_line(std::string_view text)
{
    begin_prompt();
    write_line(text);
}

void write_prompt(std::string_view text)
{
    begin_prompt();
    write_text(text);
}

OutputBuffer& console_output() { return console.output; }

ConsoleEnding console_close()
{
    flush_output(console.output);
    // Input read ahead but never used goes back where it came from, so that whoever reads
    // the same file after the program finds it.
    if (unparsed_bytes(console.input) > 0)
        console.host->give_back_input(unparsed_bytes(console.input));
    // Given back also where the output failed: the leaving bytes may not go, but what the
    // program changed at the terminal is given back all the same.
    console.host->give_display_back();
    console.input.next = console.input.end;
    return {console.output.error, console.input.error, console.input.utf16};
}

void write_error_line(std::string_view text, int error)
{
    char line[256];
    std::size_t length = 0;
    // With `2>&1` the line would stick to a message or a prompt that ends without a line feed.
    const std::string_view row_start =
        console.output.mid_line && console.host->error_joins_output() ? "\n" : "";
    // A write that took nothing has no description of the system's; it is the program's own.
    const std::string_view own_detail = error == kWriteMadeNoProgressError ? kWriteMadeNoProgress : "";
    for (std::string_view part : {row_start, kErrorPrefix, text, own_detail}) {
        const std::size_t size = std::min(part.size(), sizeof line - length);
        std::memcpy(line + length, part.data(), size);
        length += size;
    }
    console.host->write_error({line, length}, own_detail.empty() ? error : 0);
}

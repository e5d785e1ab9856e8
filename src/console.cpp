#include "console.h"

#include <cstring>

#include "host.h"
#include "roster.h"

namespace {

// Whose streams the session uses: the process's own, or a source and sink in memory.
enum class ConsoleMode { process, memory };

// Everything the console keeps between calls.
struct ConsoleState {
    ConsoleMode mode;
    InputSource source;     // the standard input, or the memory source
    OutputSink error_sink;  // standard error in memory, or null
    TokenReader input;
    OutputBuffer output;
};

constinit ConsoleState console = {
    .mode = ConsoleMode::process,
    .source = host_read_input,
    .error_sink = nullptr,
    .input = {},
    .output = {.bytes = {}, .used = 0, .error = 0, .sink = host_write_output},
};

// Whoever types the next number must see the prompt first. Once the output has failed,
// nothing is read: the run ends as soon as it can.
InputChunk read_session_input(std::span<char> buffer)
{
    flush_output(console.output);
    if (output_failed(console.output)) return {0, 0};
    const InputChunk chunk = console.source(buffer);
    if (console.mode == ConsoleMode::process) host_note_input();
    return chunk;
}

}  // namespace

void console_open()
{
    host_open();
}

void console_use(InputSource source, OutputSink sink, OutputSink error_sink)
{
    console.mode = ConsoleMode::memory;
    console.source = source;
    console.error_sink = error_sink;
    reset_token_reader(console.input);
    reset_output(console.output, sink);
}

void request_console_colours()
{
    if (console.mode == ConsoleMode::process) host_start_colours();
}

Token read_token() { return read_token(console.input, read_session_input); }

void write_line(std::string_view text)
{
    put_output(console.output, text);
    put_output(console.output, "\n");
}

void write_text(std::string_view text) { put_output(console.output, text); }

OutputBuffer& console_output() { return console.output; }

ConsoleEnding console_close()
{
    flush_output(console.output);
    if (console.mode == ConsoleMode::process) {
        // Input read ahead but never used goes back where it came from, so that whoever
        // reads the same file after the program finds it.
        if (unparsed_bytes(console.input) > 0) host_give_back_input(unparsed_bytes(console.input));
        if (!output_failed(console.output)) host_stop_colours();
    }
    console.input.next = console.input.end;
    return {console.output.error, console.input.error};
}

std::string_view console_error_text(int error)
{
    return error == kWriteMadeNoProgressError ? kWriteMadeNoProgress : host_error_text(error);
}

void write_error_line(std::string_view text, std::string_view detail)
{
    char line[512];
    std::size_t length = 0;
    for (std::string_view part : {kErrorPrefix, text, detail}) {
        const std::size_t room = sizeof line - 1 - length;
        const std::size_t size = part.size() < room ? part.size() : room;
        std::memcpy(line + length, part.data(), size);
        length += size;
    }
    line[length++] = '\n';
    if (console.mode == ConsoleMode::process)
        host_write_error({line, length});
    else if (console.error_sink != nullptr)
        (void)console.error_sink({line, length}, 1);
}

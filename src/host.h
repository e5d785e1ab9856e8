// The host: standard input, output and error, and the console or terminal behind them, as one
// struct of entry points. The host file the build compiles (host_posix.cpp or
// host_windows.cpp) fills it for the operating system; the tests fill it with bytes in memory.
// The portable code reaches the system only through it.
#ifndef PAIBAN_SRC_HOST_H
#define PAIBAN_SRC_HOST_H

#include <cstddef>
#include <span>
#include <string_view>

#include "input_chunk.h"

// An error code of a write that the system took without taking a single byte; every other
// error code is the host's own (errno, or GetLastError() on Windows), but the next.
constexpr int kWriteMadeNoProgressError = -1;

// An error code of a write to standard output whose reader has gone, on a host where no
// signal ends the program for it (Windows): the run ends quietly, as SIGPIPE ends it on
// POSIX.
constexpr int kOutputReaderGoneError = -2;

struct Host {
    // Reads the next bytes of standard input, waiting for them as long as it takes.
    InputChunk (*read_input)(std::span<char> buffer);

    // Gives bytes that were read ahead but never used back to standard input where it can
    // take them (a file), so that whoever reads it next finds them.
    void (*give_back_input)(std::size_t count);

    // Writes all of the bytes to standard output as many times in a row as times says, as it
    // shows text (converted for a console or a UTF-8 terminal, unchanged for a pipe or a
    // file). Returns 0 or the error code.
    int (*write_output)(std::string_view bytes, std::size_t times);

    // Writes one line to standard error as it shows text: text, then the host's own
    // description of error unless it is 0. A failure is not reported: there is nowhere
    // left to report it.
    void (*write_error)(std::string_view text, int error);

    // Returns whether standard error is the same file or pipe as standard output (`2>&1`),
    // so that an error line runs on from the last byte of the output. A terminal or
    // console is not: the host starts an error line on a row of its own there.
    bool (*error_joins_output)();

    // Takes up the console or terminal behind standard output: black text on bright white
    // where it can show them. Returns at once where there is none.
    void (*take_display)();

    // Nothing more is read from here on: a terminal need not show what is typed meanwhile,
    // which would land among the program's output.
    void (*input_done)();

    // A prompt starts after the first `after` bytes that write_output is given from now: a
    // terminal that has lost the screen (after Ctrl-Z and fg) is shown again what it showed
    // from the prompt on.
    void (*begin_prompt)(std::size_t after);

    // Gives the terminal back: its own colours where the program set them and can undo them,
    // and the cursor at the start of a row.
    void (*give_display_back)();
};

// Looks at the standard streams and the user's settings and returns the entry points of the
// host the build compiled. Called once, before anything is read or written.
const Host& open_host();

#endif  // PAIBAN_SRC_HOST_H

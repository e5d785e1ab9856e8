// The session's standard streams: number tokens in, texts out, the console around them, and
// how the session's input and output ended. The only door to input and output for the rest
// of the program.
#ifndef PAIBAN_SRC_CONSOLE_H
#define PAIBAN_SRC_CONSOLE_H

#include <string_view>

#include "host.h"
#include "output.h"
#include "tokens.h"

// Takes the host's streams (the system's, or bytes in memory) and forgets all buffered bytes
// and errors; before anything is read or written.
void console_open(const Host& host);

// Asks the console for black text on bright white, where the console can show them.
void request_console_colours();

// Says that nothing more is read: what is typed from now on is not shown among the output.
void finish_input();

// Returns the next token of the input. Pending output is written before any read that may
// wait for the user; once output has failed, the input counts as ended.
Token read_token();

// Writes text and then one line feed.
void write_line(std::string_view text);

// Writes text unchanged.
void write_text(std::string_view text);

// Writes text and one line feed, as the prompt of the answers that follow: the host is told
// where it starts, to show it again where the terminal has lost it.
void write_prompt_line(std::string_view text);

// Writes text unchanged, as the prompt of the answers that follow.
void write_prompt(std::string_view text);

// The output buffer, which the report fills directly on its hot path.
OutputBuffer& console_output();

// How the session's streams ended: each an error code, or 0; and whether the input was
// left unread for starting with a UTF-16 mark.
struct ConsoleEnding {
    int output_error;
    int input_error;
    bool input_utf16;
};

// Writes all pending output, gives the terminal back where the host took it (its own colours,
// the cursor at the start of a row; the Windows console keeps what `color F0` set) and unread
// input back to its file. Returns how the streams ended.
ConsoleEnding console_close();

// Writes one line to standard error: the program's name, text, and the description of the
// console's error code unless it is 0. Where standard error is standard output's file or
// pipe and the output stopped inside a line, a line feed comes first.
void write_error_line(std::string_view text, int error);

#endif  // PAIBAN_SRC_CONSOLE_H

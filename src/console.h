// Platform boundary: number tokens from standard input, texts to standard output and error,
// the output buffer and its flushing, and the terminal (its encoding and colours).
#ifndef PAIBAN_SRC_CONSOLE_H
#define PAIBAN_SRC_CONSOLE_H

enum class TokenKind { number, bad, end };

// One white-space separated token of the input.
struct Token {
    TokenKind kind;
    int value;  // the token's value when kind is number
};

// Fills buffer with at most capacity input bytes. Returns the count, 0 at the end of the
// input, or a negative number on a read error (which ends the input too).
using InputSource = long (*)(char* buffer, long capacity);

// Writes all of the given output bytes. Returns false, with errno set, when it could not.
using OutputSink = bool (*)(const char* bytes, long length);

// Looks at standard output and standard error and decides how texts are shown there.
void console_open();

// Replaces standard input and output by the given source and sink and forgets all buffered
// bytes and terminal settings; for running a session in memory.
void console_use(InputSource source, OutputSink sink);

// Asks the console for black text on bright white, where the console can show it.
void request_console_colours();

// Returns the next token of standard input, flushing pending output before any read that
// may wait for the user.
Token read_token();

// Writes text and then one line feed.
void write_line(const char* text);

// Writes text unchanged.
void write_text(const char* text);

// The unused part of the output buffer, kept here so that reserve_output can be inlined
// into the report's hot path. Nothing else outside the console layer touches it.
struct OutputRoom {
    char* next;
    char* end;
};
extern OutputRoom output_room;

// Flushes the output buffer, then returns room for length bytes at its start.
char* reserve_output_after_flush(int length);

// Returns room for length bytes at the end of the output buffer, which the caller fills.
inline char* reserve_output(int length)
{
    if (output_room.end - output_room.next < length) return reserve_output_after_flush(length);
    char* room = output_room.next;
    output_room.next += length;
    return room;
}

// Hands the buffered output to the system; on a failed write ends the process with status 1.
void flush_output();

// Flushes the output and gives the terminal its own colours back.
void console_close();

// Writes one line to standard error: the program's name, text and detail (may be empty).
void write_error_line(const char* text, const char* detail);

#endif  // PAIBAN_SRC_CONSOLE_H

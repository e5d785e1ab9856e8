// Reads and writes on the standard descriptors that lose no byte: a descriptor that is not
// ready is waited on (a parent may have left it non-blocking; its flags are shared with that
// parent, so they are not changed), a write is carried on until every byte is taken, and the
// end of the input is told from a terminal that only has nothing typed yet.
#ifndef PAIBAN_SRC_HOST_POSIX_STREAMS_H
#define PAIBAN_SRC_HOST_POSIX_STREAMS_H

#include <cstddef>
#include <span>
#include <string_view>

#include "input_chunk.h"

// The bytes from from to to, which lie within them. (substr checks, and its exception would
// bring the C++ library into a program that otherwise needs the C library alone.)
inline std::string_view cut(std::string_view bytes, std::size_t from, std::size_t to)
{
    return {bytes.data() + from, to - from};
}

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// How far a write has come: its first done bytes are written, and it ends at end.
struct Progress {
    std::size_t done;
    std::size_t end;
};

// Called during a write while a signal is recorded: acts on the signal, and may write some of
// the bytes itself (moving done on) or end the write sooner (moving end back).
using AtSignal = void (*)(std::string_view bytes, Progress& progress);

// Writes all of the bytes. With at_signal, a recorded signal is handed to it before the next
// write, and the write ends where it says. Returns 0, or the error code
// (kWriteMadeNoProgressError for a write that took none).
int write_all(int fd, std::string_view bytes, AtSignal at_signal = nullptr);

// Writes as much of the bytes as fd takes within ms milliseconds, heedless of signals.
// Returns how many it took.
std::size_t write_within(int fd, std::string_view bytes, int ms);

// Writes the GBK bytes as the stream shows text: converted to UTF-8 in pieces of whole
// characters where utf8 is set, unchanged otherwise.
int write_shown(int fd, std::string_view bytes, bool utf8);

// Called before a read may wait; returns whether to wait for input in a wait that a signal
// ends, or to read at once (a read from the background, which stops the program).
using BeforeWait = bool (*)();

// Where fd is a pipe, grows it to hold a whole output buffer's writes, so that the reader
// takes each write at once instead of waiting for it in pieces. A pipe already as large is
// left as it is, and where the system refuses or has no means, nothing changes.
void grow_output_pipe(int fd);

// Reads the next bytes, waiting for them as long as it takes; with before_wait, every wait
// is first handed to it.
InputChunk read_waiting(int fd, std::span<char> buffer, BeforeWait before_wait);

#endif  // PAIBAN_SRC_HOST_POSIX_STREAMS_H

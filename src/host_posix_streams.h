// Reads and writes on descriptors that lose no byte: a descriptor that is not ready is waited
// on (a parent may have left it non-blocking; its flags are shared with that parent, so they
// are not changed), a write is carried on until every byte is taken, and the end of the input
// is told from a terminal that only has nothing typed yet. A wait here ends when a signal of
// the kinds the caller names is recorded, or at the caller's deadline, and the caller is told;
// nothing here acts on a signal, and nothing here calls anything above it.
#ifndef PAIBAN_SRC_HOST_POSIX_STREAMS_H
#define PAIBAN_SRC_HOST_POSIX_STREAMS_H

#include <cstddef>
#include <span>
#include <string_view>

#include "host_posix_signals.h"
#include "input_chunk.h"

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// How a descriptor is written. own: written at once, and waited on when it would block (a
// pipe, a file, the program's own non-blocking description of its terminal). shared: a
// blocking description of the terminal that the program shares with others, whose flags it
// leaves alone: each write first waits until it takes more and then hands it a small piece,
// so that a signal nearly always finds the program in a wait that it ends.
enum class Description { own, shared };

// How far a write came: count bytes taken, and 0 or the error code (kWriteMadeNoProgressError
// for a write that took none).
struct Written {
    std::size_t count;
    int error;
};

// Writes the bytes until all are taken, a write fails, or until is over: a signal of its
// kinds is recorded, or its deadline passes while the write waits for the descriptor (then
// count is less than the size, and error 0). What the descriptor takes without a wait is
// written also after the deadline; a signal of another kind lets the write go on.
Written write_until(int fd, Description description, std::string_view bytes, const Until& until);

// Writes all of the bytes, as long as it takes. Returns 0 or the error code.
int write_all(int fd, std::string_view bytes);

// Returns whether the two descriptors are one terminal.
bool same_terminal(int one, int other);

// Where fd is a pipe, grows it to hold a whole output buffer's writes, so that the reader
// takes each write at once instead of waiting for it in pieces. A pipe already as large is
// left as it is, and where the system refuses or has no means, nothing changes.
void grow_output_pipe(int fd);

// What one read came to: bytes, the end or a failure; or, with signalled, a signal of the
// kinds given was recorded before anything was read.
struct Read {
    InputChunk chunk;
    bool signalled;
};

// Reads the next bytes, waiting for them as long as it takes, first in a wait unless
// read_at_once (a read that the terminal refuses from the background is made at once: it
// stops the program).
Read read_until(int fd, std::span<char> buffer, SignalKinds ended_by, bool read_at_once);

#endif  // PAIBAN_SRC_HOST_POSIX_STREAMS_H

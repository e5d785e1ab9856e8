// What one read of standard input gives: the reader of tokens takes it from a source, and a
// host's read makes it.
#ifndef PAIBAN_SRC_INPUT_CHUNK_H
#define PAIBAN_SRC_INPUT_CHUNK_H

#include <cstddef>

// count bytes, or the end (count 0), or a failure (error is the host's error code, not 0).
struct InputChunk {
    std::size_t count;
    int error;
};

#endif  // PAIBAN_SRC_INPUT_CHUNK_H

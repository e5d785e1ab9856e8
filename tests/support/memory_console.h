// Runs the console over bytes in memory: a fixed input, a captured output and error stream.
#ifndef PAIBAN_TESTS_SUPPORT_MEMORY_CONSOLE_H
#define PAIBAN_TESTS_SUPPORT_MEMORY_CONSOLE_H

#include <cstddef>
#include <string>

// Feeds input to the console at most chunk bytes per read, and captures all it writes.
void use_memory_console(const std::string& input, std::size_t chunk = 1 << 20);

// From the given write of the output on (1 is the first), every write fails with error.
void fail_memory_writes(int from_write, int error);

// Returns every byte written so far, including bytes still in the output buffer.
const std::string& captured_output();

// Returns every line written to standard error.
const std::string& captured_errors();

// Returns the order of reads ('r') and writes ('w') the console made of its source and sink.
const std::string& console_calls();

// Returns the given bytes as text: printable ASCII as it is, everything else as \xNN.
std::string escaped(const std::string& bytes);

#endif  // PAIBAN_TESTS_SUPPORT_MEMORY_CONSOLE_H

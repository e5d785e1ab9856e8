// Runs the console layer over bytes in memory: a fixed input and a captured output.
#ifndef PAIBAN_TESTS_SUPPORT_MEMORY_CONSOLE_H
#define PAIBAN_TESTS_SUPPORT_MEMORY_CONSOLE_H

#include <string>

// Feeds input to the console at most chunk bytes per read, and captures all it writes.
void use_memory_console(const std::string& input, long chunk = 1 << 20);

// Returns every byte written so far, including bytes still in the output buffer.
const std::string& captured_output();

// Returns the order of reads ('r') and writes ('w') the console made of its source and sink.
const std::string& console_calls();

// Returns the given bytes as text: printable ASCII as it is, everything else as \xNN.
std::string escaped(const std::string& bytes);

#endif  // PAIBAN_TESTS_SUPPORT_MEMORY_CONSOLE_H

// A host in memory for the console: a fixed input, and every byte written and every call
// that changes the terminal captured.
#ifndef PAIBAN_TESTS_SUPPORT_MEMORY_HOST_H
#define PAIBAN_TESTS_SUPPORT_MEMORY_HOST_H

#include <cstddef>
#include <string>
#include <vector>

// Opens the console on a host that feeds it input at most chunk bytes per read and captures
// all it writes.
void use_memory_host(const std::string& input, std::size_t chunk = 1 << 20);

// From the given write of the output on (1 is the first), every write fails with error.
void fail_memory_writes(int from_write, int error);

// From now on standard error is the same file or pipe as the output, as with `2>&1`.
void join_memory_error_to_output();

// Returns every byte written so far, including bytes still in the output buffer.
const std::string& captured_output();

// Returns every line written to standard error.
const std::string& captured_errors();

// Returns, for each read of the input, what had been written when it began.
const std::vector<std::string>& output_at_reads();

// Returns how many bytes of the input have been read.
std::size_t input_taken();

// Returns how many writes of the output were tried and failed.
int failed_writes();

// Returns the colour requests the console made: '+' to start them, '-' to stop them.
const std::string& colour_requests();

// Returns how many bytes of input the console gave back.
std::size_t input_given_back();

// Returns the output from where the console last said a prompt starts.
std::string output_since_prompt();

// Returns the output written after the console said that nothing more is read.
std::string output_after_input_done();

// Returns the given bytes as text: printable ASCII as it is, everything else as \xNN.
std::string escaped(const std::string& bytes);

#endif  // PAIBAN_TESTS_SUPPORT_MEMORY_HOST_H

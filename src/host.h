// The host: standard input, output and error, and the console or terminal behind them. The
// one interface between the portable code and the operating system, carried out once per
// host in host_posix.cpp and host_windows.cpp, of which the build compiles one.
#ifndef PAIBAN_SRC_HOST_H
#define PAIBAN_SRC_HOST_H

#include <cstddef>
#include <span>
#include <string_view>

#include "tokens.h"

// An error code of a write that the system took without taking a single byte; every other
// error code is the host's own (errno, or GetLastError() on Windows).
constexpr int kWriteMadeNoProgressError = -1;

// Looks at the standard streams and the user's settings: how each stream shows text.
// Called once, before anything is read or written.
void host_open();

// Reads the next bytes of standard input, waiting for them as long as it takes.
InputChunk host_read_input(std::span<char> buffer);

// Gives bytes that were read ahead but never used back to standard input where it can take
// them (a file), so that whoever reads it next finds them.
void host_give_back_input(std::size_t count);

// Writes all of the bytes to standard output, times times over, as it shows text (converted
// for a console or a UTF-8 terminal, unchanged for a file or a pipe). Returns 0 or the
// error code.
int host_write_output(std::string_view bytes, std::size_t times);

// Writes one whole line to standard error as it shows text. A failure is not reported: there
// is nowhere left to report it.
void host_write_error(std::string_view line);

// Asks the console or terminal behind standard output for black text on bright white,
// where it can show them. Returns at once where it cannot.
void host_start_colours();

// The user has answered at the terminal, so its cursor stands on a new row.
void host_note_input();

// Gives the terminal its own colours back where the program set them and can undo them.
void host_stop_colours();

// Returns the host's description of an error code.
std::string_view host_error_text(int error);

#endif  // PAIBAN_SRC_HOST_H

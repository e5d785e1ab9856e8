// Standard output as the program's terminal: where it takes colours, black on bright white
// across every row the program writes (its panel). One write loop paints, converts and writes
// the program's text in pieces; a write acts on nothing, and stops where a signal comes, after
// the character it is in, where the terminal's cursor is known. The loop acts on the signals
// the handler recorded there, between pieces and in the wait for input: a stop gives the
// terminal back in its own colours and waits for whatever it takes, an ending signal gives
// them back within a short patience and ends the program, and after fg the rest is painted
// from the cursor as it is then, and the screen since the prompt the program waits on is shown
// again. Once the program reads nothing more, the terminal echoes nothing, and where its
// output modes are the default ones the program writes each line feed as CR LF itself, with
// the driver's output processing off. Every stop and every end gives back what it changed.
#ifndef PAIBAN_SRC_HOST_POSIX_TERMINAL_H
#define PAIBAN_SRC_HOST_POSIX_TERMINAL_H

#include <span>
#include <string_view>

#include "input_chunk.h"
#include "terminal.h"

// What the host found of the streams, for the terminal.
struct PanelStreams {
    bool stdin_terminal;  // standard input is a terminal
    bool echo_followed;   // ... the same terminal as standard output, which echoes it there
    bool utf8;            // standard output is a terminal that expects UTF-8
    bool colours;         // ... and takes the program's colours
    RowPaint rows;        // ... and how it gets the panel's rows painted
    Rewrap rewrap;        // ... and what a resize does with the rows above the cursor
};

// Takes standard output, a terminal, as the program's; a program started in the background
// paints nothing until it is brought to the foreground.
void open_panel(PanelStreams streams);

// Returns whether the program holds standard output as its terminal.
bool panel_on();

// Writes the bytes onto the terminal, painted (and converted to UTF-8 where it expects it).
// Returns 0 or the error code.
int write_to_panel(std::string_view bytes);

// Reads the user's next answer from standard input, acting on every signal recorded while it
// waits and showing the screen since the prompt again after a stop; follows the terminal's
// echo of what was read.
InputChunk read_at_panel(std::span<char> buffer);

// The program reads nothing more: what is typed on the terminal is no longer echoed among its
// output, and where the terminal's output modes are OPOST|ONLCR alone the program makes its
// line feeds CR LF itself, with the driver's output processing off (both given back at every
// stop and end).
void panel_input_done();

// A prompt starts after the next `after` bytes written: what the screen shows from there on
// is what is shown again after a stop.
void panel_begin_prompt(std::size_t after);

// Gives the terminal back for good: its own colours, the cursor at the start of a fresh row,
// its settings and the signals' default actions; the settings and the signals also where the
// bytes cannot be written.
void close_panel();

#endif  // PAIBAN_SRC_HOST_POSIX_TERMINAL_H

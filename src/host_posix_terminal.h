// Standard output as the program's terminal: where it takes colours, black on bright white
// across every row the program writes (its panel); given back in the terminal's own colours
// whenever the program stops holding it, at the start of a fresh row when it ends; and put
// back with what the screen showed since the prompt the program waits on when it is
// continued in the foreground. Signals are acted on here, where the bytes written end a
// character or a sequence.
#ifndef PAIBAN_SRC_HOST_POSIX_TERMINAL_H
#define PAIBAN_SRC_HOST_POSIX_TERMINAL_H

#include <span>
#include <string_view>

// What the host found of the streams, for the terminal.
struct PanelStreams {
    bool stdin_terminal;  // standard input is a terminal
    bool echo_followed;   // ... the same terminal as standard output, which echoes it there
    bool utf8;            // standard output is a terminal that expects UTF-8
    bool colours;         // ... and takes the program's colours
};

// Takes standard output, a terminal, as the program's; a program started in the background
// paints nothing until it is brought to the foreground.
void open_panel(PanelStreams streams);

// Returns whether the program holds standard output as its terminal.
bool panel_on();

// Writes the bytes onto the terminal, painted (and converted to UTF-8 where it expects it).
// Returns 0 or the error code.
int write_to_panel(std::string_view bytes);

// The terminal's part in a read: acts on what was recorded and shows the screen again after
// a stop; returns whether the read may wait (see BeforeWait).
bool panel_before_read();

// The program waits for an answer to the prompt from now until it has read one.
void panel_waits_for_input(bool waiting);

// The terminal has echoed what the user typed: it is kept for the screen shown again after a
// stop, and a fresh row is painted at once.
void panel_follow_echo(std::span<const char> typed);

// A prompt starts after the next `after` bytes written: what the screen shows from there on
// is what is shown again after a stop.
void panel_begin_prompt(std::size_t after);

// Gives the terminal back for good: its own colours, the cursor at the start of a fresh row.
void close_panel();

#endif  // PAIBAN_SRC_HOST_POSIX_TERMINAL_H

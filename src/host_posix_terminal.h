// A terminal shown as the program's panel: black on bright white across every row the
// program writes, given back in the terminal's own colours whenever the program stops holding
// it, and put back with the prompt the program waits on when it is continued in the
// foreground. Signals are acted on here, where the bytes written end a character or a
// sequence.
#ifndef PAIBAN_SRC_HOST_POSIX_TERMINAL_H
#define PAIBAN_SRC_HOST_POSIX_TERMINAL_H

#include <span>
#include <string_view>

// What the host found of the streams, for the panel.
struct PanelStreams {
    bool stdin_terminal;  // standard input is a terminal
    bool utf8;            // standard output is a terminal that expects UTF-8
};

// Turns standard output, a terminal that takes colours, into the panel; a program started in
// the background paints nothing until it is brought to the foreground.
void open_panel(PanelStreams streams);

// Returns whether the panel is on.
bool panel_on();

// Writes the bytes onto the panel, painted (and converted to UTF-8 where it expects it).
// Returns 0 or the error code.
int write_to_panel(std::string_view bytes);

// The panel's part in a read of the terminal: acts on what was recorded; returns whether the
// read may wait (see BeforeWait).
bool panel_before_read();

// The program waits for an answer to the prompt from now until it has read one.
void panel_waits_for_input(bool waiting);

// The terminal has echoed what the user typed: a fresh row is painted at once.
void panel_follow_echo(std::span<const char> typed);

// The prompt that the answers awaited now answer, kept to show again after a stop.
void panel_note_prompt(std::string_view prompt);

// Gives the terminal its own colours back for good, the cursor at the start of a fresh row.
void close_panel();

#endif  // PAIBAN_SRC_HOST_POSIX_TERMINAL_H

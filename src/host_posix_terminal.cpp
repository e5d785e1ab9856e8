#include "host_posix_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "host_posix_signals.h"
#include "host_posix_streams.h"
#include "host_posix_utf8.h"
#include "terminal.h"

namespace {

// How long a terminal that takes nothing is given for the rest of a character and for the
// colours' reset before the program stops or ends without them.
constexpr int kPatienceMs = 100;

struct PanelState {
    PanelStreams streams;
    bool on;                 // standard output is a terminal shown as the program's panel
    bool colours_shown;      // the terminal shows the program's colours now
    bool waiting_for_input;  // the program waits for an answer to the prompt
    int terminal;            // the panel's terminal: a description of its own, non-blocking
    Panel panel;
    std::string_view prompt;  // what the answers that are waited for answer
};

constinit PanelState state = {};

bool in_foreground() { return tcgetpgrp(kStdout) == getpgrp(); }

void read_width()
{
    winsize size = {};
    state.panel.width = ioctl(kStdout, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::size_t write_within_patience(std::string_view bytes)
{
    return write_within(state.terminal, bytes, kPatienceMs);
}

// The program paints nothing more until its colours are put on again.
void stop_painting()
{
    state.colours_shown = false;
    state.panel.painting = false;
}

// Gives the terminal its own colours back; called where the bytes written so far end a
// character or a sequence.
void give_colours_back()
{
    if (state.colours_shown) (void)write_within_patience(kColoursGivenBack);
    stop_painting();
}

// The panel's bytes for text, converted where the terminal expects UTF-8.
std::string_view panel_bytes(std::string_view text, std::span<char> painted,
                             std::span<char> converted)
{
    const std::string_view bytes = {painted.data(), paint_panel(state.panel, text, painted).written};
    return state.streams.utf8 ? to_utf8(bytes, converted) : bytes;
}

// After a stop: in the foreground the panel's colours are put on again, and a prompt that is
// waited on is shown again on a fresh row, as a shell redraws its line, since the terminal
// threw the half-typed answer away and the shell wrote last. In the background nothing is
// painted.
void resume()
{
    if (!in_foreground()) return;
    state.colours_shown = true;
    state.panel.painting = true;
    if (!state.waiting_for_input) {
        (void)write_within_patience(kColoursPutBack);
        return;
    }
    state.panel.column = state.panel.column_on_row = 0;
    state.panel.row_unpainted = true;
    char painted[256];
    char converted[384];
    const std::string_view prompt = panel_bytes(state.prompt, painted, converted);
    // One write, so that the colours and the prompt go as one as far as the terminal takes.
    char shown[16 + sizeof converted];
    std::memcpy(shown, kColoursOn.data(), kColoursOn.size());
    shown[kColoursOn.size()] = '\r';
    std::memcpy(shown + kColoursOn.size() + 1, prompt.data(), prompt.size());
    (void)write_within_patience({shown, kColoursOn.size() + 1 + prompt.size()});
}

[[noreturn]] void end_now(int signal_number)
{
    give_colours_back();
    end_by(signal_number);
}

// Ends the program where the terminal took only part of a character or a sequence: a reset
// after it would show as garbage, so the colours stay as they are.
[[noreturn]] void end_inside_a_character(int signal_number)
{
    stop_painting();
    end_by(signal_number);
}

// Stops as the default action would, and goes on from here once continued.
void stop_now(int signal_number)
{
    give_colours_back();
    stop_by(signal_number);
    resume();
}

// Acts on every signal recorded, where the terminal stands between two characters.
void act_on_signals()
{
    if (take_recorded_resize()) {
        const int old_width = state.panel.width;
        read_width();
        // The row the cursor is on is painted to its new end; at the old row's last column
        // the cursor may stand on a character, which an erase there would take away.
        if (state.panel.painting && state.panel.column_on_row < old_width)
            (void)write_within_patience(kEraseToEndOfRow);
    }
    if (const int ending = recorded_ending_signal(); ending != 0) end_now(ending);
    while (const int stopping = take_recorded_stop()) stop_now(stopping);
    if (take_recorded_continue()) resume();
}

// A signal is acted on once the bytes written so far end a character or a sequence: the rest
// of one started is written first. Where the terminal takes none of it within the patience, a
// signal that ends the program ends it there, with no reset, and a stop waits until the
// terminal takes the rest.
std::size_t at_signal(std::string_view bytes, std::size_t done)
{
    const std::size_t clean = clean_end(bytes, done, state.streams.utf8);
    done += write_within_patience({bytes.data() + done, clean - done});
    if (done == clean)
        act_on_signals();
    else if (const int ending = recorded_ending_signal(); ending != 0)
        end_inside_a_character(ending);
    return done;
}

bool echoes()
{
    termios settings;
    return tcgetattr(kStdin, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

// The panel is written through a description of the terminal of the program's own, which it
// can make non-blocking without touching the shell's: a write then never blocks, and every
// wait is one that a signal ends. Where the terminal cannot be opened again, standard output.
int open_own_terminal()
{
    const char* name = ttyname(kStdout);
    const int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    return fd >= 0 ? fd : kStdout;
}

}  // namespace

void open_panel(PanelStreams streams)
{
    state.streams = streams;
    state.terminal = open_own_terminal();
    read_width();
    state.panel.row_unpainted = true;
    state.on = true;
    record_signals();
    if (!in_foreground()) return;
    state.colours_shown = true;
    state.panel.painting = true;
    (void)write_all(state.terminal, kColoursOn, at_signal);
}

bool panel_on() { return state.on; }

int write_to_panel(std::string_view bytes)
{
    char painted[16 * 1024];
    char converted[24 * 1024];
    while (!bytes.empty()) {
        const Painted piece = paint_panel(state.panel, bytes, painted);
        const std::string_view shown = {painted, piece.written};
        const int error = write_all(
            state.terminal, state.streams.utf8 ? to_utf8(shown, converted) : shown, at_signal);
        if (error != 0) return error;
        bytes.remove_prefix(piece.taken);
    }
    return 0;
}

bool panel_before_read()
{
    act_on_signals();
    return !state.streams.stdin_terminal || in_foreground();
}

void panel_waits_for_input(bool waiting) { state.waiting_for_input = waiting; }

void panel_follow_echo(std::span<const char> typed)
{
    if (!state.on || !state.streams.stdin_terminal || !echoes()) return;
    panel_after_echo(state.panel, typed);
    if (state.panel.row_unpainted && state.panel.painting) {
        state.panel.row_unpainted = false;
        (void)write_all(state.terminal, kEraseToEndOfRow, at_signal);
    }
}

void panel_note_prompt(std::string_view prompt) { state.prompt = prompt; }

// A stop on the way puts the colours on again, so the reset is written until it is the last
// word.
void close_panel()
{
    if (!state.on) return;
    act_on_signals();
    while (state.colours_shown) {
        state.colours_shown = false;
        state.panel.painting = false;
        const bool mid_row = state.panel.column_on_row != 0;
        (void)write_all(state.terminal, kColoursGivenBack, at_signal);
        if (mid_row) (void)write_all(state.terminal, "\n", at_signal);
    }
    state.on = false;
    stop_recording_signals();
}

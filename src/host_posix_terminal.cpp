#include "host_posix_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host_posix_signals.h"
#include "host_posix_streams.h"
#include "host_posix_utf8.h"
#include "terminal.h"

namespace {

// How long a terminal that takes nothing is given for the rest of a character and for the
// colours' reset before the program stops or ends without them.
constexpr int kPatienceMs = 100;

// What a write to the terminal is: the program's output, which goes on where it stood after a
// stop; the screen shown again after one, which starts over after the next; or the last bytes
// before the end, which only an ending signal cuts short.
enum class Writing { output, repaint, last_bytes };

struct PanelState {
    PanelStreams streams;
    bool on;                 // standard output is held as the program's terminal
    bool held;               // the program set NOFLSH, so that a key's signal drops no output
    bool away;               // the program stopped or was in the background: shown again
    bool waiting_for_input;  // the program waits for an answer to the prompt
    bool repaint_pending;    // the screen since the prompt is to be shown again
    int terminal;            // the terminal's description that the program writes to
    int shared_flags;        // standard output's flags, where the program made it non-blocking
    unsigned moves;          // counts the changes of the panel under bytes already painted
    Writing writing;
    bool finishing;          // the panel moved: the output goes on only to its line's end
    bool line_finished;      // ... and that line end is written
    std::size_t sent;        // where the write that at_signal acts in ends
    Panel panel;             // where the cursor stands once all that was painted is shown
    Panel write_start;       // where it stood when the bytes now being written began
    bool mid_write;          // signals are acted on with the cursor at cursor, not panel's
    Panel cursor;
    Transcript transcript;  // what the screen shows from the prompt on
    bool prompt_pending;    // a prompt starts after the next prompt_after bytes written
    std::size_t prompt_after;
};

constinit PanelState state = {};

// The terminal names the foreground process group: another one is the background. A
// terminal that is not the program's controlling one names none, and is no background.
bool in_background()
{
    const pid_t group = tcgetpgrp(kStdout);
    return group >= 0 && group != getpgrp();
}

// Returns whether the terminal is the program's controlling one, with the program in front.
bool in_front() { return tcgetpgrp(kStdout) == getpgrp(); }

void read_width()
{
    winsize size = {};
    state.panel.width = ioctl(kStdout, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::size_t write_within_patience(std::string_view bytes)
{
    return write_within(state.terminal, bytes, kPatienceMs);
}

bool no_flush_set()
{
    termios settings;
    return tcgetattr(kStdout, &settings) == 0 && (settings.c_lflag & NOFLSH) != 0;
}

// The shell gave the terminal its own settings while the program was stopped.
bool settings_taken_back() { return state.held && !no_flush_set(); }

// Holds the terminal while the program is in front: the keys that stop or end it no longer
// make the terminal drop what it has queued, which may end inside a character. A user's own
// NOFLSH is left as theirs.
void hold()
{
    if (state.terminal == kStdout && state.shared_flags < 0) {
        const int flags = fcntl(kStdout, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) == 0 &&
            fcntl(kStdout, F_SETFL, flags | O_NONBLOCK) == 0)
            state.shared_flags = flags;
    }
    termios settings;
    if (!in_front() || tcgetattr(kStdout, &settings) != 0) return;
    if ((settings.c_lflag & NOFLSH) != 0) return;
    settings.c_lflag |= NOFLSH;
    if (tcsetattr(kStdout, TCSANOW, &settings) == 0) state.held = true;
}

// Gives the terminal's settings and standard output's flags back as they were.
void release()
{
    if (state.held && !in_background()) {
        termios settings;
        if (tcgetattr(kStdout, &settings) == 0) {
            settings.c_lflag &= ~static_cast<tcflag_t>(NOFLSH);
            (void)tcsetattr(kStdout, TCSANOW, &settings);
        }
    }
    state.held = false;
    if (state.shared_flags >= 0) (void)fcntl(kStdout, F_SETFL, state.shared_flags);
    state.shared_flags = -1;
}

// Input typed ahead goes where the terminal would have thrown it without NOFLSH, so that no
// typed line reaches the shell as a command.
void drop_typed_ahead(int signal_number)
{
    const bool from_a_key =
        signal_number == SIGINT || signal_number == SIGQUIT || signal_number == SIGTSTP;
    if (from_a_key && state.held) (void)tcflush(kStdout, TCIFLUSH);
}

// How long a helper waits for a terminal that takes nothing to take the last bytes.
constexpr unsigned kHelperPatienceSeconds = 60;

// Room for the rest of a character or a sequence and the bytes that leave the panel.
constexpr std::size_t kLastBytesCapacity = 64;

// The terminal takes nothing now (its output stopped with Ctrl-S, say), and the program ends:
// a helper process writes the rest once it does, so that what comes after it is shown whole
// and in the terminal's own colours. Its write holds the terminal's write lock while it
// waits, so the shell's words come after it; it gives up after a while.
void hand_over(std::string_view rest)
{
    if (rest.empty() || fork() != 0) return;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        (void)signal(signal_number, SIG_DFL);
    // The program may lead the terminal's session: its end hangs the group up.
    (void)signal(SIGHUP, SIG_IGN);
    sigset_t none;
    (void)sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, nullptr);
    (void)alarm(kHelperPatienceSeconds);
    const int flags = fcntl(state.terminal, F_GETFL);
    if (flags >= 0) (void)fcntl(state.terminal, F_SETFL, flags & ~O_NONBLOCK);
    (void)write_all(state.terminal, rest);
    _exit(0);
}

// Writes the bytes that leave the panel after unfinished, the rest of a character or a
// sequence, restarting output stopped by TCOOFF where the terminal takes them in no other
// way; for good, a helper writes what it still does not take.
void leave(Leaving how, std::string_view unfinished = {})
{
    const Sequence leaving = leaving_sequence(state.mid_write ? state.cursor : state.panel, how);
    char joined[kLastBytesCapacity];
    const std::size_t length = std::min(unfinished.size(), sizeof joined - sizeof leaving.bytes);
    if (length > 0) std::memcpy(joined, unfinished.data(), length);
    std::memcpy(joined + length, leaving.bytes, leaving.length);
    const std::string_view bytes = {joined, length + leaving.length};
    std::size_t done = write_within_patience(bytes);
    if (done < bytes.size() && !in_background()) {
        (void)tcflow(kStdout, TCOON);
        done += write_within_patience(cut(bytes, done, bytes.size()));
    }
    if (how == Leaving::for_good) hand_over(cut(bytes, done, bytes.size()));
    state.panel.painting = false;
}

[[noreturn]] void end_now(int signal_number, std::string_view unfinished = {})
{
    drop_typed_ahead(signal_number);
    leave(Leaving::for_good, unfinished);
    release();
    end_by(signal_number);
}

// After a stop, or a start in the background: in front, the panel is taken up again at the
// start of the cursor's row (the shell wrote last), and the screen since the prompt is shown
// again where the program waits for an answer; in the background nothing is painted.
void resume()
{
    read_width();
    ++state.moves;
    state.panel.column = state.panel.column_on_row = 0;
    state.panel.row_unpainted = true;
    state.panel.row_has_text = false;
    if (in_background()) {
        state.away = true;
        return;
    }
    state.away = false;
    hold();
    state.panel.painting = state.streams.colours;
    (void)write_within_patience(view(resuming_sequence(state.panel)));
    state.panel.row_unpainted = !state.panel.painting;
    state.repaint_pending = state.waiting_for_input;
}

// Stops as the default action would, and goes on from here once continued, unless an ending
// signal came meanwhile: that one is acted on first.
void stop_now(int signal_number)
{
    const bool away_already = state.away;
    if (!away_already) leave(Leaving::for_a_stop);
    drop_typed_ahead(signal_number);
    release();
    state.away = true;
    stop_by(signal_number);
    if (recorded_ending_signal() == 0) resume();
}

// SIGCONT without a stop of the program's own: SIGSTOP, which no program sees, came first.
// Where the shell took the terminal meanwhile, it is taken up again as after any stop;
// otherwise the colours are put on again, as something else may have reset them.
void continue_alone()
{
    if (state.away || settings_taken_back()) {
        resume();
        return;
    }
    if (state.panel.painting) (void)write_within_patience(kColoursOn);
}

void change_width()
{
    const int old_width = state.panel.width;
    read_width();
    if (state.panel.width == old_width) return;
    ++state.moves;
    // The cursor's row is painted to its new end, unless the cursor may stand on the row's
    // last character, which an erase there would take away.
    const int column = (state.mid_write ? state.cursor : state.panel).column_on_row;
    if (state.panel.painting && column < std::min(old_width, state.panel.width))
        (void)write_within_patience(kEraseToEndOfRow);
    if (state.panel.width > 0)
        state.panel.column_on_row = std::min(state.panel.column_on_row, state.panel.width);
}

// Acts on every signal recorded, where the terminal stands between two characters.
void act_on_signals()
{
    for (;;) {
        if (const int ending = recorded_ending_signal(); ending != 0) end_now(ending);
        if (const int stopping = take_recorded_stop(); stopping != 0)
            stop_now(stopping);
        else if (take_recorded_continue())
            continue_alone();
        else if (take_recorded_resize())
            change_width();
        else
            return;
    }
}

// The last bytes are written whole; only an ending signal acts on them, after them.
void at_signal_in_last_bytes(std::string_view bytes, Progress& progress)
{
    const std::size_t written =
        write_within_patience(cut(bytes, progress.done, progress.end));
    progress.done += written;
    if (const int ending = recorded_ending_signal(); ending != 0) {
        hand_over(cut(bytes, progress.done, progress.end));
        release();
        end_by(ending);
    }
    // A terminal that is another job's now takes nothing before the end: they are let go.
    if (written == 0 && in_background()) progress.end = progress.done;
}

// Where the panel moved while output was written, the rest of the bytes were painted for a
// panel that is no more: they go on to the end of their line, and the rest is painted again.
void after_a_move(std::string_view bytes, Progress& progress)
{
    state.finishing = true;
    const std::size_t end = line_end_from(bytes, progress.done);
    if (end != std::string_view::npos && end <= progress.end) {
        progress.end = end;
        state.line_finished = true;
    }
}

// A signal is acted on once the bytes written so far end a character or a sequence: the rest
// of one started is written first. Where the terminal takes none of it within the patience, a
// signal that ends the program ends it, and a helper writes the rest and the reset once the
// terminal takes them; a stop waits until the terminal takes the rest, unless the terminal is
// another job's now.
void at_signal(std::string_view bytes, Progress& progress)
{
    if (state.writing == Writing::last_bytes) {
        at_signal_in_last_bytes(bytes, progress);
        return;
    }
    const std::size_t clean = std::min(clean_end(bytes, progress.done, state.streams.utf8),
                                       progress.end);
    progress.done += write_within_patience(cut(bytes, progress.done, clean));
    if (progress.done < clean && !in_background()) {
        // Output the user stopped (Ctrl-S) is started again: a key or a kill asks for the
        // program to stop or end now.
        (void)tcflow(kStdout, TCOON);
        progress.done += write_within_patience(cut(bytes, progress.done, clean));
    }
    if (progress.done < clean) {
        if (const int ending = recorded_ending_signal(); ending != 0)
            end_now(ending, cut(bytes, progress.done, clean));
        // A stop waits for the rest, unless the terminal is another job's now: a background
        // write stops the program, which goes on with it once in front.
        if (!in_background()) return;
    }
    // The painter has gone on ahead of what the terminal took: the cursor is where the
    // bytes written so far leave it.
    state.cursor = state.write_start;
    panel_after_shown(state.cursor, cut(bytes, 0, progress.done), state.streams.utf8);
    state.mid_write = true;
    const unsigned moves = state.moves;
    act_on_signals();
    state.mid_write = false;
    if (state.moves == moves) return;
    if (state.writing == Writing::output)
        after_a_move(bytes, progress);
    else if (state.repaint_pending)
        progress.end = progress.done;  // shown again from its start
    state.sent = progress.end;
}

// How a piece of painted bytes went to the terminal.
struct Sent {
    int error;
    bool cut;                // the panel moved: the output was written to a line's end only
    std::size_t line_feeds;  // the line feeds written
};

// Writes painted bytes, which the painter made from the panel at start.
Sent send_painted(std::string_view painted, const Panel& start)
{
    Sent result = {0, false, 0};
    state.write_start = start;
    while (!painted.empty()) {
        char converted[24 * 1024];
        const Converted piece = state.streams.utf8 ? to_utf8(painted, converted)
                                                   : Converted{painted.size(), painted};
        std::string_view bytes = piece.utf8;
        if (state.finishing) {
            if (const std::size_t end = line_end_from(bytes, 0); end != std::string_view::npos) {
                bytes = cut(bytes, 0, end);
                state.line_finished = true;
            }
        }
        state.sent = bytes.size();
        result.error = write_all(state.terminal, bytes, at_signal);
        if (result.error != 0) return result;
        const std::string_view sent = cut(bytes, 0, state.sent);
        result.line_feeds += static_cast<std::size_t>(std::count(sent.begin(), sent.end(), '\n'));
        if (state.writing == Writing::repaint && state.sent < bytes.size()) return result;
        if (state.line_finished) {
            result.cut = true;
            return result;
        }
        panel_after_shown(state.write_start, bytes, state.streams.utf8);
        painted.remove_prefix(piece.taken);
    }
    return result;
}

// Paints and writes the text; where the panel moves on the way, what is left from the next
// line on is painted again for the panel as it is then. Returns how much of the text was
// written, or the error.
struct Shown {
    int error;
    std::size_t taken;
};

Shown show(std::string_view text)
{
    std::size_t taken = 0;
    while (taken < text.size()) {
        state.finishing = state.line_finished = false;
        const unsigned moves = state.moves;
        char painted[16 * 1024];
        const std::string_view rest = cut(text, taken, text.size());
        const Panel start = state.panel;
        const Painted piece = paint_panel(state.panel, rest, painted);
        const Sent sent = send_painted({painted, piece.written}, start);
        if (sent.error != 0) return {sent.error, taken};
        if (sent.cut) {
            taken += after_line_feeds(cut(rest, 0, piece.taken), sent.line_feeds);
            state.panel.column = state.panel.column_on_row = 0;
            state.panel.row_unpainted = true;
            state.panel.row_has_text = false;
        } else if (state.writing == Writing::repaint && state.moves != moves &&
                   state.repaint_pending) {
            return {0, taken};
        } else {
            taken += piece.taken;
        }
    }
    return {0, taken};
}

// Shows the screen since the prompt again, as often as a stop asks for it.
void repaint_after_stops()
{
    while (state.repaint_pending && !state.away) {
        state.repaint_pending = false;
        state.writing = Writing::repaint;
        (void)show(transcript_text(state.transcript));
        state.writing = Writing::output;
    }
}

bool echoes()
{
    termios settings;
    return tcgetattr(kStdin, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

// The panel is written through a description of the terminal of the program's own, which it
// can make non-blocking without touching the shell's: a write then never blocks, and every
// wait is one that a signal ends. Where the terminal cannot be opened again (it is another
// user's), standard output made non-blocking while the program holds it.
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
    state.shared_flags = -1;
    state.terminal = open_own_terminal();
    read_width();
    state.panel.row_unpainted = true;
    state.on = true;
    begin_transcript(state.transcript);
    record_signals();
    if (in_background()) {
        state.away = true;
        return;
    }
    hold();
    state.panel.painting = streams.colours;
    if (!state.panel.painting) return;
    // Every row from the cursor down is painted, also those the terminal will echo into.
    state.write_start = state.panel;
    (void)write_all(state.terminal, kPanelStart, at_signal);
}

bool panel_on() { return state.on; }

namespace {

void keep_for_the_transcript(std::string_view written)
{
    if (state.prompt_pending) {
        if (written.size() < state.prompt_after) {
            state.prompt_after -= written.size();
            return;
        }
        written.remove_prefix(state.prompt_after);
        state.prompt_pending = false;
        begin_transcript(state.transcript);
    }
    add_output_to_transcript(state.transcript, written);
}

}  // namespace

int write_to_panel(std::string_view bytes)
{
    const Shown shown = show(bytes);
    keep_for_the_transcript(cut(bytes, 0, shown.taken));
    return shown.error;
}

bool panel_before_read()
{
    act_on_signals();
    repaint_after_stops();
    return !state.streams.stdin_terminal || !in_background();
}

void panel_waits_for_input(bool waiting) { state.waiting_for_input = waiting; }

void panel_follow_echo(std::span<const char> typed)
{
    if (!state.on || !state.streams.echo_followed || !echoes()) return;
    add_echo_to_transcript(state.transcript, typed, state.streams.utf8);
    panel_after_echo(state.panel, typed, state.streams.utf8);
    if (state.panel.row_unpainted && state.panel.painting) {
        state.panel.row_unpainted = false;
        state.write_start = state.panel;
        (void)write_all(state.terminal, kEraseToEndOfRow, at_signal);
    }
}

void panel_begin_prompt(std::size_t after)
{
    state.prompt_pending = true;
    state.prompt_after = after;
}

// Stops and resizes recorded from here on are left to the defaults, once the terminal is
// given back: a Ctrl-Z during the last bytes stops the program in the shell's colours.
void close_panel()
{
    if (!state.on) return;
    act_on_signals();
    state.writing = Writing::last_bytes;
    const Sequence leaving = leaving_sequence(state.panel, Leaving::for_good);
    state.panel.painting = false;
    (void)write_all(state.terminal, view(leaving), at_signal);
    release();
    state.on = false;
    stop_recording_signals();
}

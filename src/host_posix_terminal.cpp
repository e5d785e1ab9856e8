#include "host_posix_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "host_posix_signals.h"
#include "host_posix_streams.h"
#include "host_posix_utf8.h"
#include "terminal.h"
#include "transcript.h"

namespace {

// How long a terminal that takes nothing is given for the rest of a character and the
// colours' reset when a signal ends the program. A stop has no such limit: it waits.
constexpr int kEndingPatienceMs = 100;

// The painted bytes of one piece, and what they become in UTF-8: a GBK character of two
// bytes becomes three, a byte that is no GBK stays one.
constexpr std::size_t kPieceCapacity = std::size_t{16} * 1024;
constexpr std::size_t kConvertedCapacity = kPieceCapacity / 2 * 3 + kLongestConvertedCharacter;

struct TerminalState {
    PanelStreams streams;
    bool on;                  // standard output is held as the program's terminal
    int fd;                   // the terminal's description that the program writes to
    Description description;  // the program's own, or standard output's, shared
    tcflag_t added;           // the local modes the program set (NOFLSH) ...
    tcflag_t removed;         // ... and cleared (ECHO) while it holds the terminal
    bool away;                // stopped or in the background: nothing is painted until in front
    bool waiting_for_input;   // the program waits for an answer to the prompt
    bool reading_done;        // the program reads nothing more
    bool repaint_due;         // the screen since the prompt is to be shown again
    Cursor cursor;            // where the terminal's cursor is once all written is shown
    int height;               // the terminal's rows, or 0 when unknown
    Transcript transcript;    // what the screen shows from the prompt on
};

constinit TerminalState state = {};

// The terminal names the foreground process group: another one is the background. A
// terminal that is not the program's controlling one names none, and is no background.
bool in_background()
{
    const pid_t group = tcgetpgrp(kStdout);
    return group >= 0 && group != getpgrp();
}

// Returns whether the terminal is the program's controlling one, with the program in front.
bool in_front() { return tcgetpgrp(kStdout) == getpgrp(); }

void read_size()
{
    winsize size = {};
    const bool known = ioctl(kStdout, TIOCGWINSZ, &size) == 0;
    state.cursor.width = known ? size.ws_col : 0;
    state.height = known ? size.ws_row : 0;
}

// ---- The terminal's settings, held while in front and given back ----

bool no_flush_set()
{
    termios settings;
    return tcgetattr(kStdout, &settings) == 0 && (settings.c_lflag & NOFLSH) != 0;
}

// The program set NOFLSH, so that a key's signal drops no output.
bool held() { return (state.added & NOFLSH) != 0; }

// The shell gave the terminal its own settings while the program was stopped.
bool settings_taken_back() { return held() && !no_flush_set(); }

// Holds the terminal while the program is in front: the keys that stop or end it no longer
// make the terminal drop what it has queued, which may end inside a character; and once the
// program reads nothing more, what is typed on the terminal its input comes from is not echoed
// in the middle of its output (of a character or a sequence). A user's own NOFLSH or -echo is
// left as theirs.
void hold()
{
    termios settings;
    if (!in_front() || tcgetattr(kStdout, &settings) != 0) return;
    const tcflag_t add = NOFLSH & ~settings.c_lflag;
    const bool silence = state.reading_done && state.streams.echo_followed;
    const tcflag_t remove = silence ? ECHO & settings.c_lflag : 0;
    if (add == 0 && remove == 0) return;
    settings.c_lflag = (settings.c_lflag | add) & ~remove;
    if (tcsetattr(kStdout, TCSANOW, &settings) != 0) return;
    state.added |= add;
    state.removed |= remove;
}

// Gives the terminal's settings back as they were. From the background they are the shell's
// or another job's now, and are left alone.
void release()
{
    if ((state.added | state.removed) != 0 && !in_background()) {
        termios settings;
        if (tcgetattr(kStdout, &settings) == 0) {
            settings.c_lflag = (settings.c_lflag & ~state.added) | state.removed;
            (void)tcsetattr(kStdout, TCSANOW, &settings);
        }
    }
    state.added = state.removed = 0;
}

// Input typed ahead goes where the terminal would have thrown it without NOFLSH, so that no
// typed line reaches the shell as a command.
void drop_typed_ahead(int signal_number)
{
    const bool from_a_key =
        signal_number == SIGINT || signal_number == SIGQUIT || signal_number == SIGTSTP;
    if (from_a_key && held()) (void)tcflush(kStdout, TCIFLUSH);
}

// An answer typed without its Enter goes where the screen since the prompt is shown again,
// as its echo does: what is read is what the screen shows. A whole line waiting (typed or
// pasted ahead) is kept: a terminal that takes lines counts only whole ones as readable.
void drop_half_typed_answer()
{
    int whole_lines = 0;
    if (held() && state.streams.echo_followed && ioctl(kStdout, FIONREAD, &whole_lines) == 0 &&
        whole_lines == 0)
        (void)tcflush(kStdout, TCIFLUSH);
}

// ---- The end ----

// Gives the terminal the rest of what was started and the bytes that leave the panel, within
// the patience. Output the user stopped (Ctrl-S) is started again for them: TCOON alone only
// undoes a TCOOFF, which is why both are made. Where the terminal takes nothing even so (nobody
// reads it), they are lost.
void give_last_bytes(std::string_view unfinished, const Sequence& leaving)
{
    const std::int64_t deadline = now_ms() + kEndingPatienceMs;
    bool restarted = false;
    for (const std::string_view part : {unfinished, view(leaving)}) {
        std::size_t done = write_before(state.fd, state.description, part, now_ms());
        if (done < part.size() && !restarted && !in_background()) {
            (void)tcflow(kStdout, TCOOFF);
            (void)tcflow(kStdout, TCOON);
            restarted = true;
        }
        done += write_before(state.fd, state.description, cut(part, done, part.size()), deadline);
        if (done < part.size()) return;  // the reset would follow a cut character
    }
}

// Ends the program by the signal: the terminal is given the rest of what was started and the
// bytes that leave the panel (unless it is away), and then, whether or not they went, its
// settings back.
[[noreturn]] void end_now(int signal_number, std::string_view unfinished, const Sequence& leaving)
{
    drop_typed_ahead(signal_number);
    if (!state.away) give_last_bytes(unfinished, leaving);
    release();
    end_by(signal_number);
}

// ---- Writing ----

// How an ending signal that comes in the middle of a write cuts it: where the character or
// sequence the bytes written so far stand in ends, or after the whole write.
enum class Cut { after_a_character, after_all };

// What a write came to: an error, or, with refused, the terminal refused all of it from the
// background and the program stopped until it was in front again.
struct Sent {
    int error;
    bool refused;
};

// Where a write starts and where it leaves the cursor: what an ending signal needs to give the
// terminal back from wherever the write was cut.
struct Span {
    bool painting;
    bool starts_at_row_start;
    bool ends_at_row_start;
};

[[noreturn]] void end_in_write(int signal_number, std::string_view bytes, std::size_t done,
                               Cut how, const Span& span)
{
    if (how == Cut::after_all) {
        end_now(signal_number, cut(bytes, done, bytes.size()),
                leaving_for_good(span.painting, span.ends_at_row_start));
    }
    const std::size_t clean = clean_end(bytes, done, state.streams.utf8);
    const bool row_start =
        ends_at_row_start(cut(bytes, 0, clean), span.starts_at_row_start, state.cursor.rows);
    end_now(signal_number, cut(bytes, done, clean), leaving_for_good(span.painting, row_start));
}

void resume();

// Stops the program where the terminal refused a write or a read from the background; it goes
// on once continued, unless an ending signal came meanwhile.
void stop_refused()
{
    const int signal_number = take_recorded_stop();
    state.away = true;
    stop_by(signal_number);
    if (recorded_ending_signal() == 0) resume();
}

// Writes the bytes to the terminal, waiting as long as it takes. A stop, a resize or a
// continue recorded meanwhile waits for the end of the write, where the cursor is known; an
// ending signal ends the program at once, cutting the write as how says.
Sent send(std::string_view bytes, Cut how, const Span& span)
{
    SignalKinds ended_by = kEndingSignal | kRefusedSignal;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const Written written =
            write_until(state.fd, state.description, cut(bytes, done, bytes.size()), ended_by);
        done += written.count;
        if (written.error != 0) return {written.error, false};
        if (const int ending = recorded_ending_signal(); ending != 0)
            end_in_write(ending, bytes, done, how, span);
        if (!signal_recorded(kRefusedSignal)) continue;
        if (!in_background()) {
            ended_by = kEndingSignal;  // a stop sent from elsewhere: it waits for the end
            continue;
        }
        stop_refused();
        // Nothing was shown: the caller paints it again for the cursor as it is now. (A job
        // is moved to the background only while stopped, so a refusal comes at a start.)
        if (done == 0) return {0, true};
    }
    return {0, false};
}

// Writes a few bytes of the program's own; after them the cursor is where after says.
int send_sequence(std::string_view bytes, const Cursor& after)
{
    return send(bytes, Cut::after_all,
                {after.painting, at_row_start(state.cursor), at_row_start(after)})
        .error;
}

// Writes a piece that paint_piece made from the cursor as it is, converted where the terminal
// expects UTF-8.
Sent send_piece(std::string_view painted)
{
    Span span = {state.cursor.painting, at_row_start(state.cursor), false};
    if (!state.streams.utf8) return send(painted, Cut::after_a_character, span);
    // The room takes a whole piece; should a byte that is no GBK ever make it larger, the
    // rest goes as a part of its own.
    char converted[kConvertedCapacity];
    for (bool first = true; !painted.empty(); first = false) {
        const Converted part = to_utf8(painted, converted);
        const Sent sent = send(part.utf8, Cut::after_a_character, span);
        if (sent.error != 0 || (sent.refused && first)) return sent;
        if (sent.refused) continue;  // nothing of this part was shown yet
        span.starts_at_row_start =
            ends_at_row_start(part.utf8, span.starts_at_row_start, state.cursor.rows);
        painted.remove_prefix(part.taken);
    }
    return {0, false};
}

// Writes the few bytes first and what then paints every row from the cursor down (standing
// where first leaves it) as one sequence; the cursor's row and those below are painted after.
void send_painting_below(std::string_view first, const Cursor& cursor)
{
    char bytes[kPieceCapacity];
    std::memcpy(bytes, first.data(), first.size());
    const std::size_t below =
        paint_below(cursor, state.height, std::span<char>(bytes).subspan(first.size()));
    Cursor after = cursor;
    after.row_unpainted = after.below_unpainted = false;
    (void)send_sequence({bytes, first.size() + below}, after);
    state.cursor = after;
}

// Paints what the cursor's row (or the rows from it down) still wants, where it can be painted
// now; the rest waits for the next character.
void paint_now()
{
    char bytes[kLongestCharacterOfSpaces];
    Cursor after = state.cursor;
    const std::size_t length = paint_row_now(after, bytes);
    if (length > 0) (void)send_sequence({bytes, length}, after);
    state.cursor = after;
}

// ---- Signals, acted on where the cursor is known ----

// Before a stop the terminal gets its own colours back; once continued in front, the panel is
// taken up again at the start of the cursor's row (the shell wrote last), and the screen since
// the prompt is shown again where the program waits for an answer; in the background nothing
// is painted.
void resume()
{
    read_size();
    state.cursor.column = state.cursor.column_on_row = 0;
    state.cursor.row_unpainted = true;
    state.cursor.row_has_text = false;
    if (in_background()) {
        state.away = true;
        return;
    }
    state.away = false;
    hold();
    state.cursor.painting = state.streams.colours;
    send_painting_below(view(resuming_sequence(state.cursor)), state.cursor);
    state.repaint_due = state.waiting_for_input;
}

// Stops as the default action would, once the terminal has taken every byte that leaves the
// panel, however long that takes; goes on from here once continued, unless an ending signal
// came meanwhile: that one is acted on first.
void stop_now(int signal_number)
{
    if (!state.away) {
        Cursor after = state.cursor;
        after.painting = false;
        (void)send_sequence(view(leaving_for_a_stop(state.cursor)), after);
        state.cursor = after;
    }
    drop_typed_ahead(signal_number);
    release();
    state.away = true;
    // A stop asked for again while the terminal took the leaving bytes (Ctrl-Z pressed twice
    // at a slow terminal) is this one.
    (void)take_recorded_stop();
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
    if (state.cursor.painting) (void)send_sequence(kColoursOn, state.cursor);
}

// While the program waits for an answer, the screen since the prompt is drawn again in place
// for the new width, from the row the prompt starts on: every row from there down painted,
// and no second prompt however many resizes come. (The rows above it are the terminal's to
// wrap again as it does.)
void redraw_in_place(int old_width)
{
    const int rows_up = rows_above_cursor(transcript_text(state.transcript), old_width,
                                          state.cursor.width, state.streams.rewrap);
    Cursor start = state.cursor;
    start.column = start.column_on_row = 0;
    start.row_has_text = false;
    send_painting_below(view(redrawing_sequence(rows_up)), start);
    state.repaint_due = true;
}

void change_width()
{
    const int old_width = state.cursor.width;
    read_size();
    const int width = state.cursor.width;
    if (width == old_width) return;
    if (state.waiting_for_input && state.cursor.painting) {
        redraw_in_place(old_width);
        return;
    }
    // The cursor's row is painted to its new end (and where the rows below were painted once,
    // those too), at once unless the cursor may stand on the row's last character, which an
    // erase there would take away: then after the next character.
    const bool waited = state.cursor.column_on_row >= (width < old_width ? width : old_width);
    if (width > 0 && state.cursor.column_on_row > width) state.cursor.column_on_row = width;
    if (state.cursor.rows == RowPaint::once_below)
        state.cursor.below_unpainted = true;
    else
        state.cursor.row_unpainted = true;
    if (!waited) paint_now();
}

// Acts on every signal recorded; called only where the terminal's cursor is known.
void act_on_signals()
{
    for (;;) {
        if (const int ending = recorded_ending_signal(); ending != 0)
            end_now(ending, {},
                    leaving_for_good(state.cursor.painting, at_row_start(state.cursor)));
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

// How much of a text show wrote, and the error.
struct Shown {
    int error;
    std::size_t taken;
};

// Paints and writes the text piece by piece, acting on what was recorded between pieces. The
// screen since the prompt (a repaint) is given up once a stop asks for it to be shown again.
Shown show(std::string_view text, bool repaint)
{
    std::size_t taken = 0;
    while (taken < text.size()) {
        act_on_signals();
        if (repaint && state.repaint_due) break;
        char painted[kPieceCapacity];
        Cursor after = state.cursor;
        const Painted piece = paint_piece(after, cut(text, taken, text.size()), painted);
        const Sent sent = send_piece({painted, piece.written});
        if (sent.error != 0) return {sent.error, taken};
        if (sent.refused) continue;
        state.cursor = after;
        taken += piece.taken;
    }
    return {0, taken};
}

bool echoes()
{
    termios settings;
    return tcgetattr(kStdin, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

// The terminal has echoed what was read: it is kept for the screen shown again after a stop,
// and the fresh row it took the cursor to is painted at once.
void follow_echo(std::span<const char> typed)
{
    if (!state.streams.echo_followed || !echoes()) return;
    add_echo_to_transcript(state.transcript, typed, state.streams.utf8);
    cursor_after_echo(state.cursor, typed, state.streams.utf8);
    paint_now();
}

// The panel is written through a description of the terminal of the program's own, which it
// makes non-blocking without touching the shell's, at a descriptor above the standard ones
// (with one of them closed, it would otherwise take its place). Where the terminal cannot be
// opened again (it is another user's), standard output's shared description is written.
void open_own_terminal()
{
    state.fd = kStdout;
    state.description = Description::shared;
    const char* name = ttyname(kStdout);
    const int opened =
        name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (opened < 0) return;
    const int fd = opened > kStderr ? opened : fcntl(opened, F_DUPFD_CLOEXEC, kStderr + 1);
    if (fd != opened) (void)close(opened);
    if (fd < 0) return;
    if (!same_terminal(fd, kStdout)) {
        (void)close(fd);
        return;
    }
    state.fd = fd;
    state.description = Description::own;
}

}  // namespace

void open_panel(PanelStreams streams)
{
    state.streams = streams;
    state.cursor.rows = streams.rows;
    open_own_terminal();
    read_size();
    state.cursor.row_unpainted = true;
    state.on = true;
    begin_transcript(state.transcript);
    record_signals();
    if (in_background()) {
        state.away = true;
        return;
    }
    hold();
    state.cursor.painting = streams.colours;
    if (!state.cursor.painting) return;
    // Every row from the cursor down is painted, also those the terminal will echo into;
    // where every row is erased as the cursor arrives, so is the first.
    send_painting_below(kColoursOn, state.cursor);
    state.cursor.row_unpainted = streams.rows == RowPaint::every_row;
}

bool panel_on() { return state.on; }

int write_to_panel(std::string_view bytes)
{
    const Shown shown = show(bytes, false);
    add_output_to_transcript(state.transcript, cut(bytes, 0, shown.taken));
    return shown.error;
}

InputChunk read_at_panel(std::span<char> buffer)
{
    state.waiting_for_input = true;
    Read read = {};
    for (;;) {
        act_on_signals();
        if (state.repaint_due) {
            state.repaint_due = false;
            drop_half_typed_answer();
            (void)show(transcript_text(state.transcript), true);
            continue;
        }
        // From the background a read of the terminal is refused at once, which stops the
        // program; waiting for it first would wait for nothing.
        const bool at_once = state.streams.stdin_terminal && in_background();
        read = read_until(kStdin, buffer, kAnySignal, at_once);
        if (!read.signalled) break;
    }
    state.waiting_for_input = false;
    follow_echo(buffer.first(read.chunk.count));
    return read.chunk;
}

void panel_begin_prompt(std::size_t after) { expect_prompt(state.transcript, after); }

void panel_input_done()
{
    state.reading_done = true;
    if (!state.away) hold();
}

// A stop recorded from here on, also during the last bytes, is taken by its default action
// once the terminal is given back: the program stops in the shell's colours.
void close_panel()
{
    if (!state.on) return;
    act_on_signals();
    if (!state.away) {
        Cursor after = state.cursor;
        after.painting = false;
        after.column_on_row = 0;
        after.row_has_text = false;
        (void)send_sequence(
            view(leaving_for_good(state.cursor.painting, at_row_start(state.cursor))), after);
    }
    release();
    state.on = false;
    stop_recording_signals();
    if (state.description == Description::own) (void)close(state.fd);
}

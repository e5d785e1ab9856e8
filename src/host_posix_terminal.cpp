#include "host_posix_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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

// The room for what the terminal is sent for painted bytes, in one conversion: a painted byte
// becomes at most three (a GBK character of two bytes three, 0x80 the euro sign's three, a
// line feed two, CR LF), and the conversion wants room for its longest character at every step.
constexpr std::size_t sent_capacity(std::size_t painted)
{
    return 3 * painted + kLongestConvertedCharacter;
}

// The painted bytes of one piece, and of the longest sequence of the program's own (the rows
// below painted with spaces).
constexpr std::size_t kPieceCapacity = std::size_t{16} * 1024;
constexpr std::size_t kLongestSequence = std::size_t{16} * 1024;

// The most bytes that a unit the program writes whole is sent as: a sequence of its own, or
// a painted character.
constexpr std::size_t kLongestUnit = sent_capacity(kLongestSequence);
static_assert(sent_capacity(kLongestCharacterOfSpaces) <= kLongestUnit);

// The bytes from `from` on, `count` of them or the rest, which lie within bytes. It is
// string_view's substr without the check of from: where the compiler cannot see that from
// lies within, that check's exception would bring the C++ library into the program, which
// otherwise needs the C library alone.
std::string_view part(std::string_view bytes, std::size_t from,
                      std::size_t count = std::string_view::npos)
{
    const std::size_t left = bytes.size() - from;
    return {bytes.data() + from, count < left ? count : left};
}

// Where the program's panel is: not open; shown, the program in front of its terminal; or
// away, the program stopped or in the background, where nothing of its own is written.
enum class Panel { closed, shown, away };

// Modes of the terminal's settings: bits of its local flags and of its output flags.
struct Modes {
    tcflag_t local;
    tcflag_t output;
};

// What the program changed in the terminal's settings while it holds it: the modes it set and
// those it cleared, none that were so already, so that exactly these are given back.
struct Held {
    Modes added;
    Modes removed;
};

// What the screen shows of the transcript from the prompt on: all of it; nothing, where a stop
// or a resize asks for it to be shown again; or, while it is, as much as has been shown.
enum class SincePrompt { shown, to_show_again, showing_again };

struct TerminalState {
    PanelStreams streams;
    Panel panel;
    int fd;                   // the terminal's description that the program writes to
    Description description;  // the program's own, or standard output's, shared
    Held held;                // what the program changed in the terminal's settings
    bool waiting_for_input;   // the program waits for an answer to the prompt
    bool reading_done;        // the program reads nothing more
    SincePrompt since_prompt; // what the screen shows of the transcript ...
    std::size_t shown_again;  // ... and, while it is shown again, how much of it
    Cursor cursor;            // where the terminal's cursor is once all written is shown
    int height;               // the terminal's rows, or 0 when unknown
    Transcript transcript;    // what the screen shows from the prompt on
};

constinit TerminalState state = {};

// Where the program stands with its terminal: in front; in the background, where the
// terminal may refuse its reads and writes; or elsewhere, where the terminal is not its
// controlling one, and no key typed there reaches it as a signal.
enum class Standing { in_front, in_background, elsewhere };

Standing standing()
{
    const pid_t group = tcgetpgrp(kStdout);
    if (group < 0) return Standing::elsewhere;
    return group == getpgrp() ? Standing::in_front : Standing::in_background;
}

// The terminal's columns and rows, 0 where they are not known.
struct Size {
    int width;
    int height;
};

Size terminal_size()
{
    winsize size = {};
    if (ioctl(kStdout, TIOCGWINSZ, &size) != 0) return {0, 0};
    return {size.ws_col, size.ws_row};
}

// Whether the terminal takes a write now: in the background, where it was told to (TOSTOP),
// it refuses one, and stops the program instead.
bool takes_writes()
{
    termios settings;
    return standing() != Standing::in_background ||
           (tcgetattr(kStdout, &settings) == 0 && (settings.c_lflag & TOSTOP) == 0);
}

void read_size()
{
    const Size size = terminal_size();
    state.cursor.width = size.width;
    state.height = size.height;
}

// The panel shown, painted where the terminal takes colours; or away, painting nothing.
void show_panel()
{
    state.panel = Panel::shown;
    state.cursor.painting = state.streams.colours;
}

void send_panel_away()
{
    state.panel = Panel::away;
    state.cursor.painting = false;
}

// ---- The terminal's settings, held while in front and given back ----

bool changes_any(const Held& changes)
{
    return (changes.added.local | changes.added.output | changes.removed.local |
            changes.removed.output) != 0;
}

void make_changes(termios& settings, const Held& changes)
{
    settings.c_lflag = (settings.c_lflag | changes.added.local) & ~changes.removed.local;
    settings.c_oflag = (settings.c_oflag | changes.added.output) & ~changes.removed.output;
}

void undo_changes(termios& settings, const Held& changes)
{
    settings.c_lflag = (settings.c_lflag & ~changes.added.local) | changes.removed.local;
    settings.c_oflag = (settings.c_oflag & ~changes.added.output) | changes.removed.output;
}

// The program set NOFLSH, so that a key's signal drops no output.
bool holds_no_flush() { return (state.held.added.local & NOFLSH) != 0; }

// The program holds the driver's output processing off, and writes each line feed as CR LF.
bool own_line_ends() { return (state.held.removed.output & OPOST) != 0; }

// Every change the program made still stands in the settings: nobody has set them since.
bool changes_stand(const termios& settings)
{
    termios as_held = settings;
    make_changes(as_held, state.held);
    return as_held.c_lflag == settings.c_lflag && as_held.c_oflag == settings.c_oflag;
}

// The shell gave the terminal its own settings while the program was stopped.
bool settings_taken_back()
{
    termios settings;
    return changes_any(state.held) && tcgetattr(kStdout, &settings) == 0 &&
           !changes_stand(settings);
}

// Holds the terminal while the program is in front of it: the keys that stop or end it no
// longer make the terminal drop what it has queued, which may end inside a character (NOFLSH).
// Once the program reads nothing more, nothing typed is echoed among its output, where it
// would land inside a character or a sequence (ECHO, ECHONL); and where the output modes are
// every terminal's default, OPOST|ONLCR, the driver's output processing is turned off and the
// program writes each line feed as CR LF itself: the driver hands every line on in two writes
// of its own, its text and its CR LF, which at a pseudo-terminal costs more than all else. Other
// output modes, a user's own NOFLSH or -echo, and a terminal that is not the program's
// controlling one are left as they are.
void hold()
{
    termios settings;
    if (standing() != Standing::in_front || tcgetattr(kStdout, &settings) != 0) return;
    Held more = {};
    more.added.local = NOFLSH & ~settings.c_lflag;
    if (state.reading_done) {
        more.removed.local = (ECHO | ECHONL) & settings.c_lflag;
        more.removed.output = settings.c_oflag == (OPOST | ONLCR) ? OPOST : 0;
    }
    if (!changes_any(more)) return;
    make_changes(settings, more);
    if (tcsetattr(kStdout, TCSANOW, &settings) != 0) return;
    state.held.added.local |= more.added.local;
    state.held.added.output |= more.added.output;
    state.held.removed.local |= more.removed.local;
    state.held.removed.output |= more.removed.output;
}

// Gives the terminal's settings back as they were, at every stop and every end, after the
// last bytes: NOFLSH stays until they are queued, so that no key's flush drops them. Every byte
// is written in the form the settings in force want (CR LF while OPOST is held off), and none
// after this until the terminal is held again; the driver processes bytes as they are
// written, so that OPOST given back, without a wait for the output, changes none of those
// queued. In the background they are given back too where nobody has set them since: a shell
// took the terminal before the program stopped (the other processes of its job stopped first)
// and keeps no settings of its own (dash). Where someone has, they are the shell's or another
// job's now, and are left alone.
void release()
{
    termios settings;
    if (changes_any(state.held) && tcgetattr(kStdout, &settings) == 0 &&
        (standing() != Standing::in_background || changes_stand(settings))) {
        undo_changes(settings, state.held);
        hold_back_ttou();
        (void)tcsetattr(kStdout, TCSANOW, &settings);
        let_in_ttou();
    }
    state.held = {};
}

// Input typed ahead goes where the terminal would have thrown it without NOFLSH, so that no
// typed line reaches the shell as a command.
void drop_typed_ahead(int signal_number)
{
    const bool from_a_key =
        signal_number == SIGINT || signal_number == SIGQUIT || signal_number == SIGTSTP;
    if (from_a_key && holds_no_flush()) (void)tcflush(kStdout, TCIFLUSH);
}

// An answer typed without its Enter goes where the screen since the prompt is shown again,
// as its echo does: what is read is what the screen shows. A whole line waiting (typed or
// pasted ahead) is kept: a terminal that takes lines counts only whole ones as readable.
void drop_half_typed_answer()
{
    int readable = 0;  // bytes of whole lines: the only ones a terminal that takes lines counts
    if (holds_no_flush() && state.streams.echo_followed &&
        ioctl(kStdout, FIONREAD, &readable) == 0 && readable == 0)
        (void)tcflush(kStdout, TCIFLUSH);
}

// ---- What the terminal is sent ----

// The bytes each with its line feed as CR LF, into out (of twice their size).
std::string_view with_cr_lf(std::string_view bytes, std::span<char> out)
{
    std::size_t length = 0;
    for (const char c : bytes) {
        if (c == '\n') out[length++] = '\r';
        out[length++] = c;
    }
    return {out.data(), length};
}

// The bytes the terminal is sent for painted bytes, into out (of sent_capacity for them):
// converted to UTF-8 where it expects it, and each line feed as CR LF while the program makes
// them itself. Every byte written to the terminal takes this form first.
std::string_view sent_form(std::string_view painted, std::span<char> out)
{
    const LineEnds ends = own_line_ends() ? LineEnds::cr_lf : LineEnds::as_they_are;
    if (state.streams.utf8) return to_utf8(painted, out, ends).utf8;
    return ends == LineEnds::cr_lf ? with_cr_lf(painted, out) : painted;
}

// How many bytes a painted character (or a few) is sent as.
std::size_t sent_size(std::string_view painted)
{
    char sent[sent_capacity(kLongestCharacterOfSpaces)];
    return sent_form(painted, sent).size();
}

// ---- The end ----

// The cursor once the bytes that leave the panel are shown: at the start of a fresh row, in
// the terminal's own colours.
Cursor cursor_after_leaving(const Cursor& cursor)
{
    Cursor after = cursor;
    after.painting = false;
    after.column = after.column_on_row = 0;
    after.row_has_text = false;
    return after;
}

Sequence leaving_bytes(const Cursor& cursor)
{
    return leaving_for_good(cursor.painting, at_row_start(cursor));
}

// Gives the terminal the rest of what was started (as sent) and the bytes that leave the panel,
// within the patience, in one write: where the terminal does not take the rest of a character
// in time, no reset follows it, and a flush (a key's, once the settings are given back) drops
// them together. Output the user stopped (Ctrl-S) is started again for them: TCOON alone only
// undoes a TCOOFF, which is why both are made. Where the terminal takes nothing even so
// (nobody reads it), they are lost.
void give_last_bytes(std::string_view unfinished, const Sequence& leaving)
{
    if (standing() != Standing::in_background) {
        (void)tcflow(kStdout, TCOOFF);
        (void)tcflow(kStdout, TCOON);
    }
    char last[kLongestUnit + sent_capacity(sizeof leaving.bytes)];
    const std::size_t length = unfinished.size() < kLongestUnit ? unfinished.size() : kLongestUnit;
    if (length > 0) std::memcpy(last, unfinished.data(), length);
    const std::string_view leaving_sent =
        sent_form(view(leaving), std::span<char>(last).subspan(length));
    (void)write_until(state.fd, state.description, {last, length + leaving_sent.size()},
                      {0, now_ms() + kEndingPatienceMs});
}

// Ends the program by the signal: the terminal is given the rest of the unit the write was cut
// in (as sent), after which its cursor stands at after, where it takes writes (in the
// background too), and the bytes that leave the panel unless it is away; and then, whether or
// not they went, its settings back.
[[noreturn]] void end_now(int signal_number, std::string_view unfinished, const Cursor& after)
{
    drop_typed_ahead(signal_number);
    if (state.panel == Panel::shown)
        give_last_bytes(unfinished, leaving_bytes(after));
    else if (!unfinished.empty() && takes_writes())
        give_last_bytes(unfinished, {});
    release();
    end_by(signal_number);
}

// ---- Writing ----

// What cut a write short of its end, if anything did.
enum class Cut { none, by_failure, by_ending, by_stop };

struct Sent {
    std::size_t count;
    int error;
    Cut cut;
};

// Writes the bytes until all are taken, a write fails, or a signal that ends or stops the
// program is recorded. It acts on none: its caller does, where it knows the cursor.
Sent send(std::string_view bytes)
{
    const Written written = write_until(state.fd, state.description, bytes,
                                        until_signalled(kEndingSignal | kStopSignal));
    if (written.error != 0) return {written.count, written.error, Cut::by_failure};
    if (written.count == bytes.size()) return {written.count, 0, Cut::none};
    return {written.count, 0, recorded_ending_signal() != 0 ? Cut::by_ending : Cut::by_stop};
}

// Writes a unit that is not to be cut (a character, a sequence of the program's own): a stop
// waits for its end, where it is acted on. Where the terminal refuses the rest (from the
// background), a stop ends the write, as an ending signal and an error do.
Sent send_whole(std::string_view bytes)
{
    std::size_t done = 0;
    for (;;) {
        const Sent sent = send(part(bytes, done));
        done += sent.count;
        if (sent.cut != Cut::by_stop || !takes_writes()) return {done, sent.error, sent.cut};
        put_off_recorded_stop();
    }
}

// Writes a few bytes of the program's own (at most kLongestSequence), after which the cursor
// is where after says; an ending signal that comes meanwhile ends the program after them.
void send_sequence(std::string_view bytes, const Cursor& after)
{
    char sent_bytes[kLongestUnit];
    const std::string_view sent = sent_form(bytes, sent_bytes);
    const Sent outcome = send_whole(sent);
    if (outcome.cut == Cut::by_ending)
        end_now(recorded_ending_signal(), part(sent, outcome.count), after);
    state.cursor = after;
}

// How much of a text was shown, and the error that stopped it.
struct Shown {
    std::size_t taken;
    int error;
};

// A signal cut the piece painted of text from the cursor after count of the bytes it is sent
// as: the rest of the character it cut is written, and the cursor is then known. An ending
// signal ends the program there; where the terminal refuses the rest (from the background),
// the character is painted again, whole, once the program is in front.
Shown finish_cut_piece(std::string_view text, std::string_view bytes, std::size_t count)
{
    const PieceCut cut = cut_piece(state.cursor, text, count, sent_size);
    PiecePoint shown = cut.before;
    if (cut.after.sent > count) {
        const std::string_view rest = part(bytes, count, cut.after.sent - count);
        const Sent sent = send_whole(rest);
        if (sent.cut == Cut::by_ending)
            end_now(recorded_ending_signal(), part(rest, sent.count), cut.after.cursor);
        if (sent.cut == Cut::none) shown = cut.after;
        if (sent.cut == Cut::by_failure) {
            state.cursor = shown.cursor;
            return {shown.taken, sent.error};
        }
    }
    state.cursor = shown.cursor;
    return {shown.taken, 0};
}

// Paints the next piece of the text from the cursor and writes it as the terminal is sent it.
Shown show_piece(std::string_view text)
{
    char painted[kPieceCapacity];
    Cursor after = state.cursor;
    const Painted piece = paint_piece(after, text, painted);
    char sent_bytes[sent_capacity(kPieceCapacity)];
    const std::string_view bytes = sent_form({painted, piece.written}, sent_bytes);
    const Sent sent = send(bytes);
    if (sent.cut == Cut::none) {
        state.cursor = after;
        return {piece.taken, 0};
    }
    if (sent.cut == Cut::by_failure) {
        // What went before the failure is on the screen: the cursor is where it ends.
        const PieceCut cut =
            cut_piece(state.cursor, part(text, 0, piece.taken), sent.count, sent_size);
        state.cursor = cut.before.cursor;
        return {cut.before.taken, sent.error};
    }
    return finish_cut_piece(part(text, 0, piece.taken), bytes, sent.count);
}

// Writes the few bytes first and what then paints every row from the cursor down (standing
// where first leaves it) as one sequence; the cursor's row and those below are painted after.
void send_painting_below(std::string_view first, const Cursor& cursor)
{
    char bytes[kLongestSequence];
    std::memcpy(bytes, first.data(), first.size());
    const std::size_t below =
        paint_below(cursor, state.height, std::span<char>(bytes).subspan(first.size()));
    Cursor after = cursor;
    after.row_unpainted = after.below_unpainted = false;
    send_sequence({bytes, first.size() + below}, after);
}

// Paints what the cursor's row (or the rows from it down) still wants, where it can be painted
// now; the rest waits for the next character.
void paint_now()
{
    char bytes[kLongestCharacterOfSpaces];
    Cursor after = state.cursor;
    const std::size_t length = paint_row_now(after, bytes);
    if (length > 0) send_sequence({bytes, length}, after);
    state.cursor = after;
}

// ---- Signals, acted on where the cursor is known ----

// Once continued in front, the panel is taken up again at the start of the cursor's row (the
// shell wrote last), and the screen since the prompt is shown again where the program waits
// for an answer; in the background nothing is painted.
void resume()
{
    read_size();
    state.cursor.column = state.cursor.column_on_row = 0;
    state.cursor.row_unpainted = true;
    state.cursor.row_has_text = false;
    if (standing() == Standing::in_background) {
        release();  // held still where SIGSTOP stopped it, and the shell keeps no settings
        send_panel_away();
        return;
    }
    hold();
    show_panel();
    send_painting_below(view(resuming_sequence(state.cursor)), state.cursor);
    if (state.waiting_for_input) state.since_prompt = SincePrompt::to_show_again;
}

// Gives the terminal its own colours back where the panel is shown, the cursor then at the
// start of a fresh row.
void leave_panel()
{
    if (state.panel == Panel::shown)
        send_sequence(view(leaving_bytes(state.cursor)), cursor_after_leaving(state.cursor));
}

// Stops as the default action would, once the terminal has its own colours back, with the
// cursor at the start of a fresh row (the kernel has taken those bytes, however long that
// takes); goes on from here once continued, unless an ending signal came meanwhile: that one
// is acted on first.
void stop_now(int signal_number)
{
    leave_panel();
    drop_typed_ahead(signal_number);
    release();
    send_panel_away();
    // A stop asked for again while the terminal took the leaving bytes (Ctrl-Z pressed twice
    // at a slow terminal) is this one.
    (void)take_recorded_stop();
    stop_by(signal_number);
    if (recorded_ending_signal() == 0) resume();
}

// SIGCONT without a stop of the program's own: SIGSTOP, which no program sees, came first.
// Where the shell took the terminal meanwhile (it gave it its own settings, or put the program
// in the background), it is taken up again as after any stop; otherwise the colours are put
// on again, as something else may have reset them.
void continue_alone()
{
    if (state.panel == Panel::away || standing() == Standing::in_background ||
        settings_taken_back()) {
        resume();
        return;
    }
    if (state.cursor.painting) send_sequence(kColoursOn, state.cursor);
}

// What the screen shows of the transcript from the prompt's first row to the cursor: nothing
// where it is yet to be shown again, part of it while it is, else all of it.
std::string_view transcript_shown()
{
    const std::string_view text = transcript_text(state.transcript);
    switch (state.since_prompt) {
    case SincePrompt::to_show_again: return {};
    case SincePrompt::showing_again: return part(text, 0, state.shown_again);
    case SincePrompt::shown: break;
    }
    return text;
}

// While the program waits for an answer, the screen since the prompt is drawn again in place
// for the new width, from the row the prompt starts on: every row from there down painted,
// and no second prompt however many resizes come. (The rows above it are the terminal's to
// wrap again as it does.)
void redraw_in_place(int old_width)
{
    const int rows_up = rows_above_cursor(transcript_shown(), old_width, state.cursor.width,
                                          state.streams.rewrap);
    Cursor start = state.cursor;
    start.column = start.column_on_row = 0;
    start.row_has_text = false;
    send_painting_below(view(redrawing_sequence(rows_up)), start);
    state.since_prompt = SincePrompt::to_show_again;
}

void change_width()
{
    const int old_width = state.cursor.width;
    const Size size = terminal_size();
    state.height = size.height;
    if (size.width == old_width) return;
    if (state.waiting_for_input && state.cursor.painting) {
        state.cursor.width = size.width;
        redraw_in_place(old_width);
        return;
    }
    if (cursor_resized(state.cursor, size.width)) paint_now();
}

// Acts on every signal recorded; called only where the terminal's cursor is known: between
// pieces and in the wait for input.
void act_on_signals()
{
    for (;;) {
        if (const int ending = recorded_ending_signal(); ending != 0)
            end_now(ending, {}, state.cursor);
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

// Paints and writes the text piece by piece, acting on what was recorded between pieces. The
// screen since the prompt (a repaint) is given up once a stop asks for it to be shown again.
Shown show(std::string_view text, bool repaint)
{
    std::size_t taken = 0;
    while (taken < text.size()) {
        act_on_signals();
        if (repaint && state.since_prompt == SincePrompt::to_show_again) break;
        const Shown piece = show_piece(part(text, taken));
        taken += piece.taken;
        if (piece.error != 0) return {taken, piece.error};
        if (repaint) state.shown_again = taken;
    }
    return {taken, 0};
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
    begin_transcript(state.transcript);
    record_signals();
    if (standing() == Standing::in_background) {
        send_panel_away();
        return;
    }
    hold();
    show_panel();
    if (!state.cursor.painting) return;
    // Every row from the cursor down is painted, also those the terminal will echo into;
    // where every row is erased as the cursor arrives, so is the first.
    send_painting_below(kColoursOn, state.cursor);
    state.cursor.row_unpainted = streams.rows == RowPaint::every_row;
}

bool panel_on() { return state.panel != Panel::closed; }

int write_to_panel(std::string_view bytes)
{
    const Shown shown = show(bytes, false);
    // Once the program reads nothing more, no screen since a prompt is shown again.
    if (!state.reading_done)
        add_output_to_transcript(state.transcript, part(bytes, 0, shown.taken));
    return shown.error;
}

InputChunk read_at_panel(std::span<char> buffer)
{
    state.waiting_for_input = true;
    Read read = {};
    for (;;) {
        act_on_signals();
        if (state.since_prompt == SincePrompt::to_show_again) {
            drop_half_typed_answer();
            state.since_prompt = SincePrompt::showing_again;
            state.shown_again = 0;
            (void)show(transcript_text(state.transcript), true);
            // Shown, unless a stop during it asks for it to be shown again from its start.
            if (state.since_prompt == SincePrompt::showing_again)
                state.since_prompt = SincePrompt::shown;
            continue;
        }
        // From the background a read of the terminal is refused at once, which stops the
        // program; waiting for it first would wait for nothing.
        const bool at_once =
            state.streams.stdin_terminal && standing() == Standing::in_background;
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
    if (state.panel == Panel::shown) hold();
}

// A stop recorded from here on, also during the last bytes, is taken by its default action
// once the terminal is given back: the program stops in the shell's colours.
void close_panel()
{
    if (state.panel == Panel::closed) return;
    act_on_signals();
    leave_panel();
    release();
    state.panel = Panel::closed;
    stop_recording_signals();
    if (state.description == Description::own) (void)close(state.fd);
}

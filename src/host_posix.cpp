// The POSIX host: read(2) and write(2) on the standard descriptors, waiting in ppoll(2)
// where a descriptor is not ready; UTF-8 by iconv for a terminal that expects it; and a
// terminal shown as the program's panel. While the panel is on, a signal is only recorded
// where it arrives and acted on where the program stands between two characters: the
// terminal gets its own colours back before the program stops or ends, and the panel and the
// prompt the program waits on when it is continued in the foreground.
#include "host.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "gbk.h"
#include "terminal.h"

namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// How long a terminal that takes nothing is given for the rest of a character and for the
// colours' reset before the program stops or ends without them.
constexpr int kPatienceMs = 100;

// What the host found at the start, and the panel while it is on.
struct HostState {
    bool stdin_terminal;
    bool stdout_utf8;        // standard output is a terminal that expects UTF-8
    bool stderr_utf8;        // the same for standard error
    bool panel_on;           // standard output is a terminal shown as the program's panel
    bool colours_shown;      // the terminal shows the program's colours now
    bool waiting_for_input;  // the program waits for an answer to the prompt
    int terminal;            // the panel's terminal: a description of its own, non-blocking
    Panel panel;
    iconv_t to_utf8;  // GBK to UTF-8, open when a stream expects UTF-8
    TerminalFacts stdout_facts;
    std::string_view prompt;  // what the answers that are waited for answer
    sigset_t handled;         // the signals recorded while the panel is on
};

constinit HostState host = {};

// Set by the one handler, which does nothing else; cleared where the program acts on them.
volatile sig_atomic_t ending_signal;    // a signal that ends the program
volatile sig_atomic_t stopping_signal;  // Ctrl-Z, or a read or a write from the background
volatile sig_atomic_t continued;        // SIGCONT: the program was stopped and goes on
volatile sig_atomic_t resized;          // SIGWINCH: the terminal has another width

void record_signal(int signal_number)
{
    if (signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU)
        stopping_signal = signal_number;
    else if (signal_number == SIGCONT)
        continued = 1;
    else if (signal_number == SIGWINCH)
        resized = 1;
    else
        ending_signal = signal_number;
}

bool signal_came() { return ending_signal != 0 || stopping_signal != 0 || continued || resized; }

// ---- Waiting ----

enum class Wait { ready, signalled, failed };

// Waits until fd is ready for events, as long as it takes. A recorded signal ends the wait,
// also one that came just before it: the handled signals are blocked from the look at the
// flags until ppoll lets them in, atomically, while it waits.
Wait wait_for(int fd, short events, short* found = nullptr)
{
    sigset_t outside;
    (void)sigprocmask(SIG_BLOCK, &host.handled, &outside);
    Wait result = Wait::signalled;
    int error = 0;
    if (!signal_came()) {
        pollfd ready = {fd, events, 0};
        const int count = ppoll(&ready, 1, nullptr, &outside);
        error = errno;
        result = count > 0 ? Wait::ready : error == EINTR ? Wait::signalled : Wait::failed;
        if (found != nullptr) *found = ready.revents;
    }
    (void)sigprocmask(SIG_SETMASK, &outside, nullptr);
    errno = error;
    return result;
}

long now_ms()
{
    timespec now = {};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// ---- Writing ----

// Converts whole GBK characters to UTF-8 into out, which has room for one and a half times
// their bytes; a byte that is not GBK passes unchanged.
std::string_view to_utf8(std::string_view gbk, std::span<char> out)
{
    char* in = const_cast<char*>(gbk.data());
    std::size_t in_left = gbk.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(host.to_utf8, &in, &in_left, &next, &out_left) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG || out_left == 0) break;
        *next++ = *in++;
        --in_left;
        --out_left;
    }
    return {out.data(), static_cast<std::size_t>(next - out.data())};
}

// Writes to the panel's terminal for at most the patience, heedless of signals: the rest of
// a character, the colours' reset, the panel put back. Returns how many bytes went.
std::size_t write_within_patience(std::string_view bytes)
{
    const long deadline = now_ms() + kPatienceMs;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(host.terminal, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        const long left = deadline - now_ms();
        if (written == 0 || (errno != EAGAIN && errno != EINTR) || left <= 0) break;
        pollfd ready = {host.terminal, POLLOUT, 0};
        (void)poll(&ready, 1, static_cast<int>(left));
    }
    return done;
}

// ---- Acting on signals ----

bool in_foreground() { return tcgetpgrp(kStdout) == getpgrp(); }

void read_width()
{
    winsize size = {};
    host.panel.width = ioctl(kStdout, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void set_action(int signal_number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = host.handled;
    // No SA_RESTART: a signal ends the system call it came in, so that it is acted on now.
    (void)sigaction(signal_number, &action, nullptr);
}

// The colours given back, but only between two characters: a reset in the middle of one
// would show as garbage.
void give_colours_back(bool at_clean_point)
{
    if (host.colours_shown && at_clean_point) (void)write_within_patience(kColoursGivenBack);
    host.colours_shown = false;
    host.panel.painting = false;
}

// The panel's bytes for text, converted where the terminal expects UTF-8.
std::string_view panel_bytes(std::string_view text, std::span<char> painted,
                             std::span<char> converted)
{
    const std::string_view bytes = {painted.data(), paint_panel(host.panel, text, painted).written};
    return host.stdout_utf8 ? to_utf8(bytes, converted) : bytes;
}

// After a stop: in the foreground the panel's colours are put on again, and a prompt that is
// waited on is shown again on a fresh row, as a shell redraws its line, since the terminal
// threw the half-typed answer away and the shell wrote last. In the background nothing is
// painted.
void resume()
{
    if (!in_foreground()) return;
    host.colours_shown = true;
    host.panel.painting = true;
    if (!host.waiting_for_input) {
        (void)write_within_patience(kColoursPutBack);
        return;
    }
    host.panel.column = host.panel.column_on_row = 0;
    host.panel.row_unpainted = true;
    char painted[256];
    char converted[384];
    const std::string_view prompt = panel_bytes(host.prompt, painted, converted);
    // One write, so that the colours and the prompt go as one as far as the terminal takes.
    char shown[16 + sizeof converted];
    std::memcpy(shown, kColoursOn.data(), kColoursOn.size());
    shown[kColoursOn.size()] = '\r';
    std::memcpy(shown + kColoursOn.size() + 1, prompt.data(), prompt.size());
    (void)write_within_patience({shown, kColoursOn.size() + 1 + prompt.size()});
}

[[noreturn]] void end_by(int signal_number, bool at_clean_point)
{
    give_colours_back(at_clean_point);
    set_action(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    (void)sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    (void)std::raise(signal_number);
    std::_Exit(128 + signal_number);  // the default action ends the process before this
}

// Stops as the default action would, and goes on from here once continued.
void stop_by(int signal_number)
{
    give_colours_back(true);
    set_action(signal_number, SIG_DFL);
    (void)std::raise(signal_number);
    set_action(signal_number, record_signal);
    continued = 0;
    resume();
}

// Acts on every signal recorded, where the terminal stands between two characters.
void act_on_signals()
{
    if (resized != 0) {
        resized = 0;
        const int old_width = host.panel.width;
        read_width();
        // The row the cursor is on is painted to its new end; at the old row's last column
        // the cursor may stand on a character, which an erase there would take away.
        if (host.panel.painting && host.panel.column_on_row < old_width)
            (void)write_within_patience(kEraseToEndOfRow);
    }
    if (ending_signal != 0) end_by(ending_signal, true);
    while (stopping_signal != 0) {
        const int signal_number = stopping_signal;
        stopping_signal = 0;
        stop_by(signal_number);
    }
    if (continued != 0) {
        continued = 0;
        resume();
    }
}

// Writes all of the bytes, waiting in ppoll where the descriptor takes none now: a parent
// may have left standard output non-blocking (its flags are shared with that parent, so they
// are not changed), and the panel's own description of the terminal is. On the panel's
// terminal a signal is acted on once the bytes written so far end a character or a
// sequence: the rest of one started is written first. Where the terminal takes none of it
// within the patience, a signal that ends the program ends it there, with no reset, and a
// stop waits until the terminal takes the rest.
int write_all(int fd, std::string_view bytes)
{
    const bool panel = host.panel_on && fd == host.terminal;
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (panel && signal_came()) {
            const std::size_t clean = clean_end(bytes, done, host.stdout_utf8);
            done += write_within_patience(bytes.substr(done, clean - done));
            if (done == clean)
                act_on_signals();
            else if (ending_signal != 0)
                end_by(ending_signal, false);
            continue;
        }
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written == 0) {
            return kWriteMadeNoProgressError;  // trying again would spin for ever
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (wait_for(fd, POLLOUT) == Wait::failed) return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Writes to a descriptor as the stream shows text, in pieces of whole characters.
int write_shown(int fd, std::string_view bytes, bool utf8)
{
    if (!utf8) return write_all(fd, bytes);
    char converted[24 * 1024];
    while (!bytes.empty()) {
        const std::size_t piece = whole_gbk_prefix(bytes, sizeof converted * 2 / 3);
        if (const int error = write_all(fd, to_utf8(bytes.substr(0, piece), converted)); error != 0)
            return error;
        bytes.remove_prefix(piece);
    }
    return 0;
}

int write_output_once(std::string_view bytes)
{
    if (!host.panel_on) return write_shown(kStdout, bytes, host.stdout_utf8);
    char painted[16 * 1024];
    char converted[24 * 1024];
    while (!bytes.empty()) {
        const Painted piece = paint_panel(host.panel, bytes, painted);
        const std::string_view shown = {painted, piece.written};
        const int error =
            write_all(host.terminal, host.stdout_utf8 ? to_utf8(shown, converted) : shown);
        if (error != 0) return error;
        bytes.remove_prefix(piece.taken);
    }
    return 0;
}

// ---- Reading ----

// A terminal without canonical input and with MIN 0 gives 0 bytes while nobody has typed:
// that is no end of the input.
bool reads_nothing_while_idle()
{
    termios settings;
    return tcgetattr(kStdin, &settings) == 0 && (settings.c_lflag & ICANON) == 0 &&
           settings.c_cc[VMIN] == 0;
}

bool echoes()
{
    termios settings;
    return tcgetattr(kStdin, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

// Waits for input on such a terminal; false when it hung up instead.
bool wait_for_typing()
{
    short found = 0;
    const Wait wait = wait_for(kStdin, POLLIN, &found);
    return wait == Wait::signalled ||
           (wait == Wait::ready && (found & (POLLHUP | POLLERR | POLLNVAL)) == 0);
}

// While the panel is on, the wait for input is one that a signal ends. A read from the
// terminal in the background is made at once: it stops the program, as job control has it.
InputChunk read_when_ready(std::span<char> buffer)
{
    for (;;) {
        if (host.panel_on) {
            act_on_signals();
            if (!host.stdin_terminal || in_foreground()) {
                const Wait wait = wait_for(kStdin, POLLIN);
                if (wait == Wait::signalled) continue;
                if (wait == Wait::failed) return {0, errno};
            }
        }
        const ssize_t count = read(kStdin, buffer.data(), buffer.size());
        if (count > 0) return {static_cast<std::size_t>(count), 0};
        if (count == 0) {
            if (reads_nothing_while_idle() && wait_for_typing()) continue;
            return {0, 0};
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (wait_for(kStdin, POLLIN) == Wait::failed) return {0, errno};
        } else if (errno != EINTR) {
            return {0, errno};
        }
    }
}

// The terminal's echo of an answer moves its cursor; a fresh row is painted at once, so that
// the next answer is typed on the panel too.
void follow_echo(std::span<const char> typed)
{
    if (!host.panel_on || !host.stdin_terminal || !echoes()) return;
    panel_after_echo(host.panel, typed);
    if (host.panel.row_unpainted && host.panel.painting) {
        host.panel.row_unpainted = false;
        (void)write_all(host.terminal, kEraseToEndOfRow);
    }
}

// ---- Start and end ----

// The signals whose default action ends the process and that come from outside: the faults
// of the program's own instructions (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT) cannot be acted on later, and SIGPIPE keeps its default, which ends a run whose
// reader has gone at once.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

bool ignored_at_start(int signal_number)
{
    struct sigaction before = {};
    return sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
}

// A signal the program was started with ignored (a hang-up under nohup, say) stays ignored.
void install_signal_handlers()
{
    int all[std::size(kEndingSignals) + 5 + 64];
    std::size_t count = 0;
    for (int signal_number : kEndingSignals) all[count++] = signal_number;
    for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH})
        all[count++] = signal_number;
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX && count < std::size(all);
         ++signal_number)
        all[count++] = signal_number;
    sigemptyset(&host.handled);
    for (std::size_t i = 0; i < count; ++i)
        if (!ignored_at_start(all[i])) (void)sigaddset(&host.handled, all[i]);
    for (std::size_t i = 0; i < count; ++i)
        if (sigismember(&host.handled, all[i]) == 1) set_action(all[i], record_signal);
}

// The handlers' defaults back, and a signal that came on the way out ends the process now.
void uninstall_signal_handlers()
{
    const int pending = ending_signal;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (sigismember(&host.handled, signal_number) == 1) set_action(signal_number, SIG_DFL);
    sigemptyset(&host.handled);
    if (pending != 0) (void)std::raise(pending);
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

void look_at_the_streams()
{
    host.stdin_terminal = isatty(kStdin) != 0;
    const bool stdout_terminal = isatty(kStdout) != 0;
    const bool stderr_terminal = isatty(kStderr) != 0;
    if (!stdout_terminal && !stderr_terminal) return;
    const char* locale = std::setlocale(LC_CTYPE, "");
    TerminalFacts facts = {stdout_terminal,
                           locale,
                           locale != nullptr ? nl_langinfo(CODESET) : nullptr,
                           std::getenv("LC_ALL"),
                           std::getenv("LC_CTYPE"),
                           std::getenv("LANG"),
                           std::getenv("TERM"),
                           std::getenv("NO_COLOR")};
    host.stdout_facts = facts;
    const bool stdout_utf8 = terminal_speaks_utf8(facts);
    facts.is_terminal = stderr_terminal;
    const bool stderr_utf8 = terminal_speaks_utf8(facts);
    if (!stdout_utf8 && !stderr_utf8) return;
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (reinterpret_cast<std::intptr_t>(converter) == -1) return;  // iconv_open's failure
    host.to_utf8 = converter;
    host.stdout_utf8 = stdout_utf8;
    host.stderr_utf8 = stderr_utf8;
}

// ---- The entry points ----

InputChunk read_input(std::span<char> buffer)
{
    host.waiting_for_input = true;
    const InputChunk chunk = read_when_ready(buffer);
    host.waiting_for_input = false;
    follow_echo(buffer.first(chunk.count));
    return chunk;
}

void give_back_input(std::size_t count)
{
    // Only a file can take them back; for a pipe or a terminal the seek fails and changes
    // nothing.
    (void)lseek(kStdin, -static_cast<off_t>(count), SEEK_CUR);
}

int write_output(std::string_view bytes, std::size_t times)
{
    for (std::size_t i = 0; i < times; ++i)
        if (const int error = write_output_once(bytes); error != 0) return error;
    return 0;
}

void write_error(std::string_view text, int error)
{
    char line[512];
    std::size_t length = 0;
    for (std::string_view part : {text, error != 0 ? std::string_view(std::strerror(error)) : ""}) {
        const std::size_t size = std::min(part.size(), sizeof line - 1 - length);
        std::memcpy(line + length, part.data(), size);
        length += size;
    }
    line[length++] = '\n';
    (void)write_shown(kStderr, {line, length}, host.stderr_utf8);
}

// A program started in the background paints nothing until it is brought to the foreground.
void start_colours()
{
    if (!terminal_takes_colours(host.stdout_facts)) return;
    host.terminal = open_own_terminal();
    read_width();
    host.panel.row_unpainted = true;
    host.panel_on = true;
    install_signal_handlers();
    if (!in_foreground()) return;
    host.colours_shown = true;
    host.panel.painting = true;
    (void)write_all(host.terminal, kColoursOn);
}

void note_prompt(std::string_view prompt) { host.prompt = prompt; }

// At the end the terminal gets its own colours back, with the cursor at the start of a
// fresh row, where the shell's prompt is to begin. A stop on the way puts the colours on
// again, so the reset is written until it is the last word.
void stop_colours()
{
    if (!host.panel_on) return;
    act_on_signals();
    while (host.colours_shown) {
        host.colours_shown = false;
        host.panel.painting = false;
        const bool mid_row = host.panel.column_on_row != 0;
        (void)write_all(host.terminal, kColoursGivenBack);
        if (mid_row) (void)write_all(host.terminal, "\n");
    }
    host.panel_on = false;
    uninstall_signal_handlers();
}

constexpr Host kPosixHost = {
    .read_input = read_input,
    .give_back_input = give_back_input,
    .write_output = write_output,
    .write_error = write_error,
    .start_colours = start_colours,
    .note_prompt = note_prompt,
    .stop_colours = stop_colours,
};

}  // namespace

const Host& open_host()
{
    look_at_the_streams();
    return kPosixHost;
}

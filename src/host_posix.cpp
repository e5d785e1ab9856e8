// The POSIX host: read(2) and write(2) on the standard descriptors, waiting with poll(2)
// where a descriptor is non-blocking; UTF-8 by iconv for a terminal that expects it; and the
// terminal drawn as the program's panel and given its own colours back at every end,
// Ctrl-Z and signals included.
#include "host.h"

#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gbk.h"
#include "terminal.h"

namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// What the host found at the start and the terminal's panel.
struct HostState {
    bool stdin_terminal;
    bool stdout_utf8;  // standard output is a terminal that expects UTF-8
    bool stderr_utf8;  // the same for standard error
    bool panel_on;     // standard output is a terminal shown in the program's colours
    Panel panel;
    iconv_t to_utf8;  // GBK to UTF-8, open when a stream expects UTF-8
    TerminalFacts stdout_facts;
};

constinit HostState host = {};

// Shared with the signal handlers, which may run between any two instructions.
volatile sig_atomic_t colours_shown;
volatile sig_atomic_t ending_signal;

// Waits until the descriptor is ready for the events. Returns what poll found there, or 0
// when poll itself failed.
short wait_until_ready(int fd, short events)
{
    pollfd ready = {fd, events, 0};
    while (poll(&ready, 1, -1) < 0)
        if (errno != EINTR) return 0;
    return ready.revents;
}

int write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0) {
            return kWriteMadeNoProgressError;  // trying again would spin for ever
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A parent may have left the descriptor non-blocking; its flags are shared with
            // that parent, so wait for room instead of changing them.
            if (wait_until_ready(fd, POLLOUT) == 0) return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Converts GBK to UTF-8 piece by piece; a byte that is not GBK passes unchanged.
int write_utf8(int fd, std::string_view bytes)
{
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char converted[16 * 1024];
    while (in_left > 0) {
        char* out = converted;
        std::size_t out_left = sizeof converted;
        const std::size_t result = iconv(host.to_utf8, &in, &in_left, &out, &out_left);
        const bool stuck = result == static_cast<std::size_t>(-1) && errno != E2BIG;
        int error = write_all(fd, {converted, static_cast<std::size_t>(out - converted)});
        if (error == 0 && stuck) {
            error = write_all(fd, {in, 1});
            ++in;
            --in_left;
        }
        if (error != 0) return error;
    }
    return 0;
}

int write_shown(int fd, std::string_view bytes, bool utf8)
{
    return utf8 ? write_utf8(fd, bytes) : write_all(fd, bytes);
}

// A terminal without canonical input and with MIN 0 gives 0 bytes while nobody has typed:
// that is no end of the input.
bool reads_nothing_while_idle()
{
    termios settings;
    return tcgetattr(kStdin, &settings) == 0 && (settings.c_lflag & ICANON) == 0 &&
           settings.c_cc[VMIN] == 0;
}

// Waits for input on such a terminal; false when it hung up instead.
bool wait_for_typing()
{
    const short found = wait_until_ready(kStdin, POLLIN);
    return found != 0 && (found & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

// Writes to the terminal from a signal handler, but only when it takes the bytes at once;
// returns whether it did. A handler must never block on a terminal whose output is stopped
// (Ctrl-S) or that nobody reads: a signal meant to end the program would then not end it.
bool write_if_ready(std::string_view bytes)
{
    pollfd ready = {kStdout, POLLOUT, 0};
    if (poll(&ready, 1, 100) != 1 || (ready.revents & POLLOUT) == 0) return false;
    const ssize_t written = write(kStdout, bytes.data(), bytes.size());
    (void)written;
    return true;
}

// When the terminal takes nothing now, a child process waits until it does and gives it its
// colours back then, before whatever the shell writes next (a terminal's writers take turns
// whole), while the program itself ends at once.
void restore_when_the_terminal_takes_output()
{
    if (fork() != 0) return;
    const ssize_t written = write(kStdout, kColoursGivenBack.data(), kColoursGivenBack.size());
    _exit(written < 0 ? 1 : 0);
}

// Should the restore block all the same (room for only part of it), the alarm ends the
// program a second later by the signal that was meant to end it.
void end_by_pending_signal(int) { (void)std::raise(static_cast<int>(ending_signal)); }

// Gives the terminal its colours back, then ends the process as the signal would have: the
// handler was installed with SA_RESETHAND, so the default action is back.
void end_by_signal(int signal_number)
{
    if (colours_shown != 0) {
        ending_signal = signal_number;
        struct sigaction on_alarm = {};
        on_alarm.sa_handler = end_by_pending_signal;
        (void)sigaction(SIGALRM, &on_alarm, nullptr);
        alarm(1);
        if (!write_if_ready(kColoursGivenBack)) restore_when_the_terminal_takes_output();
    }
    (void)std::raise(signal_number);
}

void install_stop_handler(int signal_number);

// Ctrl-Z (or a read or write from the background): gives the terminal its colours back,
// stops as the default action would, and on being continued in the foreground puts the
// colours on again before anything else is written. All of it happens here, with calls that
// are safe in a handler, wherever the program was; in the middle of a write to the terminal
// its sequences land wherever that write stopped, inside a character too.
void stop_by_signal(int signal_number)
{
    const int saved_errno = errno;
    if (colours_shown != 0) (void)write_if_ready(kColoursGivenBack);
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    (void)sigaction(signal_number, &default_action, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    kill(getpid(), signal_number);  // the process stops here until it is continued
    install_stop_handler(signal_number);
    if (colours_shown != 0 && tcgetpgrp(kStdout) == getpgrp())
        (void)write_if_ready(kColoursPutBack);
    errno = saved_errno;
}

// A signal the program was started with ignored (a hang-up under nohup, say) stays ignored.
void install_handler(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction before = {};
    sigaction(signal_number, nullptr, &before);
    if (before.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

void install_stop_handler(int signal_number)
{
    install_handler(signal_number, stop_by_signal, SA_RESTART);
}

void install_signal_handlers()
{
    for (int signal_number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT})
        install_handler(signal_number, end_by_signal, static_cast<int>(SA_RESETHAND | SA_NODEFER));
    for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU}) install_stop_handler(signal_number);
}

int write_output_once(std::string_view bytes)
{
    if (!host.panel_on) return write_shown(kStdout, bytes, host.stdout_utf8);
    char panel_bytes[16 * 1024];
    while (!bytes.empty()) {
        const Painted painted = paint_panel(host.panel, bytes, panel_bytes);
        const int error = write_shown(kStdout, {panel_bytes, painted.written}, host.stdout_utf8);
        if (error != 0) return error;
        bytes.remove_prefix(painted.taken);
    }
    return 0;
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

InputChunk read_input(std::span<char> buffer)
{
    for (;;) {
        const ssize_t count = read(kStdin, buffer.data(), buffer.size());
        if (count > 0) return {static_cast<std::size_t>(count), 0};
        if (count == 0) {
            if (reads_nothing_while_idle() && wait_for_typing()) continue;
            return {0, 0};
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (wait_until_ready(kStdin, POLLIN) == 0) return {0, errno};
        } else if (errno != EINTR) {
            return {0, errno};
        }
    }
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

void write_error(std::string_view line) { (void)write_shown(kStderr, line, host.stderr_utf8); }

void start_colours()
{
    if (!terminal_takes_colours(host.stdout_facts)) return;
    install_signal_handlers();
    host.panel = {.column = 0, .row_unpainted = true};
    host.panel_on = true;
    colours_shown = 1;
    (void)write_all(kStdout, kColoursOn);
}

void note_input()
{
    if (host.panel_on && host.stdin_terminal) panel_after_input(host.panel);
}

void stop_colours()
{
    if (colours_shown == 0) return;
    colours_shown = 0;
    host.panel_on = false;
    (void)write_all(kStdout, kColoursGivenBack);
}

std::string_view error_text(int error) { return std::strerror(error); }

constexpr Host kPosixHost = {
    .read_input = read_input,
    .give_back_input = give_back_input,
    .write_output = write_output,
    .write_error = write_error,
    .start_colours = start_colours,
    .note_input = note_input,
    .stop_colours = stop_colours,
    .error_text = error_text,
};

}  // namespace

const Host& open_host()
{
    look_at_the_streams();
    return kPosixHost;
}

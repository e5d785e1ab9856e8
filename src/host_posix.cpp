// The POSIX host: the standard descriptors read and written as they are, waiting where one is
// not ready (host_posix_streams.cpp); UTF-8 for a terminal that expects it
// (host_posix_utf8.cpp); and standard output's terminal held as the program's, shown as its
// panel where it takes colours, by one write loop that acts on the signals its handler
// records (host_posix_terminal.cpp, host_posix_signals.cpp).
#include "host.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "host_posix_streams.h"
#include "host_posix_terminal.h"
#include "host_posix_utf8.h"
#include "terminal.h"

namespace {

// What the host found at the start.
struct HostState {
    bool stdin_terminal;
    bool same_terminal;  // standard input and output are one terminal
    bool stdout_utf8;  // standard output is a terminal that expects UTF-8
    bool stderr_utf8;  // the same for standard error
    TerminalFacts stdout_facts;
};

constinit HostState host = {};

void look_at_the_streams()
{
    host.stdin_terminal = isatty(kStdin) != 0;
    const bool stdout_terminal = isatty(kStdout) != 0;
    const bool stderr_terminal = isatty(kStderr) != 0;
    if (!stdout_terminal) grow_output_pipe(kStdout);
    host.same_terminal = host.stdin_terminal && stdout_terminal && same_terminal(kStdin, kStdout);
    if (!stdout_terminal && !stderr_terminal) return;
    const char* locale = std::setlocale(LC_CTYPE, "");
    TerminalFacts facts = {.is_terminal = stdout_terminal,
                           .locale = locale,
                           .codeset = locale != nullptr ? nl_langinfo(CODESET) : nullptr,
                           .lc_all = std::getenv("LC_ALL"),
                           .lc_ctype = std::getenv("LC_CTYPE"),
                           .lang = std::getenv("LANG"),
                           .term = std::getenv("TERM"),
                           .no_color = std::getenv("NO_COLOR"),
                           .sty = std::getenv("STY"),
                           .tmux = std::getenv("TMUX"),
                           .xterm_version = std::getenv("XTERM_VERSION"),
                           .vte_version = std::getenv("VTE_VERSION"),
                           .konsole_version = std::getenv("KONSOLE_VERSION"),
                           .kitty_window_id = std::getenv("KITTY_WINDOW_ID"),
                           .alacritty_window_id = std::getenv("ALACRITTY_WINDOW_ID"),
                           .mlterm = std::getenv("MLTERM")};
    host.stdout_facts = facts;
    const bool stdout_utf8 = terminal_speaks_utf8(facts);
    facts.is_terminal = stderr_terminal;
    const bool stderr_utf8 = terminal_speaks_utf8(facts);
    if ((!stdout_utf8 && !stderr_utf8) || !open_utf8_conversion()) return;
    host.stdout_utf8 = stdout_utf8;
    host.stderr_utf8 = stderr_utf8;
}

// Writes the GBK bytes as the stream shows text: converted to UTF-8 in pieces of whole
// characters where utf8 is set, unchanged otherwise.
int write_shown(int fd, std::string_view bytes, bool utf8)
{
    if (!utf8) return write_all(fd, bytes);
    char converted[24 * 1024];
    while (!bytes.empty()) {
        const Converted piece = to_utf8(bytes, converted, LineEnds::as_they_are);
        if (const int error = write_all(fd, piece.utf8); error != 0) return error;
        bytes.remove_prefix(piece.taken);
    }
    return 0;
}

// ---- The entry points ----

InputChunk read_input(std::span<char> buffer)
{
    if (panel_on()) return read_at_panel(buffer);
    return read_until(kStdin, buffer, 0, true).chunk;
}

void give_back_input(std::size_t count)
{
    // Only a file can take them back; for a pipe or a terminal the seek fails and changes
    // nothing.
    (void)lseek(kStdin, -static_cast<off_t>(count), SEEK_CUR);
}

int write_output(std::string_view bytes, std::size_t times)
{
    for (std::size_t i = 0; i < times; ++i) {
        const int error = panel_on() ? write_to_panel(bytes)
                                     : write_shown(kStdout, bytes, host.stdout_utf8);
        if (error != 0) return error;
    }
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

// `2>&1`: both descriptors lead to one file, pipe or socket, where the bytes of the two run
// on into each other. A terminal is left out: the panel starts an error line on a row of its
// own.
bool error_joins_output()
{
    struct stat output = {};
    struct stat error = {};
    if (fstat(kStdout, &output) != 0 || fstat(kStderr, &error) != 0) return false;
    const bool stream =
        S_ISREG(output.st_mode) || S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode);
    return stream && output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

void take_display()
{
    if (!host.stdout_facts.is_terminal) return;
    open_panel({host.stdin_terminal, host.same_terminal, host.stdout_utf8,
                terminal_takes_colours(host.stdout_facts),
                terminal_row_paint(host.stdout_facts),
                terminal_rewrap(host.stdout_facts)});
}

void input_done()
{
    if (panel_on()) panel_input_done();
}

void begin_prompt(std::size_t after) { panel_begin_prompt(after); }

void give_display_back() { close_panel(); }

constexpr Host kPosixHost = {
    .read_input = read_input,
    .give_back_input = give_back_input,
    .write_output = write_output,
    .write_error = write_error,
    .error_joins_output = error_joins_output,
    .take_display = take_display,
    .input_done = input_done,
    .begin_prompt = begin_prompt,
    .give_display_back = give_display_back,
};

}  // namespace

const Host& open_host()
{
    look_at_the_streams();
    return kPosixHost;
}

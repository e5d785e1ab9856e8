#include "console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "roster.h"

namespace {

constexpr long kInputCapacity = 64 * 1024;
// Large enough that the report hands the system chunks of a few hundred KiB, small enough
// that a short run touches only a few pages of it.
constexpr long kOutputCapacity = 256 * 1024;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// ECMA-48 SGR: black foreground on bright white background, and back to the defaults.
constexpr char kColoursOn[] = "\033[30;107m";
constexpr char kColoursOff[] = "\033[0m";

long read_standard_input(char* buffer, long capacity);
bool write_standard_output(const char* bytes, long length);

struct InputState {
    char bytes[kInputCapacity];
    long next;
    long end;
    bool ended;
    InputSource source = read_standard_input;
};

struct OutputState {
    char bytes[kOutputCapacity];
    OutputSink sink = write_standard_output;
};

struct TerminalState {
    bool colours_on;   // standard output is a terminal that was given our colours
    bool stdout_utf8;  // standard output is a terminal that expects UTF-8
    bool stderr_utf8;  // the same for standard error
};

InputState input;
OutputState output;
TerminalState terminal;

long output_used() { return static_cast<long>(output_room.next - output.bytes); }

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Writes all bytes to the descriptor unchanged; false when the system refused them.
bool write_all(int fd, const char* bytes, long length);

// Writes to a descriptor directly, for the error paths and signal handlers.
void write_raw(int fd, const char* bytes, long length) { (void)write_all(fd, bytes, length); }

// Writes to standard output or error as the stream shows text: converted on a console or a
// UTF-8 terminal, unchanged elsewhere.
bool write_stream(int fd, const char* bytes, long length);

bool write_standard_output(const char* bytes, long length)
{
    return write_stream(kStdout, bytes, length);
}

// Ends the run after standard output failed: nothing more is written there.
[[noreturn]] void fail_output(int error)
{
    if (terminal.colours_on) write_raw(kStdout, kColoursOff, sizeof kColoursOff - 1);
    write_error_line(kWriteFailed, std::strerror(error));
    std::_Exit(1);
}

bool refill_input()
{
    if (input.ended) return false;
    // Whoever types the next number must see the prompt first.
    flush_output();
    long count = input.source(input.bytes, kInputCapacity);
    if (count <= 0) {
        input.ended = true;
        return false;
    }
    input.next = 0;
    input.end = count;
    return true;
}

// Returns the next input byte, or -1 at the end of the input.
int next_byte()
{
    if (input.next == input.end && !refill_input()) return -1;
    return static_cast<unsigned char>(input.bytes[input.next++]);
}

// A text is never split between two writes (reserve_output flushes first when it does not
// fit), so every write ends on a character boundary, which the converting sinks rely on.
void put_bytes(const char* bytes, long length)
{
    if (length > kOutputCapacity) {
        flush_output();
        if (!output.sink(bytes, length)) fail_output(errno);
        return;
    }
    std::memcpy(reserve_output(static_cast<int>(length)), bytes, static_cast<size_t>(length));
}

}  // namespace

// The host's own interfaces: the Windows console and CRT, or POSIX with iconv.
#ifdef _WIN32
#include <io.h>
#include <windows.h>

namespace {

// Returns the console behind the descriptor, which takes wide characters, or null when the
// descriptor is redirected to a file or a pipe.
HANDLE console_of(int fd)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode;
    return GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// Returns the length of the longest prefix of at most limit bytes made of whole GBK characters.
long whole_gbk_prefix(const char* bytes, long length, long limit)
{
    long end = 0;
    while (end < length) {
        long step = static_cast<unsigned char>(bytes[end]) >= 0x81 && end + 1 < length ? 2 : 1;
        if (end + step > limit) break;
        end += step;
    }
    return end;
}

// The console shows wide characters right whatever its code page is set to.
bool write_console(HANDLE console, const char* bytes, long length)
{
    constexpr long kPiece = 4096;
    wchar_t wide[kPiece];
    while (length > 0) {
        long piece = whole_gbk_prefix(bytes, length, kPiece);
        int count = MultiByteToWideChar(936, 0, bytes, static_cast<int>(piece), wide, kPiece);
        DWORD written;
        bool failed = count > 0 &&
                      !WriteConsoleW(console, wide, static_cast<DWORD>(count), &written, nullptr);
        if (failed) {
            errno = EIO;
            return false;
        }
        bytes += piece;
        length -= piece;
    }
    return true;
}

bool write_all(int fd, const char* bytes, long length)
{
    while (length > 0) {
        int written = _write(fd, bytes, static_cast<unsigned>(length));
        if (written < 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

bool write_stream(int fd, const char* bytes, long length)
{
    HANDLE console = console_of(fd);
    return console != nullptr ? write_console(console, bytes, length)
                              : write_all(fd, bytes, length);
}

long read_standard_input(char* buffer, long capacity)
{
    return _read(0, buffer, static_cast<unsigned>(capacity));
}

void detect_terminals() {}

// In text mode the bytes read are not the bytes of the file (CR LF becomes LF), so a seek
// back would miss; read-ahead input stays consumed, as from a pipe.
void unread_input(long) {}

void start_colours() { std::system(kColourCommand); }

}  // namespace

#else  // POSIX
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

namespace {

iconv_t gbk_to_utf8 = reinterpret_cast<iconv_t>(-1);

bool write_all(int fd, const char* bytes, long length)
{
    while (length > 0) {
        ssize_t written = write(fd, bytes, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

// Converts GBK to UTF-8 piece by piece; a byte that is not GBK passes unchanged.
bool write_utf8(int fd, const char* bytes, long length)
{
    char* in = const_cast<char*>(bytes);
    size_t in_left = static_cast<size_t>(length);
    char converted[16 * 1024];
    while (in_left > 0) {
        char* out = converted;
        size_t out_left = sizeof converted;
        size_t result = iconv(gbk_to_utf8, &in, &in_left, &out, &out_left);
        bool stuck = result == static_cast<size_t>(-1) && errno != E2BIG;
        if (!write_all(fd, converted, out - converted)) return false;
        if (stuck) {
            if (!write_all(fd, in, 1)) return false;
            ++in;
            --in_left;
        }
    }
    return true;
}

bool write_stream(int fd, const char* bytes, long length)
{
    bool utf8 = fd == kStdout ? terminal.stdout_utf8 : terminal.stderr_utf8;
    return utf8 ? write_utf8(fd, bytes, length) : write_all(fd, bytes, length);
}

long read_standard_input(char* buffer, long capacity)
{
    for (;;) {
        ssize_t count = read(0, buffer, static_cast<size_t>(capacity));
        if (count >= 0 || errno != EINTR) return count;
    }
}

void unread_input(long count) { (void)lseek(0, -count, SEEK_CUR); }

// A terminal speaks UTF-8 when the user's locale says so; everything else gets GBK.
void detect_terminals()
{
    if (!isatty(kStdout) && !isatty(kStderr)) return;
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) return;
    gbk_to_utf8 = iconv_open("UTF-8", "GBK");
    if (gbk_to_utf8 == reinterpret_cast<iconv_t>(-1)) return;
    terminal.stdout_utf8 = isatty(kStdout) != 0;
    terminal.stderr_utf8 = isatty(kStderr) != 0;
}

// Colours by the common convention: not on a dumb terminal, not when NO_COLOR is set.
bool colours_allowed()
{
    const char* term = std::getenv("TERM");
    const char* no_color = std::getenv("NO_COLOR");
    return !(term != nullptr && std::strcmp(term, "dumb") == 0) &&
           (no_color == nullptr || no_color[0] == '\0');
}

// Gives the terminal its colours back, then ends the process as the signal would have.
void restore_and_reraise(int signal_number)
{
    write_raw(kStdout, kColoursOff, sizeof kColoursOff - 1);
    std::raise(signal_number);
}

// A signal the program was started with ignored (a hang-up under nohup, say) stays ignored.
void restore_colours_on_signals()
{
    struct sigaction action = {};
    action.sa_handler = restore_and_reraise;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    const int signals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};
    for (int signal_number : signals) {
        struct sigaction before = {};
        sigaction(signal_number, nullptr, &before);
        if (before.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
    }
}

// There is no colour command here, so no shell is started; a terminal gets SGR sequences.
void start_colours()
{
    if (output.sink != write_standard_output || !isatty(kStdout) || !colours_allowed()) return;
    restore_colours_on_signals();
    terminal.colours_on = true;
    put_bytes(kColoursOn, sizeof kColoursOn - 1);
}

}  // namespace

#endif

OutputRoom output_room = {output.bytes, output.bytes + kOutputCapacity};

void console_open() { detect_terminals(); }

void console_use(InputSource source, OutputSink sink)
{
    input.source = source;
    input.next = input.end = 0;
    input.ended = false;
    output.sink = sink;
    output_room.next = output.bytes;
    terminal = TerminalState{};
}

void request_console_colours() { start_colours(); }

Token read_token()
{
    int c = next_byte();
    while (c != -1 && is_blank(c)) c = next_byte();
    if (c == -1) return {TokenKind::end, 0};

    bool negative = c == '-';
    if (c == '+' || c == '-') c = next_byte();
    // Leading zeros of any length are fine; past the limit the magnitude only has to stay
    // too large, so it stops growing.
    constexpr unsigned long long kLimit = 2147483648ULL;
    unsigned long long magnitude = 0;
    bool has_digit = false;
    bool all_digits = true;
    for (; c != -1 && !is_blank(c); c = next_byte()) {
        if (c < '0' || c > '9') {
            all_digits = false;
        } else {
            has_digit = true;
            if (magnitude <= kLimit) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        }
    }
    if (!has_digit || !all_digits || magnitude > kLimit - (negative ? 0 : 1))
        return {TokenKind::bad, 0};
    long long value =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return {TokenKind::number, static_cast<int>(value)};
}

void write_line(const char* text)
{
    write_text(text);
    put_bytes("\n", 1);
}

void write_text(const char* text) { put_bytes(text, static_cast<long>(std::strlen(text))); }

char* reserve_output_after_flush(int length)
{
    flush_output();
    char* room = output_room.next;
    output_room.next += length;
    return room;
}

void flush_output()
{
    if (output_used() == 0) return;
    if (!output.sink(output.bytes, output_used())) fail_output(errno);
    output_room.next = output.bytes;
}

void console_close()
{
    // Input read ahead but never used goes back where it came from, so that whoever reads
    // the same file after the program finds it; a pipe or a terminal cannot take it back.
    if (input.source == read_standard_input && input.end > input.next)
        unread_input(input.end - input.next);
    input.next = input.end;
    if (terminal.colours_on) {
        put_bytes(kColoursOff, sizeof kColoursOff - 1);
        terminal.colours_on = false;
    }
    flush_output();
}

void write_error_line(const char* text, const char* detail)
{
    char line[512];
    long length = 0;
    const char* const parts[] = {kErrorPrefix, text, detail};
    for (const char* part : parts) {
        long part_length = static_cast<long>(std::strlen(part));
        if (part_length > static_cast<long>(sizeof line) - 1 - length)
            part_length = static_cast<long>(sizeof line) - 1 - length;
        std::memcpy(line + length, part, static_cast<size_t>(part_length));
        length += part_length;
    }
    line[length++] = '\n';
    (void)write_stream(kStderr, line, length);
}

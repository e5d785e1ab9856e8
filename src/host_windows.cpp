// The Windows host: the standard handles read and written with ReadFile, WriteFile and
// WriteConsoleW, around the C runtime and its text mode, so that the bytes read are the bytes
// sent and the system is handed large writes. Line feeds become CR LF here, as in every
// Windows text file; a console is written wide characters, which it shows right whatever its
// code page.
#include "host.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "gbk.h"
#include "output.h"
#include "texts.h"

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr char kCtrlZ = 0x1a;

// Room for a whole output buffer with a CR before each of its line feeds (a schedule block
// has 9 in 94 bytes), so that a full buffer goes to the system in one write.
constexpr std::size_t kStagingCapacity = kOutputCapacity + kOutputCapacity / 8;

// What the host found at the start, whether a console's Ctrl-Z has ended the input, and the
// bytes of the write being made.
struct HostState {
    HANDLE input;
    HANDLE output;
    HANDLE error;
    bool input_console;
    bool input_file;
    bool output_console;
    bool error_console;
    bool input_ended;
    char staged[kStagingCapacity];
};

constinit HostState host = {};

bool is_console(HANDLE handle)
{
    DWORD mode;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

int last_error()
{
    const DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : static_cast<int>(ERROR_GEN_FAILURE);
}

int write_file(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD piece = bytes.size() < (1u << 30) ? static_cast<DWORD>(bytes.size()) : 1u << 30;
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) {
            // A pipe whose reader has closed its end: the reader has gone. (A named pipe's
            // says ERROR_PIPE_NOT_CONNECTED, and so does wine for a POSIX pipe's.)
            const DWORD error = GetLastError();
            if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
                error == ERROR_PIPE_NOT_CONNECTED)
                return kOutputReaderGoneError;
            return last_error();
        }
        if (written == 0) return kWriteMadeNoProgressError;
        bytes.remove_prefix(written);
    }
    return 0;
}

int write_wide(HANDLE console, const wchar_t* wide, DWORD length)
{
    while (length > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, wide, length, &written, nullptr)) return last_error();
        if (written == 0) return kWriteMadeNoProgressError;
        wide += written;
        length -= written;
    }
    return 0;
}

// Without code page 936 on the system the bytes are shown as they are: unreadable, perhaps,
// but not lost.
int write_console(HANDLE console, std::string_view bytes)
{
    constexpr std::size_t kPiece = 4096;
    wchar_t wide[kPiece];
    while (!bytes.empty()) {
        const std::size_t piece = whole_gbk_prefix(bytes, kPiece);
        const int count = MultiByteToWideChar(kGbkCodePage, 0, bytes.data(),
                                              static_cast<int>(piece), wide, kPiece);
        const int error = count > 0 ? write_wide(console, wide, static_cast<DWORD>(count))
                                    : write_file(console, bytes.substr(0, piece));
        if (error != 0) return error;
        bytes.remove_prefix(piece);
    }
    return 0;
}

// Copies as much of bytes as fits into staged, each line feed as CR LF, ending between two
// characters; drops what it took from bytes and returns the length staged.
std::size_t stage_with_crlf(std::string_view& bytes, std::span<char> staged)
{
    std::size_t length = 0;
    while (!bytes.empty()) {
        const void* line_feed = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t line = line_feed != nullptr
                                     ? static_cast<std::size_t>(
                                           static_cast<const char*>(line_feed) - bytes.data())
                                     : bytes.size();
        // A line is whole characters, since no GBK character holds the byte of a line feed;
        // only one that does not fit has to be cut with care.
        const std::size_t room = staged.size() - length;
        const std::size_t taken = line <= room ? line : whole_gbk_prefix(bytes, room);
        std::memcpy(staged.data() + length, bytes.data(), taken);
        length += taken;
        bytes.remove_prefix(taken);
        if (taken < line || bytes.empty() || staged.size() - length < 2) break;
        staged[length++] = '\r';
        staged[length++] = '\n';
        bytes.remove_prefix(1);
    }
    return length;
}

int write_staged(HANDLE handle, bool console, std::string_view staged)
{
    return console ? write_console(handle, staged) : write_file(handle, staged);
}

// The program writes LF; a Windows text file, pipe or console has CR LF, made here. Bytes
// that are staged in one piece are staged once, however many times they go out.
int write_shown(HANDLE handle, bool console, std::string_view bytes, std::size_t times)
{
    std::string_view rest = bytes;
    const std::string_view first = {host.staged, stage_with_crlf(rest, host.staged)};
    if (rest.empty()) {
        for (std::size_t i = 0; i < times; ++i)
            if (const int error = write_staged(handle, console, first); error != 0) return error;
        return 0;
    }
    for (std::size_t i = 0; i < times; ++i) {
        for (rest = bytes; !rest.empty();) {
            const std::string_view staged = {host.staged, stage_with_crlf(rest, host.staged)};
            if (const int error = write_staged(handle, console, staged); error != 0) return error;
        }
    }
    return 0;
}

// Ctrl-C (or Ctrl-Break) at the console ends the program as the system's own handler does,
// with STATUS_CONTROL_C_EXIT. The handler runs on a thread of its own while the console read
// it interrupted returns (with no bytes, or ERROR_OPERATION_ABORTED); it says so first, so
// that the read that returns is not taken for the end of the input, and no error line races
// the end.
constexpr DWORD kControlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT

HANDLE interrupted;  // an event, set once Ctrl-C has come

BOOL WINAPI on_console_interrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    SetEvent(interrupted);
    ExitProcess(kControlCExit);
}

// A console read that gave nothing came from Ctrl-C when the handler says so within a
// moment; then the program only waits for the end the handler makes.
void end_if_interrupted()
{
    constexpr DWORD kMomentMs = 500;
    if (interrupted != nullptr && WaitForSingleObject(interrupted, kMomentMs) == WAIT_OBJECT_0)
        ExitProcess(kControlCExit);
}

void look_at_the_streams()
{
    host.input = GetStdHandle(STD_INPUT_HANDLE);
    host.output = GetStdHandle(STD_OUTPUT_HANDLE);
    host.error = GetStdHandle(STD_ERROR_HANDLE);
    host.input_console = is_console(host.input);
    host.input_file = GetFileType(host.input) == FILE_TYPE_DISK;
    host.output_console = is_console(host.output);
    host.error_console = is_console(host.error);
    if (host.input_console) {
        interrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (interrupted != nullptr) SetConsoleCtrlHandler(on_console_interrupt, TRUE);
    }
}

InputChunk read_input(std::span<char> buffer)
{
    if (host.input_ended) return {0, 0};
    const DWORD wanted = buffer.size() < (1u << 30) ? static_cast<DWORD>(buffer.size()) : 1u << 30;
    DWORD count = 0;
    const BOOL read = ReadFile(host.input, buffer.data(), wanted, &count, nullptr);
    if (host.input_console && (!read || count == 0)) end_if_interrupted();
    if (!read) {
        const DWORD error = GetLastError();
        // A pipe whose writer has closed its end is the end of the input.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
        return {0, static_cast<int>(error)};
    }
    if (host.input_console) {
        // At a console, Ctrl-Z and Enter end the input, as in every Windows program.
        for (DWORD i = 0; i < count; ++i) {
            if (buffer[i] == kCtrlZ) {
                host.input_ended = true;
                return {i, 0};
            }
        }
    }
    return {count, 0};
}

void give_back_input(std::size_t count)
{
    if (!host.input_file) return;
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(count);
    SetFilePointerEx(host.input, back, nullptr, FILE_CURRENT);
}

int write_output(std::string_view bytes, std::size_t times)
{
    return write_shown(host.output, host.output_console, bytes, times);
}

// The system's description of an error as it wrote it, wide characters without its line
// end; empty where it has none.
std::wstring_view describe(int error, std::span<wchar_t> out)
{
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, static_cast<DWORD>(error), 0, out.data(),
                                  static_cast<DWORD>(out.size()), nullptr);
    while (length > 0 && (out[length - 1] == L'\n' || out[length - 1] == L'\r' ||
                          out[length - 1] == L' '))
        --length;
    return {out.data(), length};
}

// To a console the line goes as wide characters, the description as the system wrote it;
// to a file or a pipe as GBK. The description comes in the system's own language, which
// neither the ANSI code page nor GBK may hold.
void write_error(std::string_view text, int error)
{
    wchar_t description[256];
    std::wstring_view detail = error != 0 ? describe(error, description) : L"";
    if (error != 0 && detail.empty()) detail = L"unknown error";
    if (host.error_console) {
        // The line starts a row of its own, also after a prompt that the cursor stands behind.
        CONSOLE_SCREEN_BUFFER_INFO screen;
        if (GetConsoleScreenBufferInfo(host.error, &screen) && screen.dwCursorPosition.X != 0)
            (void)write_wide(host.error, L"\r\n", 2);
        wchar_t line[512];
        const int made = MultiByteToWideChar(kGbkCodePage, 0, text.data(),
                                             static_cast<int>(text.size()), line, 240);
        std::size_t length = made > 0 ? static_cast<std::size_t>(made) : 0;
        if (made <= 0) (void)write_file(host.error, text);  // no code page 936: the bytes
        for (std::wstring_view part : {detail, std::wstring_view(L"\r\n")}) {
            const std::size_t size = std::min(part.size(), std::size(line) - length);
            std::wmemcpy(line + length, part.data(), size);
            length += size;
        }
        (void)write_wide(host.error, line, static_cast<DWORD>(length));
        return;
    }
    char line[768];
    std::size_t length = std::min(text.size(), std::size_t{256});
    std::memcpy(line, text.data(), length);
    const int made = WideCharToMultiByte(kGbkCodePage, 0, detail.data(),
                                         static_cast<int>(detail.size()), line + length, 500,
                                         nullptr, nullptr);
    if (made > 0) length += static_cast<std::size_t>(made);
    line[length++] = '\n';
    (void)write_shown(host.error, false, {line, length}, 1);
}

// One file, also through handles opened apart: the same file index on the same volume. On a
// Windows before 10 it is all that tells that the two handles of 2>&1 lead to one file.
bool same_file(HANDLE one, HANDLE other)
{
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// Two handles of one file or pipe: cmd's 2>&1 duplicates the output's handle. The system
// compares the objects from Windows 10 on; before it, only a handle given twice is known.
bool same_object(HANDLE one, HANDLE other)
{
    using CompareObjects = BOOL(WINAPI*)(HANDLE, HANDLE);
    const HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    const FARPROC found =
        kernelbase != nullptr ? GetProcAddress(kernelbase, "CompareObjectHandles") : nullptr;
    if (found == nullptr) return one == other;
    return reinterpret_cast<CompareObjects>(reinterpret_cast<void*>(found))(one, other) != 0;
}

// 2>&1: standard error is the file or the pipe standard output writes to, where the bytes of
// the two run on into each other. A console is left out: write_error starts a row of its own
// there.
bool error_joins_output()
{
    const DWORD type = GetFileType(host.output);
    if ((type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) || GetFileType(host.error) != type)
        return false;
    return same_object(host.output, host.error) ||
           (type == FILE_TYPE_DISK && same_file(host.output, host.error));
}

// Only a process with a console has one to colour: without one (a service, a program started
// from a window) the command interpreter would open a console window of its own.
void take_display()
{
    if (GetConsoleWindow() != nullptr) std::system(kColourCommand);
}

// The console shows what is typed only while it is read.
void input_done() {}

// A console keeps what it shows; nothing is shown again.
void begin_prompt(std::size_t) {}

// `color F0` colours the whole console for good: like the command itself, the program leaves
// the console black on bright white when it ends.
void give_display_back() {}

constexpr Host kWindowsHost = {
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
    return kWindowsHost;
}

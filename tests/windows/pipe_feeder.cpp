// Drives paiban.exe the way cmd, PowerShell and most Windows parents do: through anonymous
// pipes made with CreatePipe. With its standard input from such a pipe, the input's end is a
// read that fails with ERROR_BROKEN_PIPE; with its standard output into one, a reader that
// goes away makes the next write fail with ERROR_NO_DATA, or a write that waits on the full
// pipe fail with ERROR_BROKEN_PIPE. All are Windows' own: neither a POSIX pipe under wine
// nor wine's `|` gives them.
//
//   pipe-feeder PAIBAN_EXE CASES_DIR WORK_DIR CASE STATUS [WAY]
//
// The exit status must be STATUS. WAY is one of:
//   fed                     (the default) CASE.in goes through a pipe that is closed after
//                           it; standard output and error, read through pipes, must be
//                           CASE.out and CASE.err with each line end CR LF.
//   fed-by-the-byte         the same, a byte at a time, each once the program has read the
//                           one before, so that every read it makes takes one byte; what is
//                           left once it has ended is not sent.
//   reader-gone             standard input is CASE.in; standard output a pipe that is closed
//                           after its first 100 bytes, as a pager that is quit.
//   reader-gone-in-a-write  the same, closed while a write of the program waits on it.
//   no-wait                 standard output a pipe in no-wait mode that nobody reads: a write
//                           takes nothing, and the run must end with the line that says so.
//   joined-file, joined-pipe
//                           fed as CASE.in is, with standard output a file in WORK_DIR or a
//                           pipe and standard error a duplicate of its handle, as cmd's 2>&1
//                           makes it; the two must come as CASE.out and then CASE.err, which
//                           starts a line of its own.
//   joined-file-twice       the same, with both the same file opened twice for appending.
// Standard error must be empty where a reader went away. What the program writes is kept up
// to a few times what is expected, and more fails.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// A path as Windows names it; a POSIX path (as CTest passes it under wine) is under Z:.
std::string native_path(std::string path)
{
    if (path.empty() || path[0] != '/') return path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path.insert(0, "Z:");
}

std::string file_bytes(const std::string& path)
{
    std::ifstream file(native_path(path), std::ios::binary);
    std::ostringstream bytes;
    if (file) bytes << file.rdbuf();
    return bytes.str();
}

std::string with_crlf(const std::string& lf)
{
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// The GBK bytes of a UTF-8 text, as Windows converts them.
std::string gbk_of(std::string_view utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
        static_cast<int>(wide.size()))));
    std::string gbk(wide.size() * 2, '\0');
    gbk.resize(static_cast<std::size_t>(WideCharToMultiByte(
        936, 0, wide.data(), static_cast<int>(wide.size()), gbk.data(),
        static_cast<int>(gbk.size()), nullptr, nullptr)));
    return gbk;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s failed: error %lu\n", what, GetLastError());
    std::exit(2);
}

HANDLE inheritable_file(const std::string& path, bool for_writing)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(native_path(path).c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ, &inherit,
                              for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) fail(path.c_str());
    return file;
}

HANDLE appending_file(const std::string& path)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(native_path(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail(path.c_str());
    return file;
}

HANDLE duplicate(HANDLE handle)
{
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        fail("DuplicateHandle");
    return copy;
}

// A pipe whose child_end the child inherits and whose other end it does not: otherwise
// the child would hold both ends, and neither end would ever be seen to close.
void make_pipe(HANDLE& read_end, HANDLE& write_end, bool child_reads)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) fail("CreatePipe");
    if (!SetHandleInformation(child_reads ? write_end : read_end, HANDLE_FLAG_INHERIT, 0))
        fail("SetHandleInformation");
}

HANDLE start(const std::string& program, HANDLE input, HANDLE output, HANDLE error)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::string command = native_path(program);
    command.insert(0, 1, '"').push_back('"');
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        fail("CreateProcess");
    CloseHandle(process.hThread);
    return process.hProcess;
}

void feed(HANDLE write_end, const std::string& input)
{
    DWORD written = 0;
    for (std::size_t done = 0; done < input.size(); done += written)
        if (!WriteFile(write_end, input.data() + done, static_cast<DWORD>(input.size() - done),
                       &written, nullptr))
            fail("feeding the program");
    CloseHandle(write_end);  // the end of the input: the program's next read breaks
}

// Feeds the input one byte a write, each once the pipe is empty again, until the program ends.
void feed_by_the_byte(HANDLE write_end, HANDLE read_end, HANDLE process, const std::string& input)
{
    for (const char byte : input) {
        DWORD written = 0;
        if (!WriteFile(write_end, &byte, 1, &written, nullptr)) fail("feeding the program");
        DWORD available = 1;
        for (int waited = 0; available > 0; ++waited) {
            if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0) {
                CloseHandle(write_end);
                return;
            }
            if (waited == 20000) fail("waiting for the program to read");
            if (!PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr))
                fail("PeekNamedPipe");
        }
    }
    CloseHandle(write_end);
}

// Waits for the program to end, a minute at most, while the file it writes (when given)
// holds no more than limit bytes; ends it otherwise. Returns its exit status.
DWORD wait_for(HANDLE process, const std::string& file = "", std::size_t limit = 0)
{
    for (int waited = 0; WaitForSingleObject(process, 10) != WAIT_OBJECT_0; waited += 10) {
        WIN32_FILE_ATTRIBUTE_DATA written = {};
        const bool too_much = !file.empty() &&
                              GetFileAttributesExA(native_path(file).c_str(),
                                                   GetFileExInfoStandard, &written) &&
                              (written.nFileSizeHigh != 0 || written.nFileSizeLow > limit);
        if (too_much || waited >= 60000) {
            TerminateProcess(process, 3);
            WaitForSingleObject(process, INFINITE);
            std::fprintf(stderr, too_much ? "the program wrote more than %zu bytes\n"
                                          : "the program did not end within a minute\n",
                         limit);
            break;
        }
    }
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    return status;
}

// What one of the program's outputs gave through a pipe, read on a thread of its own: at
// most limit bytes, after which the pipe is closed, as a reader that has had enough.
struct Collected {
    HANDLE pipe;
    std::size_t limit;
    std::string bytes;
    bool too_much;
    HANDLE thread;
};

DWORD WINAPI collect(void* into)
{
    auto& collected = *static_cast<Collected*>(into);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(collected.pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (collected.bytes.size() + got > collected.limit) {
            collected.too_much = true;
            break;
        }
        collected.bytes.append(buffer, got);
    }
    CloseHandle(collected.pipe);
    return 0;
}

void start_collecting(Collected& collected)
{
    collected.thread = CreateThread(nullptr, 0, collect, &collected, 0, nullptr);
    if (collected.thread == nullptr) fail("CreateThread");
}

bool finish_collecting(const char* what, Collected& collected)
{
    WaitForSingleObject(collected.thread, INFINITE);
    CloseHandle(collected.thread);
    if (!collected.too_much) return true;
    std::fprintf(stderr, "%s: more than %zu bytes\n", what, collected.limit);
    return false;
}

bool expect_same(const char* what, const std::string& actual, const std::string& expected)
{
    if (actual == expected) return true;
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    std::fprintf(stderr, "%s differs at offset %zu (actual %zu bytes, expected %zu)\n", what, at,
                 actual.size(), expected.size());
    return false;
}

// Reads the first 100 bytes of the program's output, and once wait_for_a_write says so
// also waits until a write of the program waits on the full pipe.
void read_a_little(HANDLE read_end, bool wait_for_a_write)
{
    char first[100];
    DWORD got = 0;
    for (DWORD total = 0; total < sizeof first; total += got)
        if (!ReadFile(read_end, first + total, sizeof first - total, &got, nullptr) || got == 0)
            fail("reading the program's output");
    // A write that waits counts its bytes as available: more than the pipe holds.
    for (int tries = 0; wait_for_a_write && tries < 2000; ++tries) {
        DWORD available = 0;
        if (!PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr)) fail("PeekNamedPipe");
        if (available >= 65536) return;
        Sleep(10);
    }
    if (wait_for_a_write) fail("waiting for a write that waits");
}

// Runs the program fed CASE.in through a pipe, with standard output a pipe or a file in
// work, and standard error a duplicate of its handle or the file opened again; returns what
// the two wrote, at most limit bytes.
std::string run_joined(const std::string& program, const std::string& work,
                       const std::string& input, const std::string& way, std::size_t limit,
                       DWORD& status, bool& kept)
{
    const std::string joined = work + ".joined";
    HANDLE input_read, input_write;
    make_pipe(input_read, input_write, true);
    HANDLE output_read = nullptr, output, error;
    if (way == "joined-pipe") {
        make_pipe(output_read, output, false);
        error = duplicate(output);
    } else if (way == "joined-file") {
        output = inheritable_file(joined, true);
        error = duplicate(output);
    } else {
        DeleteFileA(native_path(joined).c_str());
        output = appending_file(joined);
        error = appending_file(joined);
    }
    HANDLE process = start(program, input_read, output, error);
    CloseHandle(input_read);
    CloseHandle(output);
    CloseHandle(error);
    Collected both = {output_read, limit, {}, false, nullptr};
    if (output_read != nullptr) start_collecting(both);
    feed(input_write, input);
    if (output_read == nullptr) {
        status = wait_for(process, joined, limit);
        kept = file_bytes(joined).size() <= limit;
        return file_bytes(joined);
    }
    status = wait_for(process);
    kept = finish_collecting("stdout and stderr", both);
    return both.bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: pipe-feeder PAIBAN_EXE CASES_DIR WORK_DIR CASE STATUS [WAY]\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string cases = std::string(argv[2]) + "/" + argv[4];
    const std::string work = std::string(argv[3]) + "/" + argv[4];
    const DWORD expected_status = static_cast<DWORD>(std::stoul(argv[5]));
    const std::string way = argc > 6 ? argv[6] : "fed";
    CreateDirectoryA(native_path(argv[3]).c_str(), nullptr);

    const std::string input = file_bytes(cases + ".in");
    const std::string expected_out = with_crlf(file_bytes(cases + ".out"));
    std::string expected_err;
    if (way.starts_with("fed") || way.starts_with("joined-"))
        expected_err = with_crlf(file_bytes(cases + ".err"));
    if (way == "no-wait") expected_err = gbk_of("paiban: 写入标准输出失败: 写入没有任何进展\r\n");

    DWORD status = 0;
    bool same = true;
    if (way.starts_with("joined-")) {
        // The error line starts a line of its own, after output that ended inside one.
        const bool line_ended = expected_out.empty() || expected_out.back() == '\n';
        const std::string expected = expected_out + (line_ended ? "" : "\r\n") + expected_err;
        bool kept = true;
        const std::string both =
            run_joined(program, work, input, way, 4 * expected.size() + 4096, status, kept);
        same = kept && expect_same("stdout and stderr", both, expected);
    } else {
        HANDLE error_read, error_write;
        make_pipe(error_read, error_write, false);
        Collected err = {error_read, 4 * expected_err.size() + 4096, {}, false, nullptr};
        Collected out = {nullptr, 4 * expected_out.size() + 4096, {}, false, nullptr};
        HANDLE output_read, output_write;
        make_pipe(output_read, output_write, false);
        HANDLE process = nullptr;
        if (way.starts_with("fed")) {
            HANDLE input_read, input_write;
            make_pipe(input_read, input_write, true);
            process = start(program, input_read, output_write, error_write);
            out.pipe = output_read;
            start_collecting(out);
            if (way == "fed-by-the-byte") {
                // The read end is kept to see what the program has read.
                feed_by_the_byte(input_write, input_read, process, input);
            } else {
                feed(input_write, input);
            }
            CloseHandle(input_read);
        } else {
            if (way == "no-wait") {
                DWORD mode = PIPE_NOWAIT;
                if (!SetNamedPipeHandleState(output_write, &mode, nullptr, nullptr))
                    fail("SetNamedPipeHandleState");
            }
            HANDLE input_file = inheritable_file(cases + ".in", false);
            process = start(program, input_file, output_write, error_write);
            CloseHandle(input_file);
        }
        CloseHandle(output_write);
        CloseHandle(error_write);
        start_collecting(err);
        if (way == "reader-gone" || way == "reader-gone-in-a-write") {
            read_a_little(output_read, way == "reader-gone-in-a-write");
            CloseHandle(output_read);  // the reader goes away
        }
        status = wait_for(process);
        if (way == "no-wait") CloseHandle(output_read);
        if (way.starts_with("fed"))
            same = finish_collecting("stdout", out) && expect_same("stdout", out.bytes, expected_out);
        same = finish_collecting("stderr", err) && expect_same("stderr", err.bytes, expected_err) &&
               same;
    }
    if (status != expected_status) {
        std::fprintf(stderr, "exit status %lu, expected %lu\n", status, expected_status);
        same = false;
    }
    return same ? 0 : 1;
}

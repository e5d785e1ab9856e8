// Drives paiban.exe the way cmd, PowerShell and most Windows parents do: through anonymous
// pipes made with CreatePipe. With its standard input from such a pipe, the input's end is a
// read that fails with ERROR_BROKEN_PIPE; with its standard output into one, a reader that
// goes away makes the next write fail with ERROR_NO_DATA. Both are Windows' own: neither a
// POSIX pipe under wine nor wine's `|` gives them.
//
//   pipe-feeder PAIBAN_EXE CASES_DIR WORK_DIR CASE STATUS
//               [reader-gone | joined-file | joined-pipe | joined-file-twice]
//
// Feeds CASE.in through a pipe and closes it, then compares standard output and error with
// CASE.out and CASE.err (each line end CR LF) and the exit status with STATUS. With
// reader-gone, standard input is CASE.in and standard output a pipe that is closed after
// its first 100 bytes: only the exit status is compared, and standard error must be empty.
// With joined-file or joined-pipe, standard output is a file or a pipe and standard error a
// duplicate of its handle, as cmd's 2>&1 makes it; with joined-file-twice both are the same
// file opened twice for appending: the two must come as CASE.out and then CASE.err, which
// starts a line of its own.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

// A pipe whose child_end the child inherits and whose other end it does not: otherwise
// the child would hold both ends, and neither end would ever be seen to close.
void make_pipe(HANDLE& read_end, HANDLE& write_end, bool child_reads)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) fail("CreatePipe");
    if (!SetHandleInformation(child_reads ? write_end : read_end, HANDLE_FLAG_INHERIT, 0))
        fail("SetHandleInformation");
}

PROCESS_INFORMATION start(const std::string& program, HANDLE input, HANDLE output, HANDLE error)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::string command = "\"" + native_path(program) + "\"";
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        fail("CreateProcess");
    return process;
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

void feed(HANDLE write_end, const std::string& input)
{
    DWORD written = 0;
    for (std::size_t done = 0; done < input.size(); done += written)
        if (!WriteFile(write_end, input.data() + done, static_cast<DWORD>(input.size() - done),
                       &written, nullptr))
            fail("feeding the program");
    CloseHandle(write_end);  // the end of the input: the program's next read breaks
}

std::string read_to_the_end(HANDLE read_end)
{
    std::string bytes;
    char piece[4096];
    DWORD got = 0;
    while (ReadFile(read_end, piece, sizeof piece, &got, nullptr) && got > 0) bytes.append(piece, got);
    CloseHandle(read_end);
    return bytes;
}

DWORD wait_for(const PROCESS_INFORMATION& process)
{
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) fail("the program's end");
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
}

// Runs the program fed input through a pipe, with standard output a pipe (read here) or a
// file in work, and standard error a duplicate of its handle or the file opened again;
// returns what the two wrote.
std::string run_joined(const std::string& program, const std::string& work,
                       const std::string& input, const std::string& mode, DWORD& status)
{
    const bool into_pipe = mode == "joined-pipe";
    HANDLE input_read, input_write;
    make_pipe(input_read, input_write, true);
    HANDLE output_read = nullptr, output, error;
    if (into_pipe) {
        make_pipe(output_read, output, false);
        error = duplicate(output);
    } else if (mode == "joined-file") {
        output = inheritable_file(work + ".joined", true);
        error = duplicate(output);
    } else {
        DeleteFileA(native_path(work + ".joined").c_str());
        output = appending_file(work + ".joined");
        error = appending_file(work + ".joined");
    }
    const PROCESS_INFORMATION process = start(program, input_read, output, error);
    CloseHandle(input_read);
    CloseHandle(output);
    CloseHandle(error);
    feed(input_write, input);  // small enough for the pipe: the output is read after it
    const std::string both = into_pipe ? read_to_the_end(output_read) : std::string();
    status = wait_for(process);
    return into_pipe ? both : file_bytes(work + ".joined");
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: pipe-feeder PAIBAN_EXE CASES_DIR WORK_DIR CASE STATUS "
                             "[reader-gone | joined-file | joined-pipe]\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string cases = std::string(argv[2]) + "/" + argv[4];
    const std::string work = std::string(argv[3]) + "/" + argv[4];
    const DWORD expected_status = static_cast<DWORD>(std::stoul(argv[5]));
    const std::string mode = argc > 6 ? argv[6] : "";
    const bool reader_gone = mode == "reader-gone";
    CreateDirectoryA(native_path(argv[3]).c_str(), nullptr);
    const std::string input = file_bytes(cases + ".in");
    const std::string expected_out = with_crlf(file_bytes(cases + ".out"));
    const std::string expected_err = reader_gone ? "" : with_crlf(file_bytes(cases + ".err"));

    DWORD status = 0;
    bool same = true;
    if (mode.starts_with("joined-")) {
        const std::string both = run_joined(program, work, input, mode, status);
        // The error line starts a line of its own, after output that ended inside one.
        const bool line_ended = expected_out.empty() || expected_out.back() == '\n';
        same = expect_same("stdout and stderr", both,
                           expected_out + (line_ended ? "" : "\r\n") + expected_err);
    } else {
        HANDLE error_file = inheritable_file(work + ".stderr", true);
        std::string out;
        if (reader_gone) {
            HANDLE input_file = inheritable_file(cases + ".in", false);
            HANDLE read_end, write_end;
            make_pipe(read_end, write_end, false);
            const PROCESS_INFORMATION process = start(program, input_file, write_end, error_file);
            CloseHandle(input_file);
            CloseHandle(write_end);
            char first[100];
            DWORD got = 0;
            for (DWORD total = 0; total < sizeof first; total += got)
                if (!ReadFile(read_end, first + total, sizeof first - total, &got, nullptr) ||
                    got == 0)
                    fail("reading the program's output");
            CloseHandle(read_end);  // the reader goes away, as a pager that is quit does
            status = wait_for(process);
        } else {
            HANDLE output_file = inheritable_file(work + ".stdout", true);
            HANDLE read_end, write_end;
            make_pipe(read_end, write_end, true);
            const PROCESS_INFORMATION process = start(program, read_end, output_file, error_file);
            CloseHandle(read_end);
            CloseHandle(output_file);
            feed(write_end, input);
            status = wait_for(process);
            out = file_bytes(work + ".stdout");
        }
        CloseHandle(error_file);
        if (!reader_gone) same = expect_same("stdout", out, expected_out);
        same = expect_same("stderr", file_bytes(work + ".stderr"), expected_err) && same;
    }
    if (status != expected_status) {
        std::fprintf(stderr, "exit status %lu, expected %lu\n", status, expected_status);
        same = false;
    }
    return same ? 0 : 1;
}

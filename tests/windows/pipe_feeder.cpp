// Drives paiban.exe the way cmd, PowerShell and most Windows parents do: through anonymous
// pipes made with CreatePipe. With its standard input from such a pipe, the input's end is a
// read that fails with ERROR_BROKEN_PIPE; with its standard output into one, a reader that
// goes away makes the next write fail with ERROR_NO_DATA. Both are Windows' own: neither a
// POSIX pipe under wine nor wine's `|` gives them.
//
//   pipe-feeder PAIBAN_EXE CASES_DIR WORK_DIR CASE STATUS [reader-gone]
//
// Feeds CASE.in through a pipe and closes it, then compares standard output and error with
// CASE.out and CASE.err (each line end CR LF) and the exit status with STATUS. With
// reader-gone, standard input is CASE.in and standard output a pipe that is closed after
// its first 100 bytes: only the exit status is compared, and standard error must be empty.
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

DWORD wait_for(const PROCESS_INFORMATION& process)
{
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) fail("the program's end");
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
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
        std::fprintf(stderr, "usage: pipe-feeder PAIBAN_EXE CASES_DIR WORK_DIR CASE STATUS [reader-gone]\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string cases = std::string(argv[2]) + "/" + argv[4];
    const std::string work = std::string(argv[3]) + "/" + argv[4];
    const DWORD expected_status = static_cast<DWORD>(std::stoul(argv[5]));
    const bool reader_gone = argc > 6 && std::string(argv[6]) == "reader-gone";
    CreateDirectoryA(native_path(argv[3]).c_str(), nullptr);

    HANDLE error_file = inheritable_file(work + ".stderr", true);
    DWORD status = 0;
    std::string out;
    if (reader_gone) {
        HANDLE input = inheritable_file(cases + ".in", false);
        HANDLE read_end, write_end;
        make_pipe(read_end, write_end, false);
        const PROCESS_INFORMATION process = start(program, input, write_end, error_file);
        CloseHandle(input);
        CloseHandle(write_end);
        char first[100];
        DWORD got = 0;
        for (DWORD total = 0; total < sizeof first; total += got)
            if (!ReadFile(read_end, first + total, sizeof first - total, &got, nullptr) || got == 0)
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
        const std::string input = file_bytes(cases + ".in");
        DWORD written = 0;
        for (std::size_t done = 0; done < input.size(); done += written)
            if (!WriteFile(write_end, input.data() + done, static_cast<DWORD>(input.size() - done),
                           &written, nullptr))
                fail("feeding the program");
        CloseHandle(write_end);  // the end of the input: the program's next read breaks
        status = wait_for(process);
        out = file_bytes(work + ".stdout");
    }
    CloseHandle(error_file);

    bool same = true;
    if (status != expected_status) {
        std::fprintf(stderr, "exit status %lu, expected %lu\n", status, expected_status);
        same = false;
    }
    if (!reader_gone) same = expect_same("stdout", out, with_crlf(file_bytes(cases + ".out"))) && same;
    const std::string expected_err = reader_gone ? "" : with_crlf(file_bytes(cases + ".err"));
    same = expect_same("stderr", file_bytes(work + ".stderr"), expected_err) && same;
    return same ? 0 : 1;
}

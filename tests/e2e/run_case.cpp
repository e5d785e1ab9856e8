// Runs the program on one case's input and compares its exit status, standard output and
// standard error with the expected bytes. On a difference it prints the first differing
// offset with a hex view of both sides, since GBK is unreadable in a UTF-8 log.
//
//   run_case --program P [--emulator E] [--crlf] --input F --status N
//            (--stdout F | --stdout-size N --stdout-sha256 H) [--stderr F]
//
// --crlf reads CR LF in the program's output as LF, for a host whose text mode writes them.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "sha256.h"

namespace {

// Runs a program once as a child process, with its standard streams tied to files, and turns the
// result into an exit status: 0 for the same bytes, 1 for a difference, 2 for a bad argument or an
// unreadable file. The command line is parsed into one options record, the child writes to two
// temporary files, and these are read back whole before anything is compared. Standard output is
// checked against a fixture or, without one, by size and digest. The checks do not stop at the
// first difference, so one run reports them all.
struct Options {
    std::string program, emulator, input, expected_stdout, expected_stderr, digest;
    // No output has this size, so a run given neither --stdout nor --stdout-size fails instead of
    // passing unchecked.
    long long size = -1;
    int status = 0;
    bool crlf = false;
};

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(2);
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Prints at most 24 bytes and stops at the end of the shorter side, so a side that ended early
// shows a shorter or empty row.
void print_hex(const char* label, const std::string& bytes, size_t from)
{
    std::fprintf(stderr, "  %-8s", label);
    for (size_t i = from; i < from + 24 && i < bytes.size(); ++i)
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(bytes[i]));
    std::fprintf(stderr, "\n");
}

bool same_bytes(const char* what, const std::string& actual, const std::string& expected)
{
    if (actual == expected) return true;
    // When one side is a prefix of the other, this ends at the shorter length.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    std::fprintf(stderr, "%s differs at offset %zu (actual %zu bytes, expected %zu)\n", what, at,
                 actual.size(), expected.size());
    // Up to 8 equal bytes are shown as context: a difference at 20 prints from 12, one at 5 prints
    // from 0.
    size_t from = at >= 8 ? at - 8 : 0;
    std::fprintf(stderr, "  from offset %zu:\n", from);
    print_hex("actual", actual, from);
    print_hex("expected", expected, from);
    return false;
}

// Runs the program with the input file as standard input; returns its exit status.
int run(const Options& options, const std::string& out_path, const std::string& err_path)
{
    pid_t child = fork();
    if (child == 0) {
        int in = open(options.input.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves the stdio buffers copied from the parent unflushed.
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The pointers refer to strings in options, which outlive the call; execvp needs the null
        // at the end. With an emulator, that is what runs, and the program is its argument.
        std::vector<char*> argv;
        if (!options.emulator.empty()) argv.push_back(const_cast<char*>(options.emulator.c_str()));
        argv.push_back(const_cast<char*>(options.program.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A death by signal is folded into the status as a shell does it: SIGTERM, 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Steps i past the value it takes, so the loop does not read it as a flag; a flag at the
        // very end gets an empty string.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (flag == "--program")
            options.program = value();
        else if (flag == "--emulator")
            options.emulator = value();
        else if (flag == "--crlf")
            options.crlf = true;
        else if (flag == "--input")
            options.input = value();
        else if (flag == "--status")
            options.status = std::atoi(value().c_str());
        else if (flag == "--stdout")
            options.expected_stdout = value();
        else if (flag == "--stdout-size")
            options.size = std::atoll(value().c_str());
        else if (flag == "--stdout-sha256")
            options.digest = value();
        else if (flag == "--stderr")
            options.expected_stderr = value();
        else {
            std::fprintf(stderr, "unknown argument %s\n", flag.c_str());
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options = parse(argc, argv);
    char out_path[] = "/tmp/paiban-out-XXXXXX";
    char err_path[] = "/tmp/paiban-err-XXXXXX";
    // mkstemp writes the final name into the array and creates the file; the child opens it again
    // by that name.
    close(mkstemp(out_path));
    close(mkstemp(err_path));
    int status = run(options, out_path, err_path);
    std::string out = read_file(out_path);
    std::string err = read_file(err_path);
    unlink(out_path);
    unlink(err_path);
    // Done before the size and digest are taken, so those too describe the output with LF ends.
    if (options.crlf) {
        out = without_carriage_returns(out);
        err = without_carriage_returns(err);
    }

    bool ok = true;
    if (status != options.status) {
        std::fprintf(stderr, "exit status %d, expected %d\n", status, options.status);
        ok = false;
    }
    if (!options.expected_stdout.empty()) {
        // The comparison stands left of && so that it runs, and prints, even when the status was
        // already wrong.
        ok = same_bytes("stdout", out, read_file(options.expected_stdout)) && ok;
    } else {
        std::string digest = sha256_hex(out);
        if (static_cast<long long>(out.size()) != options.size || digest != options.digest) {
            std::fprintf(stderr,
                         "stdout is %zu bytes with SHA-256 %s, expected %lld bytes with %s\n",
                         out.size(), digest.c_str(), options.size, options.digest.c_str());
            ok = false;
        }
    }
    // Without --stderr the program must write nothing there.
    std::string expected_err =
        options.expected_stderr.empty() ? "" : read_file(options.expected_stderr);
    ok = same_bytes("stderr", err, expected_err) && ok;
    std::printf("%s\n", ok ? "same bytes" : "DIFFERENT");
    return ok ? 0 : 1;
}

// Loaded with LD_PRELOAD: the terminal is told to refuse writes from the background (TOSTOP,
// as `stty tostop` typed at the shell) just as a write of the program's, in the background,
// has taken the first byte of a character of three (UTF-8), once the report is well under way
// (after its first 64 KiB): that write takes the bytes up to the character's first one, and
// the terminal refuses the next, with the rest of the character, which stops the program.
#include <dlfcn.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

namespace {

bool done;
std::size_t written_before;

constexpr std::size_t kUnderWay = std::size_t{64} * 1024;

std::size_t first_of_three(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t at = 0; at + 2 < count; ++at)
        if (bytes[at] >= 0xe0 && bytes[at] < 0xf0) return at;
    return count;
}

// Sets TOSTOP from the background as a shell would, SIGTTOU held back for the change.
void refuse_from_now_on(int fd)
{
    sigset_t ttou;
    sigset_t before;
    (void)sigemptyset(&ttou);
    (void)sigaddset(&ttou, SIGTTOU);
    (void)sigprocmask(SIG_BLOCK, &ttou, &before);
    termios settings;
    if (tcgetattr(fd, &settings) == 0) {
        settings.c_lflag |= TOSTOP;
        (void)tcsetattr(fd, TCSANOW, &settings);
    }
    (void)sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (!done && isatty(fd) != 0 && written_before >= kUnderWay &&
        tcgetpgrp(fd) != getpgrp()) {
        const std::size_t at = first_of_three(static_cast<const unsigned char*>(bytes), count);
        if (at < count) {
            done = true;
            const ssize_t taken = real_write(fd, bytes, at + 1);
            refuse_from_now_on(fd);
            return taken;
        }
    }
    const ssize_t taken = real_write(fd, bytes, count);
    if (taken > 0 && isatty(fd) != 0) written_before += static_cast<std::size_t>(taken);
    return taken;
}

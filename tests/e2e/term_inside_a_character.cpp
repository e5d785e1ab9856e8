// Loaded with LD_PRELOAD: SIGTERM comes just as the terminal has taken the first byte of a
// character of three (UTF-8), once the report is well under way (after its first 64 KiB), as
// a kill that lands in the middle of a write to a slow terminal: that write takes the bytes up
// to the character's first one only, so that the program sees the signal with the rest of the
// character to write.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>

namespace {

bool sent;
std::size_t written_before;

constexpr std::size_t kUnderWay = std::size_t{64} * 1024;

// Returns where the first character of three bytes starts, or count where none does.
std::size_t first_of_three(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t at = 0; at + 2 < count; ++at)
        if (bytes[at] >= 0xe0 && bytes[at] < 0xf0) return at;
    return count;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (!sent && isatty(fd) != 0 && written_before >= kUnderWay) {
        const std::size_t at = first_of_three(static_cast<const unsigned char*>(bytes), count);
        if (at < count) {
            sent = true;
            const ssize_t taken = real_write(fd, bytes, at + 1);
            (void)raise(SIGTERM);
            return taken;
        }
    }
    const ssize_t taken = real_write(fd, bytes, count);
    if (taken > 0 && isatty(fd) != 0) written_before += static_cast<std::size_t>(taken);
    return taken;
}

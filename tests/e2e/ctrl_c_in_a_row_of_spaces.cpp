// Loaded with LD_PRELOAD: Ctrl-C's signal comes just as the terminal has taken a line end and
// part of the spaces that paint the fresh row after it (as GNU screen's rows are painted),
// as when the key is pressed at that moment of a slow terminal. The first such write once
// the report has scrolled (after the first 64 KiB, on rows that nothing painted before) takes
// the line end and half of the row's spaces only, so that the program sees the signal with
// the rest to write.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <string_view>

namespace {

bool sent;
std::size_t written_before;

constexpr std::size_t kScrolled = std::size_t{64} * 1024;

// A line end and the first spaces of the row after it; half of them go before the signal.
constexpr std::string_view kRowStart = "\n                                        ";

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (!sent && isatty(fd) != 0 && written_before >= kScrolled) {
        const std::size_t at =
            std::string_view(static_cast<const char*>(bytes), count).find(kRowStart);
        if (at != std::string_view::npos) {
            sent = true;
            const ssize_t taken = real_write(fd, bytes, at + kRowStart.size() / 2);
            (void)raise(SIGINT);
            return taken;
        }
    }
    const ssize_t taken = real_write(fd, bytes, count);
    if (taken > 0 && isatty(fd) != 0) written_before += static_cast<std::size_t>(taken);
    return taken;
}

// Loaded with LD_PRELOAD: once the terminal has taken the write that starts the report, every
// further write of the program's own description of it fails with EIO, as a terminal that has
// hung up fails them; standard error, a description of its own, is still written, so that the
// error line shows in what form it comes.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {

bool report_started;

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (fd <= 2 || isatty(fd) == 0) return real_write(fd, bytes, count);
    if (report_started) {
        errno = EIO;
        return -1;
    }
    // The first plan's heading, 得到以下组合, in UTF-8.
    constexpr std::string_view kHeading = "\xe5\xbe\x97\xe5\x88\xb0";
    report_started = std::string_view(static_cast<const char*>(bytes), count).find(kHeading) !=
                     std::string_view::npos;
    return real_write(fd, bytes, count);
}

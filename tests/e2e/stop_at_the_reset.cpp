// Loaded with LD_PRELOAD: Ctrl-Z's signal comes just as the program writes the bytes that
// give the terminal its own colours back at the end, as when the key is pressed then; that
// write takes one byte only, so that the program sees the signal with the rest to write.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

bool sent;

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    constexpr char kReset[] = "\033[0m";
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (!sent && count >= sizeof kReset - 1 && std::memcmp(bytes, kReset, sizeof kReset - 1) == 0) {
        sent = true;
        (void)raise(SIGTSTP);
        return real_write(fd, bytes, 1);
    }
    return real_write(fd, bytes, count);
}

// Loaded with LD_PRELOAD: the terminal takes the program's first write and fails every write
// after it with EIO, as a terminal that has hung up does.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool first_taken;

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (isatty(fd) == 0) return real_write(fd, bytes, count);
    if (first_taken) {
        errno = EIO;
        return -1;
    }
    first_taken = true;
    return real_write(fd, bytes, count);
}

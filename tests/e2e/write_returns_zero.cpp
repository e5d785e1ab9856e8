// Loaded with LD_PRELOAD: every write to standard output is taken without a byte written,
// as a broken device might. Writes to other descriptors go through.
#include <dlfcn.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    if (fd == 1) return 0;
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    return real_write(fd, bytes, count);
}

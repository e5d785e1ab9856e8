// Loaded with LD_PRELOAD: a pipe that cannot be grown, as when a user's pipe memory is spent
// (EPERM), and that can be made to look larger than it is. Every attempt to set a pipe's
// size is refused and named on standard error ("F_SETPIPE_SZ 1048576"); with
// PAIBAN_PIPE_SIZE_SEEN=N in the environment, asking for a pipe's size answers N. Every other
// fcntl(2) goes through.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

using Fcntl = int (*)(int, int, ...);

int stand_in(const char* name, int fd, int command, void* argument)
{
    if (command == F_SETPIPE_SZ) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "F_SETPIPE_SZ %d\n",
                                         static_cast<int>(reinterpret_cast<long>(argument)));
        // The test reads what is asked for; a lost line fails it.
        if (length > 0 && write(2, line, static_cast<size_t>(length)) != length) return -1;
        errno = EPERM;
        return -1;
    }
    const char* seen = std::getenv("PAIBAN_PIPE_SIZE_SEEN");
    if (command == F_GETPIPE_SZ && seen != nullptr) return std::atoi(seen);
    static Fcntl real_fcntl = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, name));
    return real_fcntl(fd, command, argument);
}

}  // namespace

// Every command's argument is an int, a pointer or none, and all go as one machine word.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return stand_in("fcntl", fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return stand_in("fcntl64", fd, command, argument);
}

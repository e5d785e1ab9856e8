// Loaded with LD_PRELOAD: the terminal's name cannot be had, as when the program runs as
// another user on the caller's terminal and cannot open it again.
#include <cerrno>
#include <unistd.h>

extern "C" char* ttyname(int)
{
    errno = EACCES;
    return nullptr;
}

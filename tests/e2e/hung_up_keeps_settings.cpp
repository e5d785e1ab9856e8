// Loaded with LD_PRELOAD: standard input's terminal still tells its settings once it has hung
// up (those it had when the program started), as a terminal may where the system does not
// fail every call on it then. (Linux does: there a read of nothing at a terminal that hung up
// is taken as the end of the input at once.)
#include <dlfcn.h>
#include <termios.h>

#include <cerrno>

namespace {

using Tcgetattr = int (*)(int, termios*);

Tcgetattr real_tcgetattr()
{
    static Tcgetattr real = reinterpret_cast<Tcgetattr>(dlsym(RTLD_NEXT, "tcgetattr"));
    return real;
}

termios at_start;
bool known = real_tcgetattr()(0, &at_start) == 0;

}  // namespace

extern "C" int tcgetattr(int fd, termios* settings)
{
    if (real_tcgetattr()(fd, settings) == 0) return 0;
    if (fd != 0 || !known || errno != EIO) return -1;
    *settings = at_start;
    return 0;
}

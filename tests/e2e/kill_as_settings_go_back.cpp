// Loaded with LD_PRELOAD: SIGTERM comes just as the program gives the terminal's settings back
// at its end (NOFLSH cleared again), after its last look at what its handler recorded: the
// signal must still end the program, by its default action, once the handler is gone.
#include <dlfcn.h>
#include <signal.h>
#include <termios.h>

namespace {

bool sent;

}  // namespace

extern "C" int tcsetattr(int fd, int when, const termios* settings)
{
    using Tcsetattr = int (*)(int, int, const termios*);
    static Tcsetattr real_tcsetattr = reinterpret_cast<Tcsetattr>(dlsym(RTLD_NEXT, "tcsetattr"));
    termios now;
    if (!sent && (settings->c_lflag & NOFLSH) == 0 && tcgetattr(fd, &now) == 0 &&
        (now.c_lflag & NOFLSH) != 0) {
        sent = true;
        (void)raise(SIGTERM);
    }
    return real_tcsetattr(fd, when, settings);
}

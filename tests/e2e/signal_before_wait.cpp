// Loaded with LD_PRELOAD: SIGTERM (or the signal whose number SIGNAL_BEFORE_WAIT_NUMBER gives)
// is sent to the program just before its first wait for input, after it last looked at what
// its handler recorded; the wait must end at once.
// Both ways of waiting are covered: ppoll, and poll where the build has no ppoll.
// This file defines poll and ppoll: the C library's fortified inline wrappers of them would
// be second definitions.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool sent;

// The first wait for standard input gets the signal first.
void signal_once(const pollfd* fds, nfds_t count)
{
    for (nfds_t i = 0; i < count && !sent; ++i) {
        if (fds[i].fd == 0 && (fds[i].events & POLLIN) != 0) {
            sent = true;
            const char* number = std::getenv("SIGNAL_BEFORE_WAIT_NUMBER");
            (void)kill(getpid(), number != nullptr ? std::atoi(number) : SIGTERM);
        }
    }
}

}  // namespace

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask)
{
    signal_once(fds, count);
    using Ppoll = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
    static Ppoll real_ppoll = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    return real_ppoll(fds, count, timeout, mask);
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    signal_once(fds, count);
    using Poll = int (*)(pollfd*, nfds_t, int);
    static Poll real_poll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return real_poll(fds, count, timeout);
}

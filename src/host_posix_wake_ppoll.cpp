// The handled signals are blocked from the look at what was recorded until ppoll lets them in,
// atomically, while it waits: one that arrives in between is delivered there and ends it.
#include "host_posix_wake.h"

namespace {

sigset_t handled_signals;

}  // namespace

bool open_wake(const sigset_t& handled)
{
    handled_signals = handled;
    return true;
}

void close_wake() { (void)sigemptyset(&handled_signals); }

void wake_the_wait() {}

void open_wake_window(WakeWindow& window)
{
    (void)sigprocmask(SIG_BLOCK, &handled_signals, &window.outside);
}

int wait_in_wake_window(WakeWindow& window, pollfd& ready, int timeout_ms)
{
    const timespec timeout = {timeout_ms / 1000, timeout_ms % 1000 * 1000000L};
    return ppoll(&ready, 1, timeout_ms < 0 ? nullptr : &timeout, &window.outside);
}

void close_wake_window(WakeWindow& window)
{
    (void)sigprocmask(SIG_SETMASK, &window.outside, nullptr);
}

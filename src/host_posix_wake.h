// How a signal ends a wait for a descriptor, also one that arrived just before the wait began.
// The build compiles one of two ways: host_posix_wake_ppoll.cpp where the system has ppoll(2),
// which lets the handled signals in only while it waits; host_posix_wake_pipe.cpp elsewhere, a
// pipe that the handler writes a byte into and that poll(2) watches beside the descriptor.
#ifndef PAIBAN_SRC_HOST_POSIX_WAKE_H
#define PAIBAN_SRC_HOST_POSIX_WAKE_H

#include <poll.h>
#include <signal.h>

// Makes ready what the waits need for the handled signals; called before the handler is
// installed. Returns false where it cannot, and then the handler must not be installed.
bool open_wake(const sigset_t& handled);

// Undoes open_wake; called once the handler is removed.
void close_wake();

// Called by the handler once it has recorded a signal. Async-signal-safe.
void wake_the_wait();

// One wait, in three steps: opened before the program looks at what the handler recorded, so
// that a signal that comes after the look still ends the wait; then the wait; then closed.
struct WakeWindow {
    sigset_t outside;  // the signal mask outside the window
};

void open_wake_window(WakeWindow& window);

// Waits until the descriptor of ready is ready, a handled signal arrives or timeout_ms have
// passed (-1: no limit). Returns poll's count (0 at the timeout), or -1 with errno set (EINTR
// when a signal arrived).
int wait_in_wake_window(WakeWindow& window, pollfd& ready, int timeout_ms);

void close_wake_window(WakeWindow& window);

#endif  // PAIBAN_SRC_HOST_POSIX_WAKE_H

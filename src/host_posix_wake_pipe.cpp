// For a system without ppoll: the handler writes a byte into a pipe of the program's own, and
// every wait watches that pipe beside its descriptor. The window opens by emptying the pipe:
// a signal that comes after that leaves a byte, which ends the wait at once.
#include "host_posix_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int wake_read = -1;
int wake_write = -1;

// Moves one end of the pipe to a descriptor of 3 or above, closed across exec: a program
// started with a standard descriptor closed would otherwise find the pipe there. Returns the
// new descriptor, non-blocking, or -1.
int own_end(int fd)
{
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    (void)close(fd);
    if (moved < 0) return -1;
    const int status = fcntl(moved, F_GETFL);
    if (status == -1 || fcntl(moved, F_SETFL, status | O_NONBLOCK) != 0) {
        (void)close(moved);
        return -1;
    }
    return moved;
}

}  // namespace

bool open_wake(const sigset_t&)
{
    int ends[2];
    if (pipe(ends) != 0) return false;
    const int read_end = own_end(ends[0]);
    const int write_end = own_end(ends[1]);
    if (read_end < 0 || write_end < 0) {
        if (read_end >= 0) (void)close(read_end);
        if (write_end >= 0) (void)close(write_end);
        return false;
    }
    wake_read = read_end;
    wake_write = write_end;
    return true;
}

void close_wake()
{
    if (wake_read < 0) return;
    (void)close(wake_read);
    (void)close(wake_write);
    wake_read = wake_write = -1;
}

void wake_the_wait()
{
    // errno is the interrupted code's, and stays so.
    const int saved = errno;
    const char byte = 0;
    if (wake_write >= 0 && write(wake_write, &byte, 1) < 0) {
        // EAGAIN: the pipe is full, and a byte in it already ends the wait.
    }
    errno = saved;
}

void open_wake_window(WakeWindow&)
{
    char bytes[64];
    while (wake_read >= 0 && read(wake_read, bytes, sizeof bytes) > 0) {
    }
}

int wait_in_wake_window(WakeWindow&, pollfd& ready, int timeout_ms)
{
    pollfd both[2] = {ready, {wake_read, POLLIN, 0}};
    const int count = poll(both, wake_read >= 0 ? 2 : 1, timeout_ms);
    ready.revents = both[0].revents;
    if (count > 0 && both[0].revents == 0) {
        errno = EINTR;  // only the pipe: a signal came
        return -1;
    }
    return count;
}

void close_wake_window(WakeWindow&) {}

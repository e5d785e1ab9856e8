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

bool set_flags(int fd)
{
    const int status = fcntl(fd, F_GETFL);
    return status != -1 && fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

bool open_wake(const sigset_t&)
{
    int ends[2];
    if (pipe(ends) != 0) return false;
    if (!set_flags(ends[0]) || !set_flags(ends[1])) {
        (void)close(ends[0]);
        (void)close(ends[1]);
        return false;
    }
    wake_read = ends[0];
    wake_write = ends[1];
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

int wait_in_wake_window(WakeWindow&, pollfd& ready)
{
    pollfd both[2] = {ready, {wake_read, POLLIN, 0}};
    const int count = poll(both, wake_read >= 0 ? 2 : 1, -1);
    ready.revents = both[0].revents;
    if (count > 0 && both[0].revents == 0) {
        errno = EINTR;  // only the pipe: a signal came
        return -1;
    }
    return count;
}

void close_wake_window(WakeWindow&) {}

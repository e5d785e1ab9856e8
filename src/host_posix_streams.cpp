#include "host_posix_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "host.h"
#include "host_posix_signals.h"
#include "output.h"

namespace {

// What a shared, blocking description of a terminal is handed at a time once it takes more:
// little enough that the write seldom has to wait for room, as a wait inside write(2) is one
// that only a signal's arrival ends. Before a deadline a byte at a time, which a terminal
// ready for more always takes at once: no wait inside write(2) outlasts the deadline.
constexpr std::size_t kSharedPiece = 512;

std::size_t shared_piece(const Until& until, std::size_t left)
{
    const std::size_t most = until.deadline != kNoDeadline ? 1 : kSharedPiece;
    return left > most ? most : left;
}

// A terminal without canonical input and with MIN 0 gives 0 bytes while nobody has typed:
// that is no end of the input.
bool reads_nothing_while_idle(int fd)
{
    termios settings;
    return tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) == 0 &&
           settings.c_cc[VMIN] == 0;
}

}  // namespace

Written write_until(int fd, Description description, std::string_view bytes, const Until& until)
{
    const bool shared = description == Description::shared;
    std::size_t done = 0;
    bool wait_first = shared;
    while (done < bytes.size()) {
        if (wait_first) {
            const Wait wait = wait_for(fd, POLLOUT, until);
            if (wait == Wait::over) return {done, 0};
            if (wait == Wait::failed) return {done, errno};
        } else if (signal_recorded(until.signals)) {
            return {done, 0};
        }
        const std::size_t left = bytes.size() - done;
        const ssize_t written =
            write(fd, bytes.data() + done, shared ? shared_piece(until, left) : left);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            wait_first = shared;
        } else if (written == 0) {
            return {done, kWriteMadeNoProgressError};  // trying again would spin for ever
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_first = true;
        } else if (errno != EINTR) {
            return {done, errno};
        } else if (is_over(until)) {
            return {done, 0};  // a write refused again and again is given up at the deadline
        }
    }
    return {done, 0};
}

int write_all(int fd, std::string_view bytes)
{
    return write_until(fd, Description::own, bytes, until_signalled(0)).error;
}

bool same_terminal(int one, int other)
{
    struct stat first = {};
    struct stat second = {};
    return fstat(one, &first) == 0 && fstat(other, &second) == 0 && S_ISCHR(first.st_mode) &&
           S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

void grow_output_pipe([[maybe_unused]] int fd)
{
#if PAIBAN_HAVE_F_SETPIPE_SZ
    // 1 MiB is what an unprivileged user may ask for by default; where a user's pipe memory
    // is spent, a whole output buffer still saves most of the waits.
    constexpr int kWanted[] = {1 << 20, static_cast<int>(kOutputCapacity)};
    struct stat status = {};
    if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    const int size = fcntl(fd, F_GETPIPE_SZ);
    if (size < 0) return;
    for (const int wanted : kWanted)
        if (size < wanted && fcntl(fd, F_SETPIPE_SZ, wanted) >= 0) return;
#endif
}

Read read_until(int fd, std::span<char> buffer, SignalKinds ended_by, bool read_at_once)
{
    bool wait_first = !read_at_once;
    for (;;) {
        if (wait_first) {
            short found = 0;
            const Wait wait = wait_for(fd, POLLIN, until_signalled(ended_by), &found);
            if (wait == Wait::over) return {{0, 0}, true};
            if (wait == Wait::failed) return {{0, errno}, false};
        }
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count > 0) return {{static_cast<std::size_t>(count), 0}, false};
        if (count == 0) {
            if (!reads_nothing_while_idle(fd)) return {{0, 0}, false};
            // Nothing typed yet: a wait for typing, which a hang-up ends for good.
            short found = 0;
            const Wait wait = wait_for(fd, POLLIN, until_signalled(ended_by), &found);
            if (wait == Wait::over) return {{0, 0}, true};
            if (wait == Wait::failed) return {{0, errno}, false};
            if ((found & (POLLHUP | POLLERR | POLLNVAL)) != 0) return {{0, 0}, false};
            wait_first = false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_first = true;
        } else if (errno != EINTR) {
            return {{0, errno}, false};
        } else if (signal_recorded(ended_by)) {
            return {{0, 0}, true};
        }
    }
}

#include "host_posix_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "host.h"
#include "host_posix_signals.h"
#include "host_posix_utf8.h"
#include "output.h"

namespace {

std::int64_t now_ms()
{
    timespec now = {};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// A terminal without canonical input and with MIN 0 gives 0 bytes while nobody has typed:
// that is no end of the input.
bool reads_nothing_while_idle(int fd)
{
    termios settings;
    return tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) == 0 &&
           settings.c_cc[VMIN] == 0;
}

// Waits for input on such a terminal; false when it hung up instead.
bool wait_for_typing(int fd)
{
    short found = 0;
    const Wait wait = wait_for(fd, POLLIN, &found);
    return wait == Wait::signalled ||
           (wait == Wait::ready && (found & (POLLHUP | POLLERR | POLLNVAL)) == 0);
}

}  // namespace

int write_all(int fd, std::string_view bytes, AtSignal at_signal)
{
    Progress progress = {0, bytes.size()};
    while (progress.done < progress.end) {
        if (at_signal != nullptr && signal_recorded()) {
            at_signal(bytes, progress);
            continue;
        }
        const ssize_t written =
            write(fd, bytes.data() + progress.done, progress.end - progress.done);
        if (written > 0) {
            progress.done += static_cast<std::size_t>(written);
        } else if (written == 0) {
            return kWriteMadeNoProgressError;  // trying again would spin for ever
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (wait_for(fd, POLLOUT) == Wait::failed) return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

std::size_t write_within(int fd, std::string_view bytes, int ms)
{
    const std::int64_t deadline = now_ms() + ms;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        const int error = errno;
        const std::int64_t left = deadline - now_ms();
        if (written == 0 || (error != EAGAIN && error != EINTR) || left <= 0) break;
        pollfd ready = {fd, POLLOUT, 0};
        (void)poll(&ready, 1, static_cast<int>(left));
    }
    return done;
}

int write_shown(int fd, std::string_view bytes, bool utf8)
{
    if (!utf8) return write_all(fd, bytes);
    char converted[24 * 1024];
    while (!bytes.empty()) {
        const Converted piece = to_utf8(bytes, converted);
        if (const int error = write_all(fd, piece.utf8); error != 0) return error;
        bytes.remove_prefix(piece.taken);
    }
    return 0;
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

InputChunk read_waiting(int fd, std::span<char> buffer, BeforeWait before_wait)
{
    for (;;) {
        if (before_wait != nullptr && before_wait()) {
            const Wait wait = wait_for(fd, POLLIN);
            if (wait == Wait::signalled) continue;
            if (wait == Wait::failed) return {0, errno};
        }
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count > 0) return {static_cast<std::size_t>(count), 0};
        if (count == 0) {
            if (reads_nothing_while_idle(fd) && wait_for_typing(fd)) continue;
            return {0, 0};
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (wait_for(fd, POLLIN) == Wait::failed) return {0, errno};
        } else if (errno != EINTR) {
            return {0, errno};
        }
    }
}

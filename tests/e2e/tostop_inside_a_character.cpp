// Loaded with LD_PRELOAD: the terminal is told to refuse writes from the background (TOSTOP,
// as `stty tostop` typed at the shell) just as a write of the program's, in the background,
// has taken the first byte of a character of three (UTF-8), once the report is well under way
// (after its first 64 KiB): that write takes the bytes up to the character's first one, and
// the terminal refuses the next, with the rest of the character, which stops the program.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "inside_a_character.h"

namespace {

bool in_the_background(int fd) { return tcgetpgrp(fd) != getpgrp(); }

// Sets TOSTOP from the background as a shell would, SIGTTOU held back for the change.
void refuse_from_now_on(int fd)
{
    sigset_t ttou;
    sigset_t before;
    (void)sigemptyset(&ttou);
    (void)sigaddset(&ttou, SIGTTOU);
    (void)sigprocmask(SIG_BLOCK, &ttou, &before);
    termios settings;
    if (tcgetattr(fd, &settings) == 0) {
        settings.c_lflag |= TOSTOP;
        (void)tcsetattr(fd, TCSANOW, &settings);
    }
    (void)sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    return inside_a_character::write_cut_once(fd, bytes, count, in_the_background,
                                              refuse_from_now_on);
}

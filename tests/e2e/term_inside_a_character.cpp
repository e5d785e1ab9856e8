// Loaded with LD_PRELOAD: SIGTERM comes just as the terminal has taken the first byte of a
// character of three (UTF-8), once the report is well under way (after its first 64 KiB), as
// a kill that lands in the middle of a write to a slow terminal: that write takes the bytes up
// to the character's first one only, so that the program sees the signal with the rest of the
// character to write.
#include <signal.h>
#include <unistd.h>

#include "inside_a_character.h"

namespace {

bool at_any_moment(int) { return true; }

void terminate(int) { (void)raise(SIGTERM); }

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    return inside_a_character::write_cut_once(fd, bytes, count, at_any_moment, terminate);
}

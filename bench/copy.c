/* The yardstick for paiban.exe: copies standard input to standard output in pieces of
   256 KiB, in binary mode, with no conversion. Built with the same MinGW toolchain. */
#include <fcntl.h>
#include <io.h>

int main(void)
{
    static char piece[256 * 1024];
    int count;
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    while ((count = _read(0, piece, sizeof piece)) > 0)
        if (_write(1, piece, (unsigned)count) != count) return 1;
    return count < 0;
}

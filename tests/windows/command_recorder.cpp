// Stands in for the command interpreter (COMSPEC) in the tests: appends its command line to
// the file that PAIBAN_COMMAND_LOG names, one line per run, and does nothing else.
#include <windows.h>

#include <cstdio>

int main()
{
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("PAIBAN_COMMAND_LOG", path, sizeof path);
    if (length == 0 || length >= sizeof path) return 2;
    FILE* log = std::fopen(path, "ab");
    if (log == nullptr) return 2;
    const bool written = std::fprintf(log, "%s\n", GetCommandLineA()) > 0;
    return std::fclose(log) == 0 && written ? 0 : 2;
}

// The write(2) of the stand-ins that act inside a character: once the report is well under way
// (after its first 64 KiB), the first write to the terminal that holds a character of three
// bytes (UTF-8), at a moment the stand-in chooses, takes the bytes up to that character's first
// one only, and the stand-in acts then, with the rest of the character still to write.
#ifndef PAIBAN_TESTS_E2E_INSIDE_A_CHARACTER_H
#define PAIBAN_TESTS_E2E_INSIDE_A_CHARACTER_H

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>

namespace inside_a_character {

constexpr std::size_t kUnderWay = std::size_t{64} * 1024;

// Returns where the first character of three bytes starts, or count where none does.
inline std::size_t first_of_three(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t at = 0; at + 2 < count; ++at)
        if (bytes[at] >= 0xe0 && bytes[at] < 0xf0) return at;
    return count;
}

// Writes as the C library does, but for the one write cut inside a character: the first whose
// turn comes when now(fd) holds, after which act(fd) is called.
inline ssize_t write_cut_once(int fd, const void* bytes, size_t count, bool (*now)(int),
                              void (*act)(int))
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static bool done = false;
    static std::size_t written_before = 0;
    if (!done && isatty(fd) != 0 && written_before >= kUnderWay && now(fd)) {
        const std::size_t at = first_of_three(static_cast<const unsigned char*>(bytes), count);
        if (at < count) {
            done = true;
            const ssize_t taken = real_write(fd, bytes, at + 1);
            act(fd);
            return taken;
        }
    }
    const ssize_t taken = real_write(fd, bytes, count);
    if (taken > 0 && isatty(fd) != 0) written_before += static_cast<std::size_t>(taken);
    return taken;
}

}  // namespace inside_a_character

#endif  // PAIBAN_TESTS_E2E_INSIDE_A_CHARACTER_H

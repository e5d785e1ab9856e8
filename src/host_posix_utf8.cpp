#include "host_posix_utf8.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "gbk.h"

namespace {

iconv_t converter;

// The program's own characters, from their two GBK bytes to their three of UTF-8, in a table
// that a byte pair finds in a probe or two: the program's output needs nothing else, and
// anything else goes through iconv.
struct Utf8Of {
    unsigned short gbk;  // 0: an empty place
    char utf8[3];
};

constexpr std::size_t kPlaces = 512;

constexpr std::size_t place_of(unsigned short gbk) { return (gbk * 40503U >> 7) % kPlaces; }

// Every character the texts use is of three UTF-8 bytes (U+0800 to U+FFFF).
constexpr bool all_of_three_bytes()
{
    for (const GbkCharacter& character : kGbkCharacters)
        if (character.code_point < 0x800 || character.code_point > 0xffff) return false;
    return true;
}
static_assert(all_of_three_bytes());

constexpr auto kUtf8Of = [] {
    std::array<Utf8Of, kPlaces> table = {};
    for (const GbkCharacter& character : kGbkCharacters) {
        std::size_t place = place_of(character.gbk);
        while (table[place].gbk != 0) place = (place + 1) % kPlaces;
        const char32_t c = character.code_point;
        table[place] = {character.gbk,
                        {static_cast<char>(0xe0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3f)),
                         static_cast<char>(0x80 | (c & 0x3f))}};
    }
    return table;
}();

const Utf8Of* utf8_of(unsigned char lead, unsigned char trail)
{
    const auto gbk = static_cast<unsigned short>(lead << 8 | trail);
    for (std::size_t place = place_of(gbk); kUtf8Of[place].gbk != 0; place = (place + 1) % kPlaces)
        if (kUtf8Of[place].gbk == gbk) return &kUtf8Of[place];
    return nullptr;
}

// Converts by iconv as much as out has room for; a byte that is not GBK, or a character cut
// at the end, passes as it is.
Converted by_iconv(std::string_view gbk, std::span<char> out)
{
    char* in = const_cast<char*>(gbk.data());
    std::size_t in_left = gbk.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(converter, &in, &in_left, &next, &out_left) != static_cast<std::size_t>(-1))
            break;
        // E2BIG: out is full, and the rest is the next call's. Otherwise a byte that is not
        // GBK, or a character cut at the end, passes as it is.
        if (errno == E2BIG || out_left == 0) break;
        *next++ = *in++;
        --in_left;
        --out_left;
    }
    return {static_cast<std::size_t>(in - gbk.data()),
            {out.data(), static_cast<std::size_t>(next - out.data())}};
}

}  // namespace

bool open_utf8_conversion()
{
    const iconv_t opened = iconv_open("UTF-8", "GBK");
    if (reinterpret_cast<std::intptr_t>(opened) == -1) return false;  // iconv_open's failure
    converter = opened;
    return true;
}

Converted to_utf8(std::string_view gbk, std::span<char> out, LineEnds ends)
{
    const bool cr_lf = ends == LineEnds::cr_lf;
    std::size_t taken = 0;
    std::size_t written = 0;
    while (taken < gbk.size() && out.size() - written >= kLongestConvertedCharacter) {
        const auto c = static_cast<unsigned char>(gbk[taken]);
        if (c < 0x80) {
            if (c == '\n' && cr_lf) out[written++] = '\r';
            out[written++] = static_cast<char>(c);
            ++taken;
            continue;
        }
        const Utf8Of* known = taken + 1 < gbk.size()
                                  ? utf8_of(c, static_cast<unsigned char>(gbk[taken + 1]))
                                  : nullptr;
        if (known != nullptr) {
            out[written++] = known->utf8[0];
            out[written++] = known->utf8[1];
            out[written++] = known->utf8[2];
            taken += 2;
            continue;
        }
        // Any other character, or a byte that is none: iconv's, one at a time. A GBK character
        // starts at a byte from 0x81 on; 0x80 stands alone, as the terminal module counts it.
        const std::size_t length = c >= 0x81 && taken + 1 < gbk.size() ? 2 : 1;
        const Converted other = by_iconv(std::string_view(gbk.data() + taken, length),
                                         out.subspan(written, kLongestConvertedCharacter));
        if (other.taken == 0) break;
        taken += other.taken;
        written += other.utf8.size();
    }
    return {taken, {out.data(), written}};
}

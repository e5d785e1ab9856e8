/*
 * Finds the first offset at which two byte strings part and, on a mismatch, dumps both from one
 * shared starting point, so that the two hex rows line up column by column.
 */
#include "same_bytes.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// 24 bytes from offset on as spaced hex pairs.
std::string hex_from(std::string_view bytes, std::size_t offset)
{
    std::string hex;
    for (std::size_t i = offset; i < std::min(bytes.size(), offset + 24); ++i) {
        // Two digits, a space and the terminating null fill the four chars exactly. The cast to
        // unsigned char keeps a byte such as 0xd5 from being sign-extended and printed as
        // ffffffd5.
        char pair[4];
        (void)std::snprintf(pair, sizeof pair, "%02x ", static_cast<unsigned char>(bytes[i]));
        hex += pair;
    }
    // Empty when the string ends at or before offset, as an empty actual output does.
    return hex.empty() ? "(nothing)" : hex;
}

}  // namespace

testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected)
{
    // Given both ends, mismatch stops at the end of the shorter string, so a string that is only a
    // prefix of the other differs at its own length.
    const auto parted = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (parted.first == actual.end() && parted.second == expected.end())
        return testing::AssertionSuccess();
    const auto at = static_cast<std::size_t>(parted.first - actual.begin());
    // The dump starts up to 8 bytes early for context: 20 gives 12, 3 gives 0. Without the test
    // the unsigned subtraction would wrap.
    const std::size_t from = at < 8 ? 0 : at - 8;
    return testing::AssertionFailure()
           << "the bytes differ at offset " << at << " (actual " << actual.size()
           << " bytes, expected " << expected.size() << "); from offset " << from
           << ":\n  actual:   " << hex_from(actual, from)
           << "\n  expected: " << hex_from(expected, from);
}

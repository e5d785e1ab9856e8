// Compile-time checks that the texts have the sizes the output's layout depends on.
#include "roster.h"

#include <string>

namespace {

constexpr auto text_length = std::char_traits<char>::length;

constexpr bool roster_texts_have_their_sizes()
{
    for (const RosterEntry& entry : Roster) {
        // Chinese characters take two bytes in GBK and ASCII ones take one: the count prompt has
        // 13 of the former plus "1~7", so 26 + 3 = 29.
        if (text_length(entry.surname) != 2 || text_length(entry.count_prompt) != 29 ||
            text_length(entry.day_prompt) != 26 || text_length(entry.report_label) != 4)
            return false;
    }
    return true;
}

}  // namespace

static_assert(text_length(kTitleLine) == 57, "title line: 19 + 16 + 22 bytes");
static_assert(roster_texts_have_their_sizes(),
              "surname 2 bytes, count prompt 29, day prompt 26, report label 4");
// The schedule header's 13 bytes leave out its line feed, which makes it 14 in the report's block
// template.
static_assert(text_length(kCountOutOfRange) == 21 && text_length(kDayOutOfRange) == 50 &&
                  text_length(kScheduleHeader) == 13 && text_length(kNoSchedule) == 42,
              "message sizes in GBK");

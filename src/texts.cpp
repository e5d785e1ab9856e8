// Compile-time checks of the texts: the sizes in GBK that they are known to have, so that a
// changed character shows here first, and that each row of the roster speaks of its own
// employee.
#include "texts.h"

namespace {

constexpr bool roster_texts_have_their_sizes()
{
    for (const RosterEntry& entry : Roster) {
        if (entry.surname.size() != 2 || entry.count_prompt.size() != 29 ||
            entry.day_prompt.size() != 26 || entry.report_label.size() != 4)
            return false;
    }
    return true;
}

// The surname stands after "请" in both prompts and opens the label.
constexpr bool roster_rows_name_their_own_employee()
{
    for (const RosterEntry& entry : Roster) {
        if (entry.count_prompt.substr(2, 2) != entry.surname ||
            entry.day_prompt.substr(2, 2) != entry.surname ||
            entry.report_label.substr(0, 2) != entry.surname)
            return false;
    }
    return true;
}

}  // namespace

static_assert(kTitleLine.size() == 57, "title line: 19 + 16 + 22 bytes");
static_assert(roster_texts_have_their_sizes(),
              "surname 2 bytes, count prompt 29, day prompt 26, report label 4");
static_assert(roster_rows_name_their_own_employee(), "each row's texts name its surname");
static_assert(kCountOutOfRange.size() == 21 && kDayOutOfRange.size() == 50 &&
                  kScheduleHeader.size() == 13 && kNoSchedule.size() == 42,
              "message sizes in GBK");

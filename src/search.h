// Schedule search: every combination of one picked day per employee, in a fixed order.
#ifndef PAIBAN_SRC_SEARCH_H
#define PAIBAN_SRC_SEARCH_H

#include "preferences.h"

// Seven day numbers. ORDER ROSTER: slot e is employee e's day.
struct Schedule {
    int days[kEmployeeCount];
};

// Returns true when no two of the seven days are equal.
bool days_all_distinct(const Schedule& schedule);

namespace search_detail {

// Bit of a day in a set of days; days are 1 to 7 once preference entry has stored them.
inline unsigned day_bit(int day) { return 1u << day; }

// The loop over employee e's pick positions, with the loops of the employees after e inside
// it: the compiler turns the levels into seven nested loops. A position whose day is already
// taken further out is skipped with everything inside it, since none of those combinations
// can pass; the ones that can are still met in the same order. Returns how many passed.
template <int e, typename OnSchedule>
int visit_positions(const PreferenceTable& table, OnSchedule& on_schedule, Schedule& schedule,
                    unsigned taken_days)
{
    int found_count = 0;
    const int count = table.pick_counts[e];
    for (int position = 0; position < count; ++position) {
        const int day = table.picked_days[position][e];
        if ((taken_days & day_bit(day)) != 0) continue;
        schedule.days[e] = day;
        if constexpr (e == kEmployeeCount - 1) {
            on_schedule(static_cast<const Schedule&>(schedule));
            ++found_count;
        } else {
            found_count +=
                visit_positions<e + 1>(table, on_schedule, schedule, taken_days | day_bit(day));
        }
    }
    return found_count;
}

}  // namespace search_detail

// Tries every combination of pick positions, 赵's position outermost and 陈's fastest, and
// calls on_schedule(const Schedule&) at once with each one whose seven days all differ; the
// schedule is valid only during the call. Returns how many were passed on (found_count).
// A template, so that the report's callback is compiled into the innermost loop.
template <typename OnSchedule>
int find_schedules(const PreferenceTable& table, OnSchedule on_schedule)
{
    Schedule schedule{};
    return search_detail::visit_positions<0>(table, on_schedule, schedule, 0);
}

#endif  // PAIBAN_SRC_SEARCH_H

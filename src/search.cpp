#include "search.h"

namespace {

// Bit of a day in a set of days; days are 1 to 7 once preference entry has stored them.
unsigned day_bit(int day) { return 1u << day; }

}  // namespace

// An odometer over the seven pick positions. A position whose day is already taken by an
// employee further out is skipped with everything inside it: none of those combinations can
// pass, and the ones that can are still met in the same lexicographic order.
int find_schedules(const PreferenceTable& table, ScheduleCallback on_schedule)
{
    int found_count = 0;
    Schedule schedule;
    int position[kEmployeeCount] = {0};
    unsigned taken[kEmployeeCount] = {0};  // days of employees 0 to e - 1, seen from level e
    int e = 0;
    for (;;) {
        if (position[e] == table.pick_counts[e]) {
            if (e == 0) return found_count;
            --e;
            ++position[e];
            continue;
        }
        const int day = table.picked_days[position[e]][e];
        if ((taken[e] & day_bit(day)) != 0) {
            ++position[e];
            continue;
        }
        schedule.days[e] = day;
        if (e == kEmployeeCount - 1) {
            on_schedule(schedule);
            ++found_count;
            ++position[e];
            continue;
        }
        taken[e + 1] = taken[e] | day_bit(day);
        ++e;
        position[e] = 0;
    }
}

bool days_all_distinct(const Schedule& schedule)
{
    bool distinct = true;
    for (int i = 0; i < kEmployeeCount - 1; ++i)
        for (int j = i + 1; j < kEmployeeCount; ++j)
            if (schedule.days[i] == schedule.days[j]) distinct = false;
    return distinct;
}

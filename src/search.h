// Schedule search: every combination of one picked day per employee, in a fixed order.
#ifndef PAIBAN_SRC_SEARCH_H
#define PAIBAN_SRC_SEARCH_H

#include <bit>
#include <cstdint>

#include "preference_table.h"

// Seven day numbers. ORDER ROSTER: slot e is employee e's day.
struct Schedule {
    int days[kEmployeeCount];
};

// A number of schedules: at most 7^7 = 823,543, the trials of seven lists of seven days.
using ScheduleCount = std::int32_t;

namespace search_detail {

// Bit of a day in a set of days; days are 1 to 7 once preference entry has stored them.
inline unsigned day_bit(int day) { return 1u << day; }

constexpr unsigned kWholeWeek = 0xfeu;  // the bits of days 1 to 7

// What one search keeps while it runs.
template <typename OnRun>
struct SearchState {
    const PreferenceTable& table;
    OnRun& on_run;
    Schedule schedule;
    ScheduleCount found_count;
    int last_day_positions[kLastDay + 1];  // how many of the last employee's picks name a day
};

// When every employee after e has just one day left that is not taken, every combination
// below is the same schedule: fills in its days and returns how many combinations give it
// (0 when one of them has no day left). Returns -1 when the schedules below may differ.
inline ScheduleCount forced_schedule_below(const PreferenceTable& table, int e, Schedule& schedule,
                                           unsigned taken_days)
{
    ScheduleCount combinations = 1;
    for (int later = e + 1; later < kEmployeeCount; ++later) {
        int open_day = 0;
        int open_positions = 0;
        for (int position = 0; position < table.pick_counts[later]; ++position) {
            const int day = table.picked_days[position][later];
            if ((taken_days & day_bit(day)) != 0) continue;
            if (open_positions > 0 && day != open_day) return -1;
            open_day = day;
            ++open_positions;
        }
        if (open_positions == 0) return 0;
        schedule.days[later] = open_day;
        taken_days |= day_bit(open_day);
        combinations *= open_positions;
    }
    return combinations;
}

template <typename OnRun>
bool pass_on(SearchState<OnRun>& state, ScheduleCount run)
{
    state.found_count += run;
    return state.on_run(static_cast<const Schedule&>(state.schedule), run);
}

// The loop over employee e's pick positions, with the loops of the employees after e inside
// it: each level is an instantiation of its own, so that the first six employees' loops are
// nested at compile time, with no table of levels at run time; the last employee is no loop
// but a count of their picks for each day. Positions that name the same day one after another
// give the same combinations below them one after another, and when those are all one
// schedule they are passed on as one run instead of one by one. A day already taken
// further out is skipped with everything inside it, since none of those combinations can
// pass. Once six employees have six different days, the last can only take the day left, as
// often as their picks name it. The runs come in exactly the order of the combinations.
// Returns false when on_run asked to stop.
template <int e, typename OnRun>
bool visit_positions(SearchState<OnRun>& state, unsigned taken_days)
{
    static_assert(e < kEmployeeCount - 1, "the last employee is not looped over");
    const PreferenceTable& table = state.table;
    const int count = table.pick_counts[e];
    for (int position = 0; position < count; ++position) {
        const int day = table.picked_days[position][e];
        if ((taken_days & day_bit(day)) != 0) continue;
        int same = 1;  // the positions from here on that name the same day
        while (position + 1 < count && table.picked_days[position + 1][e] == day) {
            ++same;
            ++position;
        }
        state.schedule.days[e] = day;
        const unsigned taken = taken_days | day_bit(day);
        if constexpr (e == kEmployeeCount - 2) {
            const int day_left = std::countr_zero(kWholeWeek & ~taken);
            const ScheduleCount run = same * state.last_day_positions[day_left];
            state.schedule.days[e + 1] = day_left;
            if (run > 0 && !pass_on(state, run)) return false;
        } else if (same == 1) {
            if (!visit_positions<e + 1>(state, taken)) return false;
        } else {
            const ScheduleCount below = forced_schedule_below(table, e, state.schedule, taken);
            if (below > 0 && !pass_on(state, same * below)) return false;
            if (below >= 0) continue;
            for (int repeat = 0; repeat < same; ++repeat)
                if (!visit_positions<e + 1>(state, taken)) return false;
        }
    }
    return true;
}

}  // namespace search_detail

// Tries every combination of pick positions, 赵's position outermost and 陈's fastest, and
// passes on at once each schedule whose seven days all differ, as runs: on_run(const
// Schedule&, ScheduleCount repeats) says that the schedule comes repeats times in a row, and
// returns false to stop the search there. The schedule is valid only during the call. Returns how
// many schedules were passed on (found_count). A template, so that the report's callback is
// compiled into the innermost loop.
template <typename OnRun>
ScheduleCount find_schedule_runs(const PreferenceTable& table, OnRun on_run)
{
    search_detail::SearchState<OnRun> state{table, on_run, {}, 0, {}};
    constexpr int last = kEmployeeCount - 1;
    for (int position = 0; position < table.pick_counts[last]; ++position)
        ++state.last_day_positions[table.picked_days[position][last]];
    search_detail::visit_positions<0>(state, 0);
    return state.found_count;
}

// The same search, calling on_schedule(const Schedule&) once for every schedule passed on.
template <typename OnSchedule>
ScheduleCount find_schedules(const PreferenceTable& table, OnSchedule on_schedule)
{
    return find_schedule_runs(table,
                              [&on_schedule](const Schedule& schedule, ScheduleCount repeats) {
                                  for (ScheduleCount i = 0; i < repeats; ++i) on_schedule(schedule);
                                  return true;
                              });
}

#endif  // PAIBAN_SRC_SEARCH_H

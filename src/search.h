// Schedule search: every combination of one picked day per employee, in a fixed order.
#ifndef PAIBAN_SRC_SEARCH_H
#define PAIBAN_SRC_SEARCH_H

#include "preferences.h"

// Seven day numbers. ORDER ROSTER: slot e is employee e's day.
struct Schedule {
    int days[kEmployeeCount];
};

// Receives each schedule that passed; the schedule is valid only during the call.
using ScheduleCallback = void (*)(const Schedule& schedule);

// Tries every combination of pick positions, 赵's position outermost and 陈's fastest, and
// calls on_schedule at once with each one whose seven days all differ. Returns how many
// were passed on (found_count).
int find_schedules(const PreferenceTable& table, ScheduleCallback on_schedule);

// Returns true when no two of the seven days are equal.
bool days_all_distinct(const Schedule& schedule);

#endif  // PAIBAN_SRC_SEARCH_H

// The preference table: what preference entry stores and the search reads.
#ifndef PAIBAN_SRC_PREFERENCE_TABLE_H
#define PAIBAN_SRC_PREFERENCE_TABLE_H

#include "employees.h"

constexpr int kFirstDay = 1;
constexpr int kLastDay = 7;
constexpr int kMaxPicks = 7;

// Every employee's pick count and picked days. ORDER ROSTER: columns are employee indexes.
struct PreferenceTable {
    int pick_counts[kEmployeeCount];
    // [pick position][employee]: one row holds the n-th pick of all seven employees. For an
    // employee with count c only positions 0 to c - 1 of their column are ever written or read.
    int picked_days[kMaxPicks][kEmployeeCount];
};

#endif  // PAIBAN_SRC_PREFERENCE_TABLE_H

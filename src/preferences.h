// Preference entry: each employee's pick count and picked days, read and checked.
#ifndef PAIBAN_SRC_PREFERENCES_H
#define PAIBAN_SRC_PREFERENCES_H

#include "preference_table.h"

// Runs the whole entry of employee e: the count, then the days. Returns false when the input
// ended first (or failed, or the output did), true when the count and all days of e are
// stored and valid.
bool read_preferences(PreferenceTable& table, int e);

// Asks employee e for their pick count until one in 1 to 7 is typed. Returns false when the
// input ended first.
bool read_pick_count(PreferenceTable& table, int e);

// Asks employee e for as many days as their count, until all of one list are in 1 to 7.
// Returns false when the input ended first.
bool read_pick_days(PreferenceTable& table, int e);

#endif  // PAIBAN_SRC_PREFERENCES_H

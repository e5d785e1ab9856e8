// The report as plainly as it can be written, for tests to hold the program's against: every
// combination of pick positions in order, 赵's outermost and 陈's fastest, each tested by
// comparing all pairs of days, and each passing plan's block made from readable texts.
#ifndef PAIBAN_TESTS_SUPPORT_REFERENCE_REPORT_H
#define PAIBAN_TESTS_SUPPORT_REFERENCE_REPORT_H

#include <array>
#include <string>
#include <vector>

#include "preference_table.h"
#include "search.h"

// A plan's seven days as a value that tests compare and print.
using Days = std::array<int, kEmployeeCount>;

// Where a walk through the combinations stands.
struct ReferenceWalk {
    const PreferenceTable* table;
    int positions[kEmployeeCount];
    bool done;
};

// Starts a walk at the first combination.
ReferenceWalk start_reference_walk(const PreferenceTable& table);

// Moves on to the next combination whose days all differ and puts its days into schedule;
// false when the walk is past the last combination.
bool next_reference_schedule(ReferenceWalk& walk, Schedule& schedule);

// Returns the days of every plan that passes, in order.
std::vector<Days> reference_schedules(const PreferenceTable& table);

// Returns the GBK bytes of one plan's block, its texts written one after another.
std::string reference_block(const Schedule& schedule);

// Returns the GBK bytes of the apology written when no plan passes.
std::string reference_apology();

// Returns the GBK bytes of the whole report: every plan's block, or the apology.
std::string reference_report(const PreferenceTable& table);

// Returns a table made from each employee's list of days, in the order typed.
PreferenceTable table_of(const std::array<std::vector<int>, kEmployeeCount>& lists);

#endif  // PAIBAN_TESTS_SUPPORT_REFERENCE_REPORT_H

// What the program writes, as plainly as it can be written, for tests to hold the program's
// bytes against: every text made from readable UTF-8 by iconv, independently of the program's
// own texts, and the report made from every combination of pick positions in order, 赵's
// outermost and 陈's fastest, each tested by comparing all pairs of days.
#ifndef PAIBAN_TESTS_SUPPORT_REFERENCE_WRITER_H
#define PAIBAN_TESTS_SUPPORT_REFERENCE_WRITER_H

#include <array>
#include <string>
#include <vector>

#include "preference_table.h"
#include "search.h"

// Returns the GBK bytes of the nine banner lines.
std::string reference_banner();

// Returns the GBK bytes of employee e's count prompt, a line.
std::string reference_count_prompt(int e);

// Returns the GBK bytes of employee e's day prompt, which ends in ": ".
std::string reference_day_prompt(int e);

// Returns the GBK bytes of the message after an out-of-range count, without a line feed.
std::string reference_count_message();

// Returns the GBK bytes of the message after an out-of-range day, a line.
std::string reference_day_message();

// Returns the line on standard error after a failed write, with the description given.
std::string reference_write_failure(const std::string& description);

// Returns the line on standard error after a failed read, with the description given.
std::string reference_read_failure(const std::string& description);

// Returns the program's own description of a write that took nothing.
std::string reference_no_progress();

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

#endif  // PAIBAN_TESTS_SUPPORT_REFERENCE_WRITER_H

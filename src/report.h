// Schedule report: a block of nine lines for every schedule found, or the apology.
#ifndef PAIBAN_SRC_REPORT_H
#define PAIBAN_SRC_REPORT_H

#include "preference_table.h"

// Searches the table, writing each schedule the moment it is found, and the apology when
// there was none.
void report_schedules(const PreferenceTable& table);

// Writes the apology that asks the employees to choose again.
void print_no_schedule();

#endif  // PAIBAN_SRC_REPORT_H

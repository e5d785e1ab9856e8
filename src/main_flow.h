// Main flow: the console set-up, the banner, the seven entries and the report, in order.
#ifndef PAIBAN_SRC_MAIN_FLOW_H
#define PAIBAN_SRC_MAIN_FLOW_H

#include "preference_table.h"

// Writes the nine banner lines.
void show_banner();

// Runs one whole session over the given table and returns the exit status: 0 when all seven
// entries were made and the report written; 1, after one line on standard error, when the
// input ended, failed or turned out to be UTF-16 first, or the output could not be written.
int run_session(PreferenceTable& table);

#endif  // PAIBAN_SRC_MAIN_FLOW_H

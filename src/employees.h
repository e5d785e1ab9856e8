// The seven employees as the program counts them.
#ifndef PAIBAN_SRC_EMPLOYEES_H
#define PAIBAN_SRC_EMPLOYEES_H

// ORDER ROSTER: the roster order is the employee index used by every per-employee array,
// by the columns of the preference table and by the slots of a schedule.
constexpr int kEmployeeCount = 7;

#endif  // PAIBAN_SRC_EMPLOYEES_H

// The end-to-end cases' files, for tests that run sessions of their own.
#ifndef PAIBAN_TESTS_SUPPORT_FIXTURES_H
#define PAIBAN_TESTS_SUPPORT_FIXTURES_H

#include <string>

// Returns the path of tests/e2e/cases/NAME.
std::string case_path(const std::string& name);

// Returns the bytes of tests/e2e/cases/NAME; aborts when it cannot be read.
std::string case_file(const std::string& name);

#endif  // PAIBAN_TESTS_SUPPORT_FIXTURES_H

// Tables of cases for GoogleTest: each row is a struct whose `name` says in words what it tries,
// and the row is known by that name in test listings, in failures and in CTest's test names,
// instead of by a dump of its bytes.
#ifndef PAIBAN_TESTS_SUPPORT_TABLE_H
#define PAIBAN_TESTS_SUPPORT_TABLE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>

// Returns the name of a table's row, as a test's name.
template <typename Row>
std::string row_name(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// INSTANTIATE_TEST_SUITE_P(prefix, suite, ...) over every row of the array rows, each test
// named by its row; a row is printed as its name. Written where the rows' struct is declared,
// so that GoogleTest finds the PrintTo it defines.
#define PAIBAN_INSTANTIATE_TABLE(prefix, suite, rows)                                          \
    [[maybe_unused]] void PrintTo(const std::remove_cvref_t<decltype((rows)[0])>& row,         \
                                  std::ostream* out)                                          \
    {                                                                                          \
        *out << row.name;                                                                      \
    }                                                                                          \
    INSTANTIATE_TEST_SUITE_P(prefix, suite, testing::ValuesIn(rows),                           \
                             row_name<std::remove_cvref_t<decltype((rows)[0])>>)

#endif  // PAIBAN_TESTS_SUPPORT_TABLE_H

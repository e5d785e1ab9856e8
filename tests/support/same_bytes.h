// Byte-for-byte comparison for GoogleTest that says where two outputs part: the first
// differing offset, both sizes, and the bytes around it in hex, since GBK is unreadable in a
// test log.
#ifndef PAIBAN_TESTS_SUPPORT_SAME_BYTES_H
#define PAIBAN_TESTS_SUPPORT_SAME_BYTES_H

#include <gtest/gtest.h>

#include <string_view>

// EXPECT_TRUE(same_bytes(actual, expected)).
testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected);

#endif  // PAIBAN_TESTS_SUPPORT_SAME_BYTES_H

// SHA-256 of a byte string, for checking outputs too large to keep as fixtures.
#ifndef PAIBAN_TESTS_E2E_SHA256_H
#define PAIBAN_TESTS_E2E_SHA256_H

#include <string>

// Returns the digest of bytes as 64 lower-case hex digits.
std::string sha256_hex(const std::string& bytes);

#endif  // PAIBAN_TESTS_E2E_SHA256_H

// Expected texts written as readable UTF-8 in the tests and turned into GBK by the C
// library's iconv, independently of the program's own compile-time conversion.
#ifndef PAIBAN_TESTS_SUPPORT_LITERAL_TEXT_H
#define PAIBAN_TESTS_SUPPORT_LITERAL_TEXT_H

#include <string>

// Returns the GBK bytes of the UTF-8 text; aborts when iconv cannot convert it.
std::string gbk_of(const std::string& utf8);

// Returns the UTF-8 text of the GBK bytes; aborts when iconv cannot convert them.
std::string utf8_of(const std::string& gbk);

#endif  // PAIBAN_TESTS_SUPPORT_LITERAL_TEXT_H

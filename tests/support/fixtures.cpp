/*
 * Builds paths under PAIBAN_CASES_DIR and loads a case whole into a string, ending the test
 * program if it cannot be opened.
 */
#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string case_path(const std::string& name) { return std::string(PAIBAN_CASES_DIR) + "/" + name; }

std::string case_file(const std::string& name)
{
    const std::string path = case_path(name);
    // Binary mode keeps the line ends as stored.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::perror(path.c_str());
        std::abort();
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

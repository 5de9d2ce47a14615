// The classes of the library that have no help page yet, one a line in classes_without_pages.txt. The list
// only shrinks: a class that gains a page leaves it, and it ends empty.
#pragma once

#include "tests/support/files.h"

#include <sstream>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string> classesWithoutPages()
{
    std::istringstream lines(readFile(sourcePath("tests/app/support/classes_without_pages.txt")));
    std::vector<std::string> names;
    for (std::string name; std::getline(lines, name);) {
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

} // namespace test

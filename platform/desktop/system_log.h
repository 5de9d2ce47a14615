// The system log is standard error. It takes what concerns a developer more than the user, who reads the
// post window.
#pragma once

#include <cstdio>
#include <string_view>

inline void systemLog(std::string_view line)
{
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

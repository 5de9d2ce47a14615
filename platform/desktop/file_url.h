#pragma once

#include <optional>
#include <string>
#include <string_view>

// The path that a "file:" URL or an absolute path names, both in UTF-8. None for any other scheme.
std::optional<std::string> pathOfFileURL(std::string_view url);

// Only such a file can be read without the risk of waiting for ever.
bool isRegularFile(const std::string& path);

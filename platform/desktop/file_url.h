#pragma once

#include <optional>
#include <string>
#include <string_view>

// The path that a "file:" URL or an absolute path names, both in UTF-8. None for any other scheme.
std::optional<std::string> pathOfFileURL(std::string_view url);

// Only such a file can be read without the risk of waiting for ever.
bool isRegularFile(const std::string& path);

// Why the path names no regular file that can be read, in words for the user; empty if it does.
std::string unreadableFile(const std::string& path);

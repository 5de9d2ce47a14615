// Where things live on disk, and the few operations on paths that the language and the server share.
// Any thread may call these.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The most bytes a path may take, with its terminator.
inline constexpr size_t kMaxPathSize = 1024;

// HOME, or "./" when that is not set.
std::string qz_GetUserHomeDirectory();
std::string qz_GetSystemAppSupportDirectory();
std::string qz_GetUserAppSupportDirectory();
std::string qz_GetSystemExtensionDirectory();
std::string qz_GetUserExtensionDirectory();

// The folder of the running program, or the "Resources" folder of a stand-alone bundle.
std::string qz_GetResourceDirectory();
// The working directory.
std::string qz_GetResourceDirectoryFromAppDirectory();
bool qz_IsStandAlone();

// A program is stand-alone when it lies in a ".app" bundle that brings its own class library.
class QZ_StandAloneInfo {
public:
    // These describe the running program and are decided once.
    static bool IsStandAlone() { return current().sIsStandAlone; }
    static const std::string& GetResourceDir() { return current().dirPath; }

    // Decides for a program that lies in `programFolder`.
    static QZ_StandAloneInfo QZ_StandAloneInfoInit(const std::string& programFolder);

    bool sIsStandAlone = false;
    std::string dirPath;

private:
    static const QZ_StandAloneInfo& current();
};

// Appends a slash and the component. False, with the path unchanged, if the result and its terminator exceed
// `capacity`.
bool qz_AppendToPath(std::string& path, std::string_view component, size_t capacity = kMaxPathSize);

bool qz_DirectoryExists(const std::string& path);
bool qz_IsSymlink(const std::string& path);

// Linux has no aliases, and follows its links by itself: the path comes back as it is.
std::string qz_ResolveIfAlias(std::string_view path, bool& isAlias);

// Expands a leading "~/" or "~\". Nothing when the result is too long.
std::optional<std::string> qz_StandardizePath(std::string_view path);

// The absolute path with every link resolved. Nothing when the file does not exist.
std::optional<std::string> realPath(const std::string& path);

// `fopen`, with a descriptor that child processes do not inherit. A folder is refused with EISDIR: it
// would open for reading, and then fail every read.
FILE* fopenLocalOrRemote(const char* path, const char* mode);

// A list of folders to compile and to leave out, and the file that gives one. Each line of the file is
// an action and a path:
//
//     +~/classes          include a folder
//     -$WORK/old\ things  exclude one; a variable comes from the environment, a backslash escapes
//     :/etc/more.cfg      read another file, if it exists    # and this is a comment
//
// The compilation of the class library does not consult it.
#pragma once

#include "foundation/files/file_descriptor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZ_LibraryConfigFile;

class QZ_LibraryConfig {
public:
    const std::vector<std::string>& includedDirectories() const { return included; }
    const std::vector<std::string>& excludedDirectories() const { return excluded; }
    void addIncludedDirectory(std::string path) { included.push_back(std::move(path)); }
    void addExcludedDirectory(std::string path) { excluded.push_back(std::move(path)); }

    // Only the very path counts, not what lies below it.
    bool pathIsExcluded(std::string_view path) const;
    // Stops, answering false, at the first call that does.
    bool forEachIncludedDirectory(const std::function<bool(const std::string& path, int depth)>& func) const;
    void postExcludedDirectories() const;

    // Replaces `gLibraryConfig` by what an open file says.
    static bool readLibraryConfig(QZ_LibraryConfigFile& file, const std::string& fileName);
    static void freeLibraryConfig();

private:
    std::vector<std::string> included;
    std::vector<std::string> excluded;
};

extern std::unique_ptr<QZ_LibraryConfig> gLibraryConfig;

class QZ_LibraryConfigFile {
public:
    using ErrorFunc = void (*)(const char* format, ...);
    // Prints to standard output.
    [[gnu::format(printf, 1, 2)]] static void defaultErrorFunc(const char* format, ...);

    explicit QZ_LibraryConfigFile(ErrorFunc errorFunc = nullptr)
        : errorFunc(errorFunc ? errorFunc : defaultErrorFunc)
    {
    }

    bool open(const std::string& path);
    void close() { file.reset(); }

    // Reads to the end, whatever errors it reports under `fileName`. True when any line was accepted.
    bool read(const std::string& fileName, QZ_LibraryConfig& config) { return read(0, fileName, config); }
    bool read(int depth, const std::string& fileName, QZ_LibraryConfig& config);
    bool parseLine(int depth, const std::string& fileName, int lineNumber, const char* line,
                   QZ_LibraryConfig& config);

private:
    bool include(int depth, const std::string& path, QZ_LibraryConfig& config);

    ErrorFunc errorFunc;
    OwnedFile file;
};

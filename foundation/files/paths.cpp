#include "foundation/files/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kAppSupport = "/Library/Application Support/Quzari";
constexpr const char* kExtensions = "/Extensions";

std::string parentOf(const std::string& absolutePath)
{
    const size_t slash = absolutePath.rfind('/');
    return absolutePath.substr(0, slash == 0 ? 1 : slash);
}

std::string runningProgramFolder()
{
    const auto program = realPath("/proc/self/exe");
    return program ? parentOf(*program) : qz_GetResourceDirectoryFromAppDirectory();
}

} // namespace

std::string qz_GetUserHomeDirectory()
{
    const char* home = std::getenv("HOME");
    return home ? home : "./";
}

std::string qz_GetSystemAppSupportDirectory()
{
    return kAppSupport;
}

std::string qz_GetUserAppSupportDirectory()
{
    // Without HOME the folder is "./Library/...", not ".//Library/...".
    std::string home = qz_GetUserHomeDirectory();
    if (home.ends_with('/'))
        home.pop_back();
    return home + kAppSupport;
}

std::string qz_GetSystemExtensionDirectory()
{
    return qz_GetSystemAppSupportDirectory() + kExtensions;
}

std::string qz_GetUserExtensionDirectory()
{
    return qz_GetUserAppSupportDirectory() + kExtensions;
}

std::string qz_GetResourceDirectory()
{
    return QZ_StandAloneInfo::GetResourceDir();
}

std::string qz_GetResourceDirectoryFromAppDirectory()
{
    return realPath(".").value_or(".");
}

bool qz_IsStandAlone()
{
    return QZ_StandAloneInfo::IsStandAlone();
}

QZ_StandAloneInfo QZ_StandAloneInfo::QZ_StandAloneInfoInit(const std::string& programFolder)
{
    const std::string resources = programFolder + "/../Resources";
    const auto library = realPath(resources + "/QZClassLibrary");
    if (library && strcasestr(library->c_str(), ".app/"))
        return {true, realPath(resources).value_or(resources)};
    return {false, programFolder};
}

const QZ_StandAloneInfo& QZ_StandAloneInfo::current()
{
    static const QZ_StandAloneInfo info = QZ_StandAloneInfoInit(runningProgramFolder());
    return info;
}

bool qz_AppendToPath(std::string& path, std::string_view component, size_t capacity)
{
    if (path.size() + 1 + component.size() >= capacity)
        return false;
    path += '/';
    path += component;
    return true;
}

bool qz_DirectoryExists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool qz_IsSymlink(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string qz_ResolveIfAlias(std::string_view path, bool& isAlias)
{
    isAlias = false;
    return std::string(path);
}

std::optional<std::string> qz_StandardizePath(std::string_view path)
{
    std::string result(path);
    if (path.starts_with("~/") || path.starts_with("~\\"))
        result.replace(0, 1, qz_GetUserHomeDirectory());
    if (result.size() >= kMaxPathSize)
        return std::nullopt;
    return result;
}

std::optional<std::string> realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return std::nullopt;
    return resolved;
}

FILE* fopenLocalOrRemote(const char* path, const char* mode)
{
    FILE* file = std::fopen(path, (std::string(mode) + 'e').c_str());
    struct stat status {};
    if (file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

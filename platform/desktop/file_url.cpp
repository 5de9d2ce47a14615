/*
 * Turns what a user or a scene names into a local path, and tests whether that path can be opened
 * for reading. The checks ask the file system at the moment of the call, so their answer holds
 * only for then.
 */
#include "platform/desktop/file_url.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> pathOfFileURL(std::string_view url)
{
    // Returned as it stands, since parsing it as a URL would cut it at a '#' or '?'.
    if (url.starts_with('/'))
        return std::string(url);
    QUrl parsed(toQt(url));
    if (parsed.host() == "localhost")
        parsed.setHost({});
    // A "file:" URL may name another machine, which no local path can express.
    if (!parsed.isLocalFile() || !parsed.host().isEmpty())
        return std::nullopt;
    return parsed.toLocalFile().toStdString();
}

bool isRegularFile(const std::string& path)
{
    struct stat status;
    // The system call stops at the first null character and would test a shorter name. A link to a
    // regular file passes.
    return path.find('\0') == path.npos && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string unreadableFile(const std::string& path)
{
    const std::string quoted = "'" + path + "'";
    struct stat status;
    if (path.find('\0') != path.npos || stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return "There is no file " + quoted + ".";
        return "Cannot read " + quoted + ": " + std::strerror(errno) + ".";
    }
    if (!S_ISREG(status.st_mode))
        return quoted + " is not a file.";
    if (access(path.c_str(), R_OK) != 0)
        return "Cannot read " + quoted + ": " + std::strerror(errno) + ".";
    return {};
}

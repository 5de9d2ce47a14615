#include "foundation/files/replacing_file.h"

#include "foundation/files/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace {

// What a new file's name may keep of its target's, so that the marks around it still fit in a name.
constexpr size_t kMaxKeptNameSize = 200;
constexpr int kMaxNameTries = 100;

std::string temporaryName(std::string_view target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char noise[8] = {};
    if (getrandom(noise, sizeof noise, 0) != sizeof noise) {
        // Exclusive creation keeps even a guessable name safe; the noise only avoids collisions.
        static unsigned counter = 0;
        std::memcpy(noise, &++counter, sizeof counter);
    }
    std::string name = "." + std::string(target.substr(0, kMaxKeptNameSize)) + ".";
    for (const unsigned char byte : noise)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// The folder part of a path and its last component.
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == path.npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& path)
{
    std::string target = path;
    if (qz_IsSymlink(path)) {
        if (auto resolved = realPath(path))
            target = std::move(*resolved);
    }
    auto [folderPath, name] = splitPath(target);
    const FileDescriptor folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
        failed(errno);
        return;
    }
    open(folder.get(), std::move(name));
}

ReplacingFile::ReplacingFile(int folder, std::string name)
{
    open(folder, std::move(name));
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

void ReplacingFile::open(int folder, std::string name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos) {
        failed(EISDIR);
        return;
    }
    mFolder.reset(fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!mFolder) {
        failed(errno);
        return;
    }
    mName = std::move(name);

    struct stat old {};
    const bool exists = fstatat(mFolder.get(), mName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        // A pipe with nobody at its other end fails at once instead of blocking.
        mFile.reset(openat(mFolder.get(), mName.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (!mFile || fcntl(mFile.get(), F_SETFL, 0) != 0)
            failed(errno);
        return;
    }

    for (int tries = 0; tries < kMaxNameTries && !mFile; ++tries) {
        mTemporary = temporaryName(mName);
        mFile.reset(openat(mFolder.get(), mTemporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!mFile && errno != EEXIST) {
            const int reason = errno;
            mTemporary.clear();
            if (reason == EACCES && exists && S_ISREG(old.st_mode) && openInPlace())
                return;
            failed(reason);
            return;
        }
    }
    if (!mFile) {
        mTemporary.clear();
        failed(EEXIST);
        return;
    }
    if (exists && S_ISREG(old.st_mode)) {
        // The new version keeps what the old one allowed, and its owner where we may give it.
        fchmod(mFile.get(), old.st_mode & 07777);
        if (fchown(mFile.get(), old.st_uid, old.st_gid) != 0)
            errno = 0;
    }
}

bool ReplacingFile::openInPlace()
{
    // A file that may be written in a folder that may not: writing it as it stands is the only way left to
    // save it, at the cost of the old version should the disk fill up meanwhile.
    mFile.reset(openat(mFolder.get(), mName.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    return bool(mFile);
}

bool ReplacingFile::write(std::string_view bytes)
{
    if (!mFile)
        return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(mFile.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed(written < 0 ? errno : EIO);
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (!mFile)
        return false;
    const bool inPlace = mTemporary.empty();
    // A pipe or a device cannot be synchronised, and needs no rename.
    if (fsync(mFile.get()) != 0 && (!inPlace || errno != EINVAL))
        return failed(errno);
    if (fstat(mFile.get(), &mCommitted) != 0)
        return failed(errno);
    if (::close(mFile.release()) != 0 && !inPlace)
        return failed(errno);
    if (inPlace)
        return true;
    if (renameat(mFolder.get(), mTemporary.c_str(), mFolder.get(), mName.c_str()) != 0)
        return failed(errno);
    mTemporary.clear();
    // The rename itself reaches the disk with the folder.
    if (const FileDescriptor folder(openat(mFolder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder)
        fsync(folder.get());
    return true;
}

void ReplacingFile::fail(int errorNumber)
{
    failed(errorNumber);
}

bool ReplacingFile::failed(int errorNumber)
{
    mError = std::strerror(errorNumber);
    discard();
    return false;
}

void ReplacingFile::discard()
{
    mFile.reset();
    if (!mTemporary.empty() && mFolder)
        unlinkat(mFolder.get(), mTemporary.c_str(), 0);
    mTemporary.clear();
}

std::string replaceFileContents(const std::string& path, std::string_view bytes, struct stat* committed)
{
    ReplacingFile file(path);
    if (!file.isOpen() || !file.write(bytes) || !file.commit())
        return file.error();
    if (committed)
        *committed = file.committed();
    return {};
}

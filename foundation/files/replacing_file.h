// A new version of a file, written beside the old one and renamed over it once it is whole and on the disk.
// Until then, and if anything fails (a full disk, a file that may not be written), the old file stays as
// it was, and the partial one is removed when its owner goes. Any thread may use its own.
//
// The new file is created exclusively, with a name of its own, and never through a link, so that another
// user who can write in the folder cannot make it land elsewhere. A target that exists and is no regular
// file (a pipe, a device) is written in place, as renaming over it would replace it by a plain file; so is
// a regular file that may be written in a folder that may not, where no new file can be made beside it.
#pragma once

#include "foundation/files/file_descriptor.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

class ReplacingFile {
public:
    // Beside `path`, whose links are followed to the file that they name.
    explicit ReplacingFile(const std::string& path);
    // Beside `name`, one component, in the open `folder`, which stays the caller's. A link of that name is
    // replaced, never followed.
    ReplacingFile(int folder, std::string name);
    ReplacingFile(ReplacingFile&&) noexcept = default;
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ~ReplacingFile();

    // False when the new file could not be made; `error` says why.
    bool isOpen() const { return bool(mFile); }
    int descriptor() const { return mFile.get(); }
    // Whether the target is written as it is, not replaced.
    bool writesInPlace() const { return mTemporary.empty(); }

    // Writes all the bytes. False, with `error` set, on failure.
    bool write(std::string_view bytes);

    // Flushes the new file to the disk and renames it over the old one. False, with `error` set and the
    // old file whole, on failure. Nothing is written after it.
    bool commit();
    // The status of the new file as it was committed, which the rename keeps: a change that another
    // program makes later shows against it, however soon after.
    const struct stat& committed() const { return mCommitted; }

    // Why the last step failed, in words such as "No space left on device".
    const std::string& error() const { return mError; }

    // Records a failure of the caller's own writes, as an `errno` value, and gives the new file up.
    void fail(int errorNumber);

private:
    void open(int folder, std::string name);
    bool openInPlace();
    bool failed(int errorNumber);
    void discard();

    FileDescriptor mFolder; // a duplicate of the folder that holds the target
    FileDescriptor mFile;
    std::string mName;      // the target's, in `mFolder`
    std::string mTemporary; // empty when the target is written in place
    std::string mError;
    struct stat mCommitted {};
};

// Replaces the file at `path` by `bytes`. Empty on success, else why not; `committed` then holds the status
// of the new file.
std::string replaceFileContents(const std::string& path, std::string_view bytes,
                                struct stat* committed = nullptr);

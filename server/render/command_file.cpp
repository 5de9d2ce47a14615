/*
 * Plays a file of OSC bundles, each behind a four-byte big-endian length, while holding one bundle
 * in memory. The constructor loads the first and scans ahead for the latest time; PerformNext
 * performs the held bundle, then loads its successor. A mBundleSize of 0 means that none is held.
 */
#include "server/render/command_file.h"

#include "foundation/files/paths.h"
#include "platform/host_clock.h"
#include "server/commands/dispatch.h"
#include "server/core/osc_clock.h"
#include "server/core/world.h"

#include <stdexcept>
#include <sys/stat.h>

namespace server {

CommandFile::CommandFile(World* world, const char* path) : mWorld(world)
{
    if (path) {
        mOwnedFile.reset(fopenLocalOrRemote(path, "r"));
        mFile = mOwnedFile.get();
    }
    if (!mFile)
        throw std::runtime_error("Couldn't open non real time command file.\n");
    nextOSCPacket();
    if (IsAtEnd())
        throw std::runtime_error("command file empty.\n");
    mEndTime = ReadAheadToTheEnd();
}

std::optional<int64_t> CommandFile::ReadAheadToTheEnd()
{
    struct stat status {};
    const long start = std::ftell(mFile);
    // A pipe cannot be wound back after the scan, so its end time stays unknown.
    if (start < 0 || fstat(fileno(mFile), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    int64_t end = NextTime();
    long position = start;
    char header[sizeof(uint32_t) + kBundleHeaderSize];
    // Reads headers only and jumps over the contents: a length of 40 moves the position by 44.
    while (position < status.st_size && std::fread(header, 1, sizeof header, mFile) == sizeof header) {
        const size_t length = loadBigEndian<uint32_t>(header);
        const Bytes bundle(header + sizeof(uint32_t), kBundleHeaderSize);
        if (length < kBundleHeaderSize || length > kMaxBundleSize || !IsBundle(bundle))
            break;
        end = std::max(end, BundleTime(bundle));
        position += static_cast<long>(sizeof(uint32_t) + length);
        if (std::fseek(mFile, position, SEEK_SET) != 0)
            break;
    }
    // A short read may have left a flag set that would disturb the real reading.
    std::clearerr(mFile);
    if (std::fseek(mFile, start, SEEK_SET) != 0)
        throw std::runtime_error("Couldn't open non real time command file.\n");
    // Only a score read whole to its end says how long it is.
    return position == status.st_size ? std::optional(end) : std::nullopt;
}

int64_t CommandFile::NextTime() const
{
    return IsAtEnd() ? kNever : BundleTime(Bundle());
}

void CommandFile::PerformNext()
{
    // Noted now, because loading the next packet overwrites the bundle. Equal times are accepted
    // afterwards.
    const int64_t time = NextTime();
    ReplyAddress nobody;
    ReportingExceptions([&] { PerformOSCBundle(mWorld, Bundle(), &nobody); });

    nextOSCPacket();
    if (!IsAtEnd() && mWorld->mVerbosity >= 0)
        qzprintf("nextOSCPacket %g\n", static_cast<double>(NextTime()) / oscUnitsPerSecond);
    if (NextTime() < time)
        throw std::runtime_error("ERROR: Packet time stamps out-of-order.");
}

void CommandFile::nextOSCPacket()
{
    mBundleSize = 0;
    char lengthBytes[sizeof(uint32_t)];
    const size_t lengthSize = std::fread(lengthBytes, 1, sizeof lengthBytes, mFile);
    if (lengthSize == 0)
        return;
    // A file that breaks off inside the length gives 0, which the check for a bundle below
    // refuses.
    const size_t length = lengthSize == sizeof lengthBytes ? loadBigEndian<uint32_t>(lengthBytes) : 0;
    if (length > kMaxBundleSize)
        throw std::runtime_error("OSC packet too long. > 8192 bytes\n");
    if (length < kBundleHeaderSize || std::fread(mBundle, 1, length, mFile) < length
        || !IsBundle({mBundle, length}))
        throw std::runtime_error("OSC packet not a bundle\n");
    // Set last, so a packet that throws is not left looking loaded.
    mBundleSize = length;
}

} // namespace server

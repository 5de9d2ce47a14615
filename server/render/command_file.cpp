#include "server/render/command_file.h"

#include "foundation/files/paths.h"
#include "platform/host_clock.h"
#include "server/commands/dispatch.h"
#include "server/core/osc_clock.h"
#include "server/core/world.h"

#include <stdexcept>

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
}

int64_t CommandFile::NextTime() const
{
    return IsAtEnd() ? kNever : BundleTime(Bundle());
}

void CommandFile::PerformNext()
{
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
    const size_t length = lengthSize == sizeof lengthBytes ? loadBigEndian<uint32_t>(lengthBytes) : 0;
    if (length > kMaxBundleSize)
        throw std::runtime_error("OSC packet too long. > 8192 bytes\n");
    if (length < kBundleHeaderSize || std::fread(mBundle, 1, length, mFile) < length
        || !IsBundle({mBundle, length}))
        throw std::runtime_error("OSC packet not a bundle\n");
    mBundleSize = length;
}

} // namespace server

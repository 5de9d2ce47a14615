// The score of a rendering: OSC bundles, each behind its big-endian 32-bit length, with time tags that
// count from the start of the rendering and never decrease. What breaks those rules throws.
#pragma once

#include "foundation/files/file_descriptor.h"
#include "server/commands/packet.h"
#include "server/core/block.h"

#include <optional>

namespace server {

class CommandFile final : public BundleSource {
public:
    // Null is standard input. Reads the first bundle.
    CommandFile(World* world, const char* path);

    bool IsAtEnd() const { return mBundleSize == 0; }

    // The time of the last bundle, which ends the rendering, if the score is a file that can be read ahead;
    // none from a pipe, or when the score breaks its rules, which the rendering finds when it gets there.
    std::optional<int64_t> EndTime() const { return mEndTime; }

    int64_t NextTime() const override;
    void PerformNext() override;

private:
    static constexpr size_t kMaxBundleSize = 8192;

    Bytes Bundle() const { return {mBundle, mBundleSize}; }
    void nextOSCPacket();
    std::optional<int64_t> ReadAheadToTheEnd();

    World* const mWorld;
    OwnedFile mOwnedFile;
    FILE* mFile = stdin;
    char mBundle[kMaxBundleSize];
    size_t mBundleSize = 0;
    std::optional<int64_t> mEndTime;
};

} // namespace server

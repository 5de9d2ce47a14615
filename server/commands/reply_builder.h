// Builds the reply to a query on the engine thread. A message's tags precede its arguments, yet a query
// learns how many there are only as it goes, so the two are gathered apart and joined at the end.
#pragma once

#include "foundation/osc/osc_writer.h"

namespace server {

struct ReplyAddress;
struct World;

class ReplyBuilder {
public:
    void Begin(const char* address, size_t maxSize = kMaxOscPacketSize);

    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddString(const char* text);

    // Once this holds the reply is lost, and there is no use in adding more.
    bool Overflowed() const { return mArguments.overflowed(); }

    // Has the driver thread send the reply, and answers the command's result: one that is too large fails.
    int Send(World* world, ReplyAddress* receiver);

private:
    void AddTag(char tag);

    const char* mAddress = nullptr;
    size_t mMaxSize = 0;
    size_t mTagCount = 0;
    char mTags[kMaxOscPacketSize / sizeof(int32_t)]; // no argument is smaller than that
    qzpacket<> mArguments;
    qzpacket<> mPacket;
};

} // namespace server

/*
 * Gathers tags and arguments separately, then lets Send join them behind the address and pass the
 * packet on.
 */
#include "server/commands/reply_builder.h"

#include "server/sequenced/reply_commands.h"

namespace server {

void ReplyBuilder::Begin(const char* address, size_t maxSize)
{
    // Only the pointer is kept, so the address must last until Send.
    mAddress = address;
    mMaxSize = maxSize;
    mTagCount = 0;
    mArguments.reset();
}

void ReplyBuilder::AddTag(char tag)
{
    if (!Overflowed())
        mTags[mTagCount++] = tag;
}

void ReplyBuilder::AddInt(int32_t value)
{
    // The argument goes in before its tag, so that AddTag sees an overflow and does not write past
    // the end of `mTags`.
    mArguments.addi(value);
    AddTag('i');
}

void ReplyBuilder::AddFloat(float value)
{
    mArguments.addf(value);
    AddTag('f');
}

void ReplyBuilder::AddString(const char* text)
{
    mArguments.adds(text);
    AddTag('s');
}

int ReplyBuilder::Send(World* world, ReplyAddress* receiver)
{
    mPacket.reset();
    mPacket.adds(mAddress);
    mPacket.ReserveTags(mTagCount + 1);
    if (Overflowed() || mPacket.size() + mArguments.size() > mMaxSize)
        return errFailed;
    for (const char tag : std::span(mTags, mTagCount))
        mPacket.PutTag(tag);
    // Strings are padded to four bytes as well, so the arguments can be copied word by word
    // whatever their types.
    for (size_t offset = 0; offset < mArguments.size(); offset += sizeof(int32_t))
        mPacket.addi(OSCint(mArguments.data() + offset));
    SendReplyFromEngine(world, receiver, mPacket.bytes());
    return errNone;
}

} // namespace server

// The commands that write and read numbers by index: the control buses, and the samples of a buffer.
#include "server/commands/arguments.h"
#include "server/commands/immediate_handlers.h"
#include "server/commands/replies.h"
#include "server/core/world.h"

namespace server {
namespace {

// The numbers that a command works on.
struct Values {
    // Borrowed from the world, never freed here. A `Values` is built afresh for each command, so
    // its pointers and block number are current.
    float* data;
    int64_t size;
    int32_t* writeBlocks = nullptr; // buses note the block that wrote them
    int32_t block = 0;

    // True only when the whole run lies inside. With `size` 10, first 8 and count 2 hold (8 + 2 =
    // 10), while count 3 does not. A count below 1 never holds, so callers that check turn an
    // empty run into an error.
    bool Holds(int64_t first, int64_t count = 1) const
    {
        return first >= 0 && count >= 1 && first + count <= size;
    }

    // Leaves out what lies beyond either end.
    void Fill(int64_t first, int64_t count, float value) const
    {
        // With `size` 10, first -2 and count 5 give begin 0 and end 3, so three values are
        // written. The sum is made in 64 bits, so 32-bit arguments from a message cannot overflow
        // it.
        const int64_t begin = std::max<int64_t>(first, 0);
        const int64_t end = std::min(first + count, size);
        if (begin >= end)
            return;
        std::fill(data + begin, data + end, value);
        // Null for buffers, which keep no such record.
        if (writeBlocks)
            std::fill(writeBlocks + begin, writeBlocks + end, block);
    }
};

Values ControlBuses(World* world)
{
    return {world->mControlBus, world->mControlBusCount, world->mControlBusWriteBlock, world->mBlockCounter};
}

// The number goes through `World_BufferIndex` before it indexes the array. That needs at least one
// buffer, so both callers turn away a world with `mBufferCount` 0 first.
const SndBuf& BufferOf(World* world, int32_t number)
{
    return world->mSndBufs[World_BufferIndex(world, number)];
}

// Reads the buffer number and calls `command(samples, number)`.
template <class Command>
int OnBuffer(World* world, qz_msg_iter& msg, Command command)
{
    if (world->mBufferCount == 0)
        return errFailed;
    const int32_t number = msg.geti();
    const SndBuf& buffer = BufferOf(world, number);
    // The number has been consumed by now, so the command's own reference to `msg` starts at the
    // arguments behind it. The bound is `samples`, not `frames`.
    return command(Values{buffer.data, buffer.samples}, number);
}

// Pairs are applied as they are read, so those ahead of a bad index stay written when the command
// fails.
int SetEach(const Values& values, qz_msg_iter& msg)
{
    while (HasRoomFor(msg, 2)) {
        const int32_t index = msg.geti();
        // `Fill` would drop an outside index silently; this check makes it an error.
        if (!values.Holds(index))
            return errIndexOutOfRange;
        values.Fill(index, 1, msg.getf());
    }
    return errNone;
}

enum class OutOfRange { fails, isLeftOut };

// Reads runs of a first index, a count and that many values. `outOfRange` decides whether a run
// that does not fit ends the command or is written as far as it fits.
int SetRuns(const Values& values, qz_msg_iter& msg, OutOfRange outOfRange)
{
    while (msg.remain()) {
        const int64_t first = msg.geti();
        const int64_t count = msg.geti();
        // The whole run is checked before its first value is written, so a failing run changes
        // nothing, though earlier runs stay.
        if (outOfRange == OutOfRange::fails && !values.Holds(first, count))
            return errIndexOutOfRange;
        // Values beyond the end are still read, which keeps the next run in step: with `size` 4,
        // first 2 and count 3, indices 2 and 3 are written and the third value is dropped. The
        // loop also ends with the message, whatever count it claimed.
        for (int64_t k = 0; k < count && msg.remain(); ++k)
            values.Fill(first + k, 1, msg.getf());
    }
    return errNone;
}

// Never fails on a range: `Fill` clips each run, and a count of 0 or less writes nothing.
int FillRuns(const Values& values, qz_msg_iter& msg)
{
    while (HasRoomFor(msg, 3)) {
        const int32_t first = msg.geti();
        const int32_t count = msg.geti();
        values.Fill(first, count, msg.getf());
    }
    return errNone;
}

// The world has one reply builder, shared by these commands. It is returned so that a caller can
// put arguments, such as a buffer's number, ahead of what `GetEach` or `GetRuns` adds.
ReplyBuilder& BeginReply(World* world, const char* address, size_t maxSize = kMaxOscPacketSize)
{
    world->mHiddenWorld->mReply.Begin(address, maxSize);
    return world->mHiddenWorld->mReply;
}

// These two complete the reply that has been begun, and send it.
int GetEach(World* world, const Values& values, qz_msg_iter& msg, ReplyAddress* sender)
{
    ReplyBuilder& reply = world->mHiddenWorld->mReply;
    while (HasRoomFor(msg, 1)) {
        const int32_t index = msg.geti();
        // Leaves before `Send`, so a bad index means that no part of the reply goes out.
        if (!values.Holds(index))
            return errIndexOutOfRange;
        reply.AddInt(index);
        reply.AddFloat(values.data[index]);
    }
    return reply.Send(world, sender);
}

int GetRuns(World* world, const Values& values, qz_msg_iter& msg, ReplyAddress* sender)
{
    ReplyBuilder& reply = world->mHiddenWorld->mReply;
    while (msg.remain()) {
        const int32_t first = msg.geti();
        const int32_t count = msg.geti();
        if (!values.Holds(first, count))
            return errIndexOutOfRange;
        reply.AddInt(first);
        reply.AddInt(count);
        // The count may be as large as the buffer, so copying stops once the reply is too full.
        for (int32_t k = 0; k < count && !reply.Overflowed(); ++k)
            reply.AddFloat(values.data[first + k]);
    }
    return reply.Send(world, sender);
}

} // namespace

int meth_c_set(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return SetEach(ControlBuses(world), msg);
}

int meth_c_setn(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return SetRuns(ControlBuses(world), msg, OutOfRange::fails);
}

int meth_c_fill(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return FillRuns(ControlBuses(world), msg);
}

// The answer has the address of the matching set command and the index and value pairs that
// `SetEach` reads.
int meth_c_get(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    BeginReply(world, "/c_set");
    return GetEach(world, ControlBuses(world), msg, sender);
}

int meth_c_getn(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    BeginReply(world, "/c_setn");
    return GetRuns(world, ControlBuses(world), msg, sender);
}

int meth_b_set(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return OnBuffer(world, msg, [&](const Values& samples, int32_t) { return SetEach(samples, msg); });
}

// Unlike `meth_c_setn`, a run that reaches past the end is cut and not refused.
int meth_b_setn(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return OnBuffer(world, msg, [&](const Values& samples, int32_t) {
        return SetRuns(samples, msg, OutOfRange::isLeftOut);
    });
}

int meth_b_fill(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return OnBuffer(world, msg, [&](const Values& samples, int32_t) { return FillRuns(samples, msg); });
}

int meth_b_get(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return OnBuffer(world, msg, [&](const Values& samples, int32_t number) {
        BeginReply(world, "/b_set").AddInt(number);
        return GetEach(world, samples, msg, sender);
    });
}

int meth_b_getn(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return OnBuffer(world, msg, [&](const Values& samples, int32_t number) {
        BeginReply(world, "/b_setn").AddInt(number);
        return GetRuns(world, samples, msg, sender);
    });
}

// Each number asked for adds four arguments. The number is echoed as it was given, not as the
// index it was mapped to.
int meth_b_query(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    if (world->mBufferCount == 0)
        return errFailed;
    ReplyBuilder& reply = BeginReply(world, "/b_info", kShortReplySize);
    while (msg.remain()) {
        const int32_t number = msg.geti();
        const SndBuf& buffer = BufferOf(world, number);
        reply.AddInt(number);
        reply.AddInt(buffer.frames);
        reply.AddInt(buffer.channels);
        reply.AddFloat(static_cast<float>(buffer.sampleRate));
    }
    return reply.Send(world, sender);
}

} // namespace server

// The buffer commands that need no file.
#include "server/host/registry.h"
#include "server/sequenced/buffer_command.h"
#include "server/sequenced/handlers.h"

namespace server {
namespace {

// Without arguments it asks for 0 frames of 1 channel, which succeeds and changes nothing.
class BufAllocCmd final : public BufferCommand {
    using BufferCommand::BufferCommand;

    const char* Name() const override { return "/b_alloc"; }

    int InitArguments(qz_msg_iter& msg) override
    {
        mFrames = msg.geti(0);
        mChannels = msg.geti(1);
        return ReadCompletionMsg(msg);
    }

    // The new buffer takes the world's sample rate, as there is no file to give one.
    bool Work(SndBuf& mirror) override { return Allocate(mirror, mChannels, mFrames, mWorld->mSampleRate); }

    int mFrames = 0;
    int mChannels = 0;
};

// Only empties the record. `Stage2` sees that the data pointer has changed, and `Stage4` frees the
// samples once the engine has the empty record.
class BufFreeCmd final : public BufferCommand {
    using BufferCommand::BufferCommand;

    const char* Name() const override { return "/b_free"; }

    bool Work(SndBuf& mirror) override
    {
        SndBuf_Init(&mirror);
        return true;
    }
};

class BufZeroCmd final : public BufferCommand {
    using BufferCommand::BufferCommand;

    const char* Name() const override { return "/b_zero"; }

    bool Work(SndBuf& mirror) override
    {
        // `samples` counts all channels together. An empty buffer has 0 of them, so its null
        // pointer is not touched.
        std::fill_n(mirror.data, mirror.samples, 0.f);
        return true;
    }
};

class BufGenCmd final : public BufferCommand {
    using BufferCommand::BufferCommand;

    const char* Name() const override { return "/b_gen"; }

    // The generator reads its arguments after the packet has gone, so it gets a copy.
    int InitArguments(qz_msg_iter& msg) override
    {
        mArgumentData = PooledBytes(mWorld, Bytes(msg.data, msg.endPos));
        mArguments.init(msg.size, mArgumentData.Text());
        // The copy starts at the beginning of the message, so the number that `Init` has read
        // already must be passed again.
        mArguments.geti(); // the buffer number
        const char* generatorName = mArguments.gets();
        if (!generatorName)
            return errWrongArgType;
        mGenerator = GetBufGen(generatorName);
        // Reads no completion message: everything after the name belongs to the generator.
        return mGenerator ? errNone : errBufGenNotFound;
    }

    bool Work(SndBuf& mirror) override
    {
        // The iterator now stands just behind the generator's name.
        mGenerator->mFunc(mWorld, &mirror, &mArguments);
        return true;
    }

    // `mArguments` points into this copy, so the two must live equally long.
    PooledBytes mArgumentData;
    qz_msg_iter mArguments;
    const BufGen* mGenerator = nullptr;
};

} // namespace

int meth_b_alloc(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufAllocCmd>(world, msg, sender);
}

int meth_b_free(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufFreeCmd>(world, msg, sender);
}

int meth_b_zero(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufZeroCmd>(world, msg, sender);
}

int meth_b_gen(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufGenCmd>(world, msg, sender);
}

} // namespace server

// The buffer commands that read, write and close sound files.
#include "platform/sound_files/sound_file.h"
#include "platform/sound_files/sound_writing.h"
#include "server/sequenced/buffer_command.h"
#include "server/sequenced/handlers.h"
#include "server/sequenced/restricted_path.h"

#include <cerrno>

namespace server {
namespace {

// A buffer holds one open file; a second one is closed.
void LeaveOpen(SndBuf& mirror, OwnedSoundFile file)
{
    // The record takes over the bare handle, and `BufCloseCmd` closes it later. If the record
    // already has one, `file` keeps the new handle and closes it on return.
    if (!mirror.soundFile)
        mirror.soundFile = file.release();
}

// Reads a range of a file: all its channels or, where the command takes a list, the listed ones.
class QZ_BufReadCommand : public BufferCommand {
protected:
    using BufferCommand::BufferCommand;

    // What `Open` finds out for one run of `Work`. The file closes with it unless `LeaveOpen`
    // takes it over.
    struct Source {
        OwnedSoundFile file;
        SF_INFO info{};
        sf_count_t start = 0;
        sf_count_t frames = 0;
        int channels = 0; // that the buffer gets
    };

    // Called between the fixed arguments and the completion message. A command that reads no list
    // here keeps a channel count of 0, which stands for all channels.
    virtual void InitChannels(qz_msg_iter& msg) {}

    void ReadChannelList(qz_msg_iter& msg)
    {
        // Stops at the first argument that is not an integer, which leaves the completion message
        // for `ReadCompletionMsg`.
        while (msg.remain() && msg.nextTag(0) == 'i') {
            const int32_t channel = msg.geti();
            // Entries beyond the array are still consumed, so that the arguments after them are
            // found.
            if (mChannelCount < std::size(mChannels))
                mChannels[mChannelCount++] = channel;
        }
    }

    // Opens the file and fits the range to it. Negative `frames` reach to its end.
    bool Open(Source& source, int start, int frames)
    {
        std::string error;
        source.file = OpenSoundFileToRead(mWorld, mPath.Text(), source.info, error);
        if (!source.file)
            return Fail("File '%s' could not be opened.\n", Shown().c_str());
        // Possible only now, because the file's channel count is known once it is open.
        if (!CheckChannels(source.info.channels))
            return Fail("Channel index out of range.\n");

        // A start past the end becomes the end, which leaves 0 frames. In a file of 1000 frames,
        // start 900 with 200 frames gives 100, and so does start 900 with -1.
        source.start = std::clamp<sf_count_t>(start, 0, source.info.frames);
        const sf_count_t framesLeft = source.info.frames - source.start;
        source.frames = frames < 0 ? framesLeft : std::min<sf_count_t>(frames, framesLeft);
        source.channels = mChannelCount ? static_cast<int>(mChannelCount) : source.info.channels;
        return true;
    }

    // The destination must have room for `source.frames` times `source.channels` samples; the
    // callers allocate that or cut the range first.
    void Read(const Source& source, float* destination) const
    {
        sf_seek(source.file.get(), source.start, SEEK_SET);
        if (mChannelCount == 0) {
            sf_readf_float(source.file.get(), destination, source.frames);
            return;
        }
        // The library delivers whole frames, so the chunk has room for every channel of the file,
        // though only the listed ones are copied on.
        std::vector<float> chunk(kChunkFrames * source.info.channels);
        for (sf_count_t left = source.frames; left > 0;) {
            const sf_count_t frames =
                sf_readf_float(source.file.get(), chunk.data(), std::min(left, kChunkFrames));
            // A file can yield fewer frames than its header promises; without this the loop would
            // never end. The rest of the destination stays as it was.
            if (frames <= 0)
                return;
            destination = CopyChannels(destination, chunk.data(), source.info.channels, frames);
            left -= frames;
        }
    }

    std::string Shown() const { return std::string(ShownPath(mWorld, mPath.Text())); }

    PooledBytes mPath;
    int mFileStart = 0;
    int mFrames = 0;

private:
    static constexpr sf_count_t kChunkFrames = 4096;
    static constexpr size_t kMaxListedChannels = 32;

    std::span<const int32_t> Channels() const { return {mChannels, mChannelCount}; }

    // An empty list passes. With a file of 4 channels, 0 to 3 are accepted.
    bool CheckChannels(int fileChannels) const
    {
        return std::ranges::all_of(Channels(),
                                   [=](int channel) { return channel >= 0 && channel < fileChannels; });
    }

    // Answers the end of what it wrote.
    float* CopyChannels(float* dst, const float* src, int srcChannels, sf_count_t frames) const
    {
        // The list sets the order as well: {1, 0} swaps a stereo file's channels, and a channel
        // listed twice is copied twice.
        for (; frames > 0; --frames, src += srcChannels) {
            for (const int32_t channel : Channels())
                *dst++ = src[channel];
        }
        return dst;
    }

    // Only the first `mChannelCount` entries are set; read them through `Channels`.
    int32_t mChannels[kMaxListedChannels];
    size_t mChannelCount = 0;
};

// Gives the buffer new samples, sized by the range of the file that is read.
class BufAllocReadCmd : public QZ_BufReadCommand {
    using QZ_BufReadCommand::QZ_BufReadCommand;

    const char* Name() const override { return "/b_allocRead"; }

    int InitArguments(qz_msg_iter& msg) final
    {
        if (const int error = ReadPathArgument(mWorld, msg, mPath))
            return error;
        mFileStart = msg.geti(0);
        mFrames = msg.geti(0);
        // The list has to be read before the completion message, which follows it in the packet.
        InitChannels(msg);
        return ReadCompletionMsg(msg);
    }

    bool Work(SndBuf& mirror) final
    {
        Source source;
        // Here 0 frames also means up to the end, unlike in `BufReadCmd`, where only a negative
        // count does. The file is opened first because its channels, length and rate decide the
        // allocation.
        if (!Open(source, mFileStart, mFrames > 0 ? mFrames : -1)
            || !Allocate(mirror, source.channels, source.frames, source.info.samplerate))
            return false;
        Read(source, mirror.data);
        return true;
    }
};

// The buffer gets as many channels as are listed. With an empty list this does the same as its
// base.
class BufAllocReadChannelCmd final : public BufAllocReadCmd {
    using BufAllocReadCmd::BufAllocReadCmd;

    const char* Name() const override { return "/b_allocReadChannel"; }
    void InitChannels(qz_msg_iter& msg) override { ReadChannelList(msg); }
};

// Reads into the samples that the buffer already has. The pointer stays the same, so `Stage4` has
// nothing to free.
class BufReadCmd : public QZ_BufReadCommand {
    using QZ_BufReadCommand::QZ_BufReadCommand;

    const char* Name() const override { return "/b_read"; }

    int InitArguments(qz_msg_iter& msg) final
    {
        if (const int error = ReadPathArgument(mWorld, msg, mPath))
            return error;
        mFileStart = msg.geti(0);
        mFrames = msg.geti(-1);
        mBufferStart = msg.geti(0);
        mLeaveOpen = msg.geti(0);
        InitChannels(msg);
        return mBufferStart < 0 ? errIndexOutOfRange : ReadCompletionMsg(msg);
    }

    bool Work(SndBuf& mirror) final
    {
        // A buffer of 1000 frames and a start of 900 leave room for 100. A start at or past the
        // end, as in an empty buffer, succeeds without opening the file.
        const int room = mirror.frames - mBufferStart;
        if (room <= 0)
            return true;
        Source source;
        if (!Open(source, mFileStart, mFrames))
            return false;
        // Compares the channels that would be copied: two listed channels of a six-channel file
        // fit a stereo buffer.
        if (source.channels != mirror.channels) {
            return Fail("channel mismatch. File'%s' has %d channels. Buffer has %d channels.\n",
                        Shown().c_str(), source.channels, mirror.channels);
        }
        source.frames = std::min<sf_count_t>(source.frames, room);
        // Starts count frames, so in stereo frame 900 is sample 1800.
        Read(source, mirror.data + mBufferStart * mirror.channels);
        // The buffer takes on the file's rate; `Stage3` brings it to the engine with the rest of
        // the record.
        SndBuf_SetSampleRate(&mirror, source.info.samplerate);
        // Comes after the read, which leaves the file positioned behind the last frame that was
        // read.
        if (mLeaveOpen)
            LeaveOpen(mirror, std::move(source.file));
        return true;
    }

    int mBufferStart = 0;
    bool mLeaveOpen = false;
};

class BufReadChannelCmd final : public BufReadCmd {
    using BufReadCmd::BufReadCmd;

    const char* Name() const override { return "/b_readChannel"; }
    void InitChannels(qz_msg_iter& msg) override { ReadChannelList(msg); }
};

// Writes a range of the buffer. At most the mirror's open file changes, so the engine's record and
// its change count are left alone.
class BufWriteCmd final : public BufferCommand {
    using BufferCommand::BufferCommand;

    const char* Name() const override { return "/b_write"; }
    bool ChangesBuffer() const override { return false; }

    static const char* ReadFormatName(qz_msg_iter& msg, const char* defaultName)
    {
        if (const char* name = msg.gets())
            return name;
        // Steps over an argument that is not a string, so the default applies and the arguments
        // after it stay in their places.
        msg.skip();
        return defaultName;
    }

    int InitArguments(qz_msg_iter& msg) override
    {
        if (const int error = ReadPathArgument(mWorld, msg, mPath))
            return error;
        const char* headerName = ReadFormatName(msg, "aiff");
        const char* sampleName = ReadFormatName(msg, "int16");
        mFormat = soundFileFormat(headerName, sampleName);
        mFrames = msg.geti(-1);
        mStart = msg.geti(0);
        mLeaveOpen = msg.geti(0);
        // A format of 0 is refused here, before any stage runs.
        if (!mFormat)
            return errFailed;
        return mStart < 0 ? errIndexOutOfRange : ReadCompletionMsg(msg);
    }

    bool Work(SndBuf& mirror) override
    {
        // Negative when the start lies past the end. The file is then still created, but without
        // any frames.
        const int framesLeft = mirror.frames - mStart;
        const int frames = mFrames < 0 ? framesLeft : std::min(mFrames, framesLeft);
        const std::string shown(ShownPath(mWorld, mPath.Text()));
        // Both checks come before the file is opened, so a format or size that cannot be written
        // fails early.
        for (const std::string& problem :
             {soundFileFormatProblem(mFormat), soundFileSizeProblem(mFormat, mirror.channels, frames)}) {
            if (!problem.empty())
                return Fail("File '%s' was not written. %s\n", shown.c_str(), problem.c_str());
        }
        SF_INFO info{
            .samplerate = toInt32(mirror.sampleRate), .channels = mirror.channels, .format = mFormat};
        std::string error;
        OwnedSoundFile file = OpenSoundFileToWrite(mWorld, mPath.Text(), info, error);
        if (!file)
            return Fail("File '%s' could not be opened. '%s'\n", shown.c_str(), error.c_str());

        const bool written =
            frames <= 0 || writeFrames(file.get(), mirror.data + mStart * mirror.channels, frames);
        if (written && mLeaveOpen) {
            LeaveOpen(mirror, std::move(file));
            return true;
        }
        // The file that was there is replaced only by a whole new one.
        const std::string reason = sf_strerror(file.get());
        // Closed by hand, because closing can fail and the reply has to say so. The reason is
        // copied first, since the handle is gone afterwards.
        const std::string failure = closeSoundFile(file.release());
        if (written && failure.empty())
            return true;
        return Fail("File '%s' could not be written. '%s'\n", shown.c_str(),
                    (failure.empty() ? reason : failure).c_str());
    }

    PooledBytes mPath;
    int mFormat = 0;
    int mFrames = 0;
    int mStart = 0;
    bool mLeaveOpen = false;
};

// Works on the mirror alone: `Stage2` strips the file from the copy meant for the engine, so the
// engine's record has no handle to clear.
class BufCloseCmd final : public BufferCommand {
    using BufferCommand::BufferCommand;

    const char* Name() const override { return "/b_close"; }
    bool ChangesBuffer() const override { return false; }

    // A file that was written replaces the one that it was written over only now.
    bool Work(SndBuf& mirror) override
    {
        if (!mirror.soundFile)
            return true;
        // The record lets go of the handle before the outcome is known, so even after a failure no
        // later command can use a closed file.
        const std::string failure = closeSoundFile(std::exchange(mirror.soundFile, nullptr));
        return failure.empty() || Fail("File could not be written. '%s'\n", failure.c_str());
    }
};

} // namespace

// The handlers from here on differ only in the command class that they start.
int meth_b_allocRead(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufAllocReadCmd>(world, msg, sender);
}

int meth_b_allocReadChannel(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufAllocReadChannelCmd>(world, msg, sender);
}

int meth_b_read(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufReadCmd>(world, msg, sender);
}

int meth_b_readChannel(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufReadChannelCmd>(world, msg, sender);
}

int meth_b_write(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufWriteCmd>(world, msg, sender);
}

int meth_b_close(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<BufCloseCmd>(world, msg, sender);
}

} // namespace server

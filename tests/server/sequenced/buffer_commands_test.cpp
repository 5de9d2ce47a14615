/*
 * Sends buffer commands to a server inside the test process and checks the replies, the samples
 * and the files on disk. The world keeps two tables of buffers: commands prepare a change in
 * `mSndBufsDriverSide`, and the engine later takes it over into `mSndBufs`, the table that
 * `buffer` and `samples` read. The first test steps through these stages by hand, while the others
 * let `command` run them all. Expected samples are interleaved, and in data from "stereo.wav" each
 * value tells its frame and, by its sign, its channel.
 */
#include "platform/sound_files/sound_file.h"
#include "server/core/world.h"
#include "tests/server/support/stepped_server.h"
#include "tests/support/files.h"
#include "tests/support/sound.h"

#include <filesystem>
#include <gmock/gmock.h>

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

// Works in a folder that holds "stereo.wav": at 8000 Hz, frame n is n on the left and -n on the right.
class BufferCommands : public testing::Test {
protected:
    static constexpr int kFileFrames = 5000;

    BufferCommands()
    {
        EXPECT_EQ(chdir(scratchPath().c_str()), 0);
        SF_INFO info{.samplerate = 8000, .channels = 2, .format = SF_FORMAT_WAV | SF_FORMAT_FLOAT};
        // The file is closed when the constructor ends, which completes its header before a test
        // reads it.
        const OwnedSoundFile file = openSoundFile("stereo.wav", SFM_WRITE, info);
        for (int n = 0; n < kFileFrames; ++n) {
            const float frame[] = {float(n), float(-n)};
            sf_writef_float(file.get(), frame, 1);
        }
    }

    void done(const std::string& words)
    {
        // Keeps the command and the buffer number: "/b_alloc 1 3 2" must be answered with "/done
        // /b_alloc 1". When nothing follows the number, `find` gives `npos` and the whole text is
        // kept.
        const size_t afterNumber = words.find(' ', words.find(' ') + 1);
        EXPECT_THAT(server.command(words), ElementsAre("/done " + words.substr(0, afterNumber)));
    }

    const server::SndBuf& buffer(int number) { return server.world()->mSndBufs[number]; }
    std::vector<float> samples(int number)
    {
        return {buffer(number).data, buffer(number).data + buffer(number).samples};
    }

    SteppedServer server;
};

TEST_F(BufferCommands, TheEngineSeesANewBufferOnlyAtTheThirdStage)
{
    // The blob is a completion message. It needs the new buffer, so it can take effect no sooner
    // than the engine's stage.
    server.send(message("/b_alloc", {1, 44100, 2, Blob{parseMessage("/b_set 1 0 0.5")}}));
    server.step();
    EXPECT_EQ(buffer(1).data, nullptr);
    EXPECT_EQ(server.world()->mSndBufsDriverSide[1].samples, 88200);
    server.runEngine();
    EXPECT_THAT(server.takeReplies(), IsEmpty());
    // The mask comes from the largest power of two that fits in the 88200 samples: 65536 - 1, and
    // one less again for `mask1`. The rate is the server's own, as no file gave another.
    EXPECT_EQ(std::tuple(buffer(1).mask, buffer(1).mask1, buffer(1).sampleRate),
              std::tuple(65535, 65534, 48000));
    EXPECT_EQ(buffer(1).data[0], 0.5);
    server.serveEngine();
    EXPECT_THAT(server.takeReplies(), ElementsAre("/done /b_alloc 1"));
}

TEST_F(BufferCommands, GenerateZeroAndFree)
{
    // Numbers outside the table, -1 here and 16 below, are expected to act on buffer 0, while the
    // reply repeats the number as it was sent.
    done("/b_gen -1 ramp 3");
    EXPECT_THAT(samples(0), ElementsAre(0, 1, 2));
    done("/b_zero 16");
    EXPECT_THAT(samples(0), ElementsAre(0, 0, 0));
    // Without a size, the ramp refills the three frames that are there. The allocation of 0 frames
    // that follows succeeds and leaves them alone.
    done("/b_gen 0 ramp");
    done("/b_alloc 0 0");
    EXPECT_THAT(samples(0), ElementsAre(0, 1, 2));
    done("/b_free 0");
    EXPECT_EQ(buffer(0).data, nullptr);
    // The five commands above count as one change each, including the allocation that changed no
    // sample.
    EXPECT_EQ(server.world()->mSndBufChangeCounts[0].mChangeCount, 5);
}

TEST_F(BufferCommands, ReadRangesAndChannels)
{
    // The rows build on each other. The first asks for 100 frames but gets the 2 that are left in
    // the file; the second starts behind the end and keeps the old contents. The missing file does
    // no harm because the read would start at frame 3 of a 3-frame buffer, so there is nothing to
    // fetch. The last two rows overwrite just the frames that they name, and a channel may be
    // picked twice.
    const std::pair<const char*, std::vector<float>> steps[] = {
        {"/b_allocRead 1 stereo.wav 4998 100", {4998, -4998, 4999, -4999}},
        {"/b_allocRead 1 stereo.wav 6000", {4998, -4998, 4999, -4999}},
        {"/b_allocReadChannel 1 stereo.wav 1 2 1 0 1", {-1, 1, -1, -2, 2, -2}},
        {"/b_alloc 1 3 2", {0, 0, 0, 0, 0, 0}},
        {"/b_read 1 missing.wav 0 -1 3", {0, 0, 0, 0, 0, 0}},
        {"/b_read 1 stereo.wav 7 -1 1", {0, 0, 7, -7, 8, -8}},
        {"/b_readChannel 1 stereo.wav 3 1 0 0 1 1", {-3, -3, 7, -7, 8, -8}},
    };
    for (const auto& [words, expected] : steps) {
        done(words);
        EXPECT_EQ(samples(1), expected) << words;
    }
    // `/b_alloc` had given the buffer the server's rate; the reads after it brought in the file's.
    EXPECT_EQ(buffer(1).sampleDuration, 1 / 8000.);

    // A negative start counts as the beginning and a length of 0 as the whole file. Channel 1 is
    // the negated one, so the last sample is -4999.
    done("/b_allocReadChannel 2 stereo.wav -5 0 1");
    EXPECT_EQ(buffer(2).frames, kFileFrames);
    EXPECT_EQ(samples(2).back(), 1 - kFileFrames);
}

TEST_F(BufferCommands, WriteARangeAndLeaveAFileOpen)
{
    done("/b_allocRead 1 stereo.wav 0 4");
    // Of the 100 frames asked for, 2 remain from frame 2 on. The final 1 leaves the file open.
    done("/b_write 1 out.caf caf float 100 2 1");
    EXPECT_NE(server.world()->mSndBufsDriverSide[1].soundFile, nullptr);
    // Replacing the buffer while its file is open must not disturb the file, which still ends up
    // with frames 2 and 3 of the old samples.
    done("/b_alloc 1 8");
    done("/b_close 1");
    EXPECT_EQ(server.world()->mSndBufsDriverSide[1].soundFile, nullptr);
    const Sound sound = readSound("out.caf");
    EXPECT_EQ(sound.sampleRate, 8000);
    EXPECT_EQ(sound.channels, (Channels{{2, 3}, {-2, -3}}));

    // Integers may stand in the places of the header and sample format names. The 3 is the number
    // of frames.
    done("/b_write 1 out.aiff 0 0 3");
    EXPECT_EQ(readSound("out.aiff").channels[0].size(), 3);

    // A header and a sample format that cannot go together are refused, with the formats that it takes.
    EXPECT_THAT(server.command("/b_write 1 bytes.wav WAV int8"),
                ElementsAre("/fail /b_write File 'bytes.wav' was not written. A WAV file cannot hold int8 "
                            "samples; it takes uint8, int16, int24, int32, float, double, mulaw, alaw.\n"));
    EXPECT_FALSE(std::filesystem::exists("bytes.wav"));
}

// A file written over another replaces it only when it is whole, and one left open only when it is closed.
TEST_F(BufferCommands, AFullDiskKeepsTheOldFileWhole)
{
    const SmallFolder disk(scratchPath("full"), 64 * 1024);
    done("/b_allocRead 1 stereo.wav");
    done("/b_write 1 full/take.wav wav float 100");
    disk.fill("filler");
    EXPECT_THAT(
        server.command("/b_write 1 full/take.wav wav float"),
        ElementsAre("/fail /b_write File 'full/take.wav' could not be written. 'No space left on device'\n"));
    // Writing no frames and leaving the file open succeeds on the full disk. The failure comes
    // with `/b_close`, which has to finish the file.
    done("/b_write 1 full/take.wav wav float 0 0 1");
    EXPECT_EQ(readSound("full/take.wav").channels[0].size(), 100);
    EXPECT_THAT(server.command("/b_close 1"),
                ElementsAre("/fail /b_close File could not be written. 'No space left on device'\n"));
    EXPECT_EQ(readSound("full/take.wav").channels[0].size(), 100);
    // The two entries are the filler and the old "take.wav".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 2); // no partial file
}

// An 8-bit mono WAV whose samples take no room on the disk.
void writeSparseWav(const std::string& path, uint32_t frames)
{
    SF_INFO info{.samplerate = 8000, .channels = 1, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8};
    // The returned file is dropped at once, and closing it writes a complete header for zero
    // frames.
    openSoundFile(path.c_str(), SFM_WRITE, info);
    std::string header = readFile(path);
    // WAV sizes are little-endian, so the lowest byte goes first.
    const auto putSize = [&](size_t at, uint32_t size) {
        for (int byte = 0; byte < 4; ++byte)
            header[at + byte] = char(size >> (8 * byte));
    };
    // `data` is the position of the size field behind the chunk's name, and the samples start 4
    // bytes later. The size at offset 4 covers the whole file except its first 8 bytes, and a
    // frame is one byte.
    const size_t data = header.rfind("data") + 4;
    putSize(4, uint32_t(data + 4 - 8 + frames));
    putSize(data, frames);
    writeFile(path, header);
    std::filesystem::resize_file(path, data + 4 + frames);
}

// A header that counts in 32 bits is refused a buffer that it cannot count, before anything is written.
TEST_F(BufferCommands, AWriteThatAHeaderCannotCountIsRefused)
{
    done("/b_alloc 2 600000000 1");
    EXPECT_THAT(
        server.command("/b_write 2 big.aiff aiff double"),
        ElementsAre("/fail /b_write File 'big.aiff' was not written. The AIFF header counts at most 4 GiB "
                    "of samples, and these take 4800000000 bytes: write a WAV, which becomes RF64, or a "
                    "W64 or CAF.\n"));
    EXPECT_FALSE(std::filesystem::exists("big.aiff"));
    // What counts is the amount written and not the size of the buffer: 1000 frames of it take
    // 8000 bytes.
    done("/b_write 2 short.aiff aiff double 1000");
}

TEST_F(BufferCommands, AFailureLeavesTheBufferAlone)
{
    writeSparseWav("huge.wav", 2'200'000'000);
    done("/b_gen 1 ramp 2");
    // Two negative sizes have a positive product and must fail all the same. 65536 * 65536 is
    // 2^32, which would wrap to 0 in 32 bits, so the full count in the message shows that it was
    // taken in a wider type. "%s%n" has to come back letter for letter, not as a format.
    const std::pair<std::string, std::string> failures[] = {
        {"/b_alloc 1 -2 -2", "Could not allocate"},
        {"/b_alloc 1 65536 65536", "65536 frames of 65536 channels are 4294967296 samples, more than the "
                                   "2147483647 that a buffer can hold.\n"},
        {"/b_allocRead 1 huge.wav", "2200000000 frames of 1 channels are 2200000000 samples, more than the "
                                    "2147483647 that a buffer can hold.\n"},
        {"/b_gen 1 nothing", "buf gen routine not found"},
        {"/b_gen 1 5", "wrong argument type"},
        {"/b_allocRead 1", "wrong argument type"},
        {"/b_allocRead 1 %s%n", "File '%s%n' could not be opened.\n"},
        {"/b_allocReadChannel 1 stereo.wav 0 0 2", "Channel index out of range.\n"},
        {"/b_readChannel 1 stereo.wav 0 -1 0 0 -1", "Channel index out of range.\n"},
        {"/b_read 1 stereo.wav",
         "channel mismatch. File'stereo.wav' has 2 channels. Buffer has 1 channels.\n"},
        {"/b_readChannel 1 stereo.wav 0 -1 0 0 0 1", "channel mismatch."},
        {"/b_read 1 stereo.wav 0 -1 -1", "index out of range"},
        {"/b_write 1 out.wav wav float -1 -1", "index out of range"},
        {"/b_write 1 out.wav mp9", "failed"},
        {"/b_write 1 no/out.wav", "File 'no/out.wav' could not be opened. 'No such file"},
        {"/b_write 1 /dev/full raw float", "File '/dev/full' could not be written."},
    };
    for (const auto& [words, text] : failures) {
        EXPECT_THAT(server.command(words),
                    ElementsAre(StartsWith("/fail " + words.substr(0, words.find(' ') + 1) + text)));
        EXPECT_THAT(samples(1), ElementsAre(0, 1)) << words;
    }
}

TEST(BufferCommandsWithoutBuffers, Fail)
{
    server::WorldOptions options = testWorldOptions();
    // Without any buffers, not even number 0 is there to fall back on.
    options.mBufferCount = 0;
    EXPECT_THAT(SteppedServer(options).command("/b_alloc 0 8"), ElementsAre("/fail /b_alloc failed"));
}

} // namespace

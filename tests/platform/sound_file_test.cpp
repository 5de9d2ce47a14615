#include "platform/sound_files/sound_file.h"
#include "tests/support/files.h"
#include "tests/support/sound.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace {

TEST(SoundFile, NamesChooseFormats)
{
    const std::tuple<const char*, const char*, int> rows[] = {
        {nullptr, nullptr, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"wav", "int24", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"NEXT", "mulaw", SF_FORMAT_AU | SF_FORMAT_ULAW},
        {"RIFF", "uint8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {"Vorbis", "int16", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"vorbis", "", 0},
        {"WAV", "int", 0},
        {"mp9", "float", 0},
    };
    for (const auto& [header, sample, format] : rows)
        EXPECT_EQ(soundFileFormat(header, sample), format) << testing::PrintToString(header);
}

TEST(SoundFile, WritingClipsAndAnImpossibleFormatSparesTheOldFile)
{
    const std::string path = test::scratchPath("loud.wav");
    SF_INFO info{.samplerate = 8000, .channels = 1, .format = soundFileFormat("WAV", "int16")};
    const float loud[] = {1.5, -1.5};
    sf_writef_float(openSoundFile(path.c_str(), SFM_WRITE, info).get(), loud, 2);

    info.format = soundFileFormat("FLAC", "double");
    EXPECT_FALSE(openSoundFile(path.c_str(), SFM_WRITE, info));
    EXPECT_THAT(test::readSound(path).channels[0], testing::Pointwise(testing::FloatNear(1e-3), {1.f, -1.f}));
}

// A WAV header counts 32 bits, so one whose data passes 4 GiB is written as RF64, and all of it is read
// back; a smaller one stays a WAV. An AIFF, which has no larger form, fails at the write that would pass
// the limit, and its close says so. It takes 4 GiB of the disk for a moment.
TEST(SoundFile, AWavPastFourGibibytesKeepsEverySampleAndAnAiffSaysWhyNot)
{
    constexpr sf_count_t chunk = 1 << 20, frames = (sf_count_t{1} << 32) + chunk;
    const std::string path = test::scratchPath("long");
    ASSERT_GT(std::filesystem::space(test::scratchPath()).available, uintmax_t(frames) * 5 / 4)
        << "the disk has no room for the test";
    // Bytes as they are stored, which spares the test the conversion of four billion samples.
    const auto writeAll = [&](const OwnedSoundFile& file) {
        std::vector<char> bytes(chunk);
        for (sf_count_t written = 0; written < frames; written += chunk) {
            if (written + chunk == frames)
                bytes.assign(chunk, 'z');
            if (sf_write_raw(file.get(), bytes.data(), chunk) != chunk)
                return false;
        }
        return true;
    };

    SF_INFO info{.samplerate = 8000, .channels = 1, .format = soundFileFormat("WAV", "uint8")};
    OwnedSoundFile file = openSoundFile(path.c_str(), SFM_WRITE, info);
    ASSERT_TRUE(file);
    EXPECT_TRUE(writeAll(file));
    EXPECT_EQ(closeSoundFile(file.release()), "");
    SF_INFO read{};
    file = openSoundFile(path.c_str(), SFM_READ, read);
    EXPECT_EQ(read.frames, frames);
    EXPECT_EQ(read.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
    std::vector<char> last(chunk);
    sf_seek(file.get(), frames - chunk, SEEK_SET);
    EXPECT_EQ(sf_read_raw(file.get(), last.data(), chunk), chunk);
    EXPECT_THAT(last, testing::Each('z'));
    file.reset();
    std::filesystem::remove(path);

    info.format = soundFileFormat("AIFF", "int8");
    file = openSoundFile(path.c_str(), SFM_WRITE, info);
    EXPECT_FALSE(writeAll(file));
    EXPECT_EQ(closeSoundFile(file.release()), "File too large");
    EXPECT_FALSE(std::filesystem::exists(path));

    info.format = soundFileFormat("WAV", "int16");
    const short pair[] = {1, -1};
    sf_writef_short(openSoundFile(path.c_str(), SFM_WRITE, info).get(), pair, 2);
    EXPECT_EQ(test::readFile(path).substr(0, 4), "RIFF");
}

} // namespace

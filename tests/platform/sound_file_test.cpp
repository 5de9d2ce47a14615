#include "platform/sound_files/sound_file.h"
#include "tests/support/files.h"
#include "tests/support/sound.h"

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

} // namespace

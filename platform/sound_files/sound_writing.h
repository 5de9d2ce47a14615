// Writing samples that may lie beyond full scale. libsndfile clips them for linear encodings, but for
// mu-law and A-law it uses them, unchecked, as indexes into a table. Plug-ins may use this header.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <sndfile.h>
#include <vector>

inline SF_INFO soundFileInfo(SNDFILE* file)
{
    SF_INFO info{};
    sf_command(file, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    return info;
}

// `sf_write_float` or `sf_write_double`. Answers the number of samples written.
template <std::floating_point Sample>
sf_count_t writeSamples(SNDFILE* file, const Sample* samples, sf_count_t count)
{
    const int encoding = soundFileInfo(file).format & SF_FORMAT_SUBMASK;
    std::vector<Sample> clipped;
    if (encoding == SF_FORMAT_ULAW || encoding == SF_FORMAT_ALAW) {
        clipped.assign(samples, samples + count);
        for (Sample& sample : clipped)
            sample = std::isnan(sample) ? 0 : std::clamp<Sample>(sample, -1, 1);
        samples = clipped.data();
    }
    if constexpr (std::same_as<Sample, float>)
        return sf_write_float(file, samples, count);
    else
        return sf_write_double(file, samples, count);
}

// Whether all of the interleaved frames were written.
inline bool writeFrames(SNDFILE* file, const float* samples, sf_count_t numFrames)
{
    const sf_count_t count = numFrames * soundFileInfo(file).channels;
    return writeSamples(file, samples, count) == count;
}

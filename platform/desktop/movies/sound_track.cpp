#include "platform/desktop/movies/sound_track.h"

#include "platform/desktop/movies/movie_time.h"

#include <utility>

namespace {

constexpr double secondsBehind = 1; // kept for playing backwards
constexpr double longestSkip = 1;
constexpr double settlingSeconds = 0.1; // what a codec gives first after a seek is incomplete

} // namespace

std::unique_ptr<SoundTrack> SoundTrack::open(const std::string& path)
{
    auto decoder = StreamDecoder::open(path, AVMEDIA_TYPE_AUDIO);
    return std::unique_ptr<SoundTrack>(decoder ? new SoundTrack(std::move(decoder)) : nullptr);
}

void SoundTrack::append(const OwnedFrame& frame)
{
    const OwnedFrame stereo(av_frame_alloc());
    mIsAtEnd = !frame || !stereo || !mResampler;
    if (mIsAtEnd)
        return;
    stereo->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    stereo->format = AV_SAMPLE_FMT_FLT;
    stereo->sample_rate = mSampleRate;
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&frame->ch_layout, frame->ch_layout.nb_channels);

    // A closed resampler sets itself up from the next frame, which follows a change of format.
    if (swr_convert_frame(mResampler.get(), stereo.get(), frame.get()) < 0)
        return swr_close(mResampler.get());
    const auto* samples = reinterpret_cast<const StereoSample*>(stereo->data[0]);
    mWindow.insert(mWindow.end(), samples, samples + stereo->nb_samples);
}

void SoundTrack::restartBefore(int64_t index)
{
    mKnownFrom = index - int64_t(secondsBehind * mSampleRate);
    const StreamDecoder::Frame first = mDecoder->seek(double(mKnownFrom) / mSampleRate - settlingSeconds);
    mResampler.reset(swr_alloc());
    mWindow.clear();
    mWindowStart = std::llround(std::fmin(first.start, secondsOf(longestMovie)) * mSampleRate);
    append(first.data);
}

void SoundTrack::extendTo(int64_t index)
{
    const auto kept = int64_t(secondsBehind * mSampleRate);
    while (index >= windowEnd() && !mIsAtEnd) {
        if (std::ssize(mWindow) > 4 * kept) {
            mKnownFrom = mWindowStart = windowEnd() - kept;
            mWindow.erase(mWindow.begin(), mWindow.end() - kept);
        }
        append(mDecoder->next().data);
    }
}

StereoSample SoundTrack::sampleAt(double seconds, int sampleRate)
{
    const double position = seconds * sampleRate;
    const auto index = int64_t(position);
    const bool isFarAhead = !mIsAtEnd && position > double(windowEnd()) + longestSkip * sampleRate;
    if (std::exchange(mSampleRate, sampleRate) != sampleRate || index < mKnownFrom || isFarAhead)
        restartBefore(index);
    extendTo(index + 1);
    if (index < mWindowStart || index + 1 >= windowEnd())
        return {};
    const StereoSample &before = mWindow[index - mWindowStart], &after = mWindow[index + 1 - mWindowStart];
    const float share = float(position - double(index));
    return {std::lerp(before[0], after[0], share), std::lerp(before[1], after[1], share)};
}

#include "platform/desktop/movies/video_track.h"

namespace {

// Decoding further ahead than this is likely to take longer than a seek.
constexpr MovieTime longestSkip = 2 * movieTimeScale;

} // namespace

std::unique_ptr<VideoTrack> VideoTrack::open(const std::string& path)
{
    auto decoder = StreamDecoder::open(path, AVMEDIA_TYPE_VIDEO);
    StreamDecoder::Frame first = decoder ? decoder->next() : StreamDecoder::Frame();
    if (!first.data)
        return nullptr;
    std::unique_ptr<VideoTrack> track(new VideoTrack(std::move(decoder)));
    track->mSize = {first.data->width, first.data->height};
    track->show(std::move(first), 0);
    return track;
}

void VideoTrack::show(StreamDecoder::Frame frame, MovieTime start)
{
    mCurrent = std::move(frame);
    mNext = mDecoder->next();
    mSpan = {start, mNext.data ? nearestMovieTime(mNext.start) : longestMovie};
    mPicture = {};
}

TimeRange VideoTrack::frameAt(MovieTime time)
{
    if (time < mSpan.start || time > mSpan.end + longestSkip) {
        if (StreamDecoder::Frame frame = mDecoder->seek(secondsOf(double(time))); frame.data) {
            // The first frame also fills the time before it.
            const MovieTime start = nearestMovieTime(frame.start);
            show(std::move(frame), start > time ? 0 : start);
        }
    }
    while (mNext.data && mSpan.end <= time)
        show(std::move(mNext), mSpan.end);
    return mSpan;
}

QImage VideoTrack::pictureAt(MovieTime time)
{
    frameAt(time);
    if (mPicture.isNull())
        mPicture = imageOfFrame(*mCurrent.data);
    return mPicture;
}

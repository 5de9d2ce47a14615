// The pictures of a movie file, by time. Going forwards decodes each frame once; anything else seeks.
#pragma once

#include "platform/desktop/codecs/stream_decoder.h"
#include "platform/desktop/movies/movie_time.h"

class VideoTrack {
public:
    // Null unless the file has a picture that can be decoded.
    static std::unique_ptr<VideoTrack> open(const std::string& path);

    double duration() const { return mDecoder->duration(); }
    QSize size() const { return mSize; }

    // The frame that shows at a time, and for how long it does. The last one never ends.
    QImage pictureAt(MovieTime time);
    TimeRange frameAt(MovieTime time);

private:
    explicit VideoTrack(std::unique_ptr<StreamDecoder> decoder) : mDecoder(std::move(decoder)) {}
    void show(StreamDecoder::Frame frame, MovieTime start);

    std::unique_ptr<StreamDecoder> mDecoder;
    StreamDecoder::Frame mCurrent, mNext;
    TimeRange mSpan; // of the current frame
    QImage mPicture; // the same frame, converted when it is first asked for
    QSize mSize;
};

// The frames of one stream of a media file, in order. Times are seconds from the start of the file.
#pragma once

#include "platform/desktop/codecs/ffmpeg.h"

#include <string>

class StreamDecoder {
public:
    struct Frame {
        OwnedFrame data; // null after the last one
        double start = 0;
    };

    // The file's main stream of that type. Null when it has none that can be decoded.
    static std::unique_ptr<StreamDecoder> open(const std::string& path, AVMediaType type);

    double duration() const;

    // Damaged frames are left out.
    Frame next();

    // Answers a frame that starts at or before `time`, or else the first one, and goes on from there.
    Frame seek(double time);

private:
    StreamDecoder() = default;
    bool feedCodec();
    double fileStart() const;

    OwnedInput mInput;
    OwnedCodec mCodec;
    AVStream* mStream = nullptr;
    double mEndOfLastFrame = 0;
};

// FFmpeg's objects with owners, and what still pictures and movies both need of them.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QImage>
#include <memory>

// FFmpeg frees through the address of a pointer.
template <auto release>
struct FreeWith {
    template <class Object>
    void operator()(Object* object) const
    {
        release(&object);
    }
};

using OwnedCodec = std::unique_ptr<AVCodecContext, FreeWith<avcodec_free_context>>;
using OwnedInput = std::unique_ptr<AVFormatContext, FreeWith<avformat_close_input>>;
using OwnedFrame = std::unique_ptr<AVFrame, FreeWith<av_frame_free>>;
using OwnedPacket = std::unique_ptr<AVPacket, FreeWith<av_packet_free>>;

// Failures are reported by results, so FFmpeg's own remarks on standard error are turned off.
void silenceFFmpeg();

// Not yet open. Null for a null codec, which is what FFmpeg finds when it was built without one.
OwnedCodec newCodec(const AVCodec* codec);

// A null image if the frame cannot be converted.
QImage imageOfFrame(const AVFrame& frame);

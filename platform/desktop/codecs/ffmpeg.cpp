#include "platform/desktop/codecs/ffmpeg.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// The converter assumes standard-definition video of limited range unless it is told otherwise.
void describeColors(SwsContext* converter, const AVFrame& frame)
{
    int *sourceTable, *table, sourceRange, range, brightness, contrast, saturation;
    if (sws_getColorspaceDetails(converter, &sourceTable, &sourceRange, &table, &range, &brightness,
                                 &contrast, &saturation)
        >= 0) {
        sws_setColorspaceDetails(converter, sws_getCoefficients(frame.colorspace),
                                 sourceRange || frame.color_range == AVCOL_RANGE_JPEG, table, range,
                                 brightness, contrast, saturation);
    }
}

} // namespace

void silenceFFmpeg()
{
    av_log_set_level(AV_LOG_QUIET);
}

OwnedCodec newCodec(const AVCodec* codec)
{
    silenceFFmpeg();
    return OwnedCodec(codec ? avcodec_alloc_context3(codec) : nullptr);
}

QImage imageOfFrame(const AVFrame& frame)
{
    const std::unique_ptr<SwsContext, decltype(&sws_freeContext)> converter(
        sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width, frame.height,
                       AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr),
        sws_freeContext);
    // The converter may write past the end of a row, so it gets a frame with the padding that it expects.
    const OwnedFrame converted(av_frame_alloc());
    if (!converter || !converted)
        return {};
    describeColors(converter.get(), frame);
    converted->format = AV_PIX_FMT_RGB32;
    converted->width = frame.width;
    converted->height = frame.height;
    if (sws_scale_frame(converter.get(), converted.get(), &frame) < 0)
        return {};
    return QImage(converted->data[0], frame.width, frame.height, converted->linesize[0],
                  QImage::Format_ARGB32)
        .copy();
}

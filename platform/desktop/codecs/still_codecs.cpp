/*
 * Passes single pictures through FFmpeg's codecs without any container. To encode, frameOf copies
 * a picture into a frame and encode turns that into one packet; decoding goes the other way and
 * ends in imageOfFrame. A null frame from a failed step gives empty bytes, so callers need not
 * check in between.
 */
#include "platform/desktop/codecs/still_codecs.h"

#include "platform/desktop/codecs/ffmpeg.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace {

// The picture's bytes must be laid out as `format` says.
OwnedFrame frameOf(const QImage& picture, AVPixelFormat format)
{
    OwnedFrame frame(av_frame_alloc());
    if (!frame || picture.isNull())
        return nullptr;
    frame->format = format;
    frame->width = picture.width();
    frame->height = picture.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // The two row lengths may differ by padding, so only the pixels of each row are copied: 30
    // bytes for ten RGB888 pixels, although QImage's row takes 32.
    av_image_copy_plane(frame->data[0], frame->linesize[0], picture.constBits(), int(picture.bytesPerLine()),
                        picture.width() * picture.depth() / 8, picture.height());
    if (format == AV_PIX_FMT_PAL8) {
        QList<QRgb> palette = picture.colorTable();
        // The copy below always reads 256 entries, while a picture of three colours may have a
        // table of three. The rest is filled with black.
        palette.resize(AVPALETTE_COUNT, qRgb(0, 0, 0));
        std::memcpy(frame->data[1], palette.constData(), AVPALETTE_SIZE);
    }
    return frame;
}

// `options` are the encoder's own, as "name=value" joined by colons.
QByteArray encode(AVCodecID type, const OwnedFrame& frame, const char* options)
{
    const OwnedCodec codec = newCodec(avcodec_find_encoder(type));
    const OwnedPacket packet(av_packet_alloc());
    if (!codec || !frame || !packet)
        return {};
    codec->pix_fmt = AVPixelFormat(frame->format);
    codec->width = frame->width;
    codec->height = frame->height;
    codec->time_base = {1, 1};
    // The encoder reads its private options when it is opened, so they must be set before that.
    av_set_options_string(codec->priv_data, options, "=", ":");
    // The null frame ends the input, so an encoder that holds frames back gives up its packet now.
    if (avcodec_open2(codec.get(), nullptr, nullptr) < 0 || avcodec_send_frame(codec.get(), frame.get()) < 0
        || avcodec_send_frame(codec.get(), nullptr) < 0
        || avcodec_receive_packet(codec.get(), packet.get()) < 0)
        return {};
    return {reinterpret_cast<const char*>(packet->data), packet->size};
}

} // namespace

QByteArray encodeGif(const QImage& picture)
{
    constexpr char trailer = ';'; // the encoder leaves it to whoever has written the last frame
    const QImage indexed = picture.convertedTo(QImage::Format_ARGB32).convertedTo(QImage::Format_Indexed8);
    const QByteArray bytes = encode(AV_CODEC_ID_GIF, frameOf(indexed, AV_PIX_FMT_PAL8), "gifflags=0");
    return bytes.isEmpty() ? bytes : bytes + trailer;
}

QByteArray encodeJpeg2000(const QImage& picture)
{
    // The conversion drops alpha and gives the byte order of RGB24. The 5/3 wavelet is the
    // reversible one.
    return encode(AV_CODEC_ID_JPEG2000, frameOf(picture.convertedTo(QImage::Format_RGB888), AV_PIX_FMT_RGB24),
                  "pred=dwt53");
}

QImage decodeJpeg2000(const QByteArray& bytes)
{
    const OwnedCodec codec = newCodec(avcodec_find_decoder(AV_CODEC_ID_JPEG2000));
    const OwnedPacket packet(av_packet_alloc());
    const OwnedFrame frame(av_frame_alloc());
    // The size is checked before it is narrowed to int. The packet gets its own copy because
    // decoders may read past the end, and av_new_packet adds the padding for that.
    if (!codec || !packet || !frame || bytes.size() > INT_MAX
        || av_new_packet(packet.get(), int(bytes.size())) < 0)
        return {};
    std::memcpy(packet->data, bytes.constData(), bytes.size());
    if (avcodec_open2(codec.get(), nullptr, nullptr) < 0 || avcodec_send_packet(codec.get(), packet.get()) < 0
        || avcodec_send_packet(codec.get(), nullptr) < 0
        || avcodec_receive_frame(codec.get(), frame.get()) < 0)
        return {};
    return imageOfFrame(*frame);
}

/*
 * Decodes one stream of a local media file, frame by frame, with times in seconds from the start
 * of the file. next asks the codec for a frame and has feedCodec read packets until one comes out.
 * seek moves the file, empties the codec and calls next to see where it landed.
 */
#include "platform/desktop/codecs/stream_decoder.h"

#include "platform/desktop/file_url.h"

namespace {

// Neither the name nor the file's contents can choose another protocol.
OwnedInput openInput(const std::string& path)
{
    if (!isRegularFile(path))
        return nullptr;
    silenceFFmpeg();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // Keeps a name such as shot%03d.png from being taken for a numbered sequence of pictures.
    av_dict_set(&options, "pattern_type", "none", 0);
    AVFormatContext* opened = nullptr;
    avformat_open_input(&opened, ("file:" + path).c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the file opened.
    av_dict_free(&options);
    OwnedInput input(opened);
    return input && avformat_find_stream_info(opened, nullptr) >= 0 ? std::move(input) : nullptr;
}

} // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::open(const std::string& path, AVMediaType type)
{
    OwnedInput input = openInput(path);
    const AVCodec* found = nullptr;
    const int index = input ? av_find_best_stream(input.get(), type, -1, -1, &found, 0) : -1;
    if (index < 0)
        return nullptr;
    AVStream* stream = input->streams[index];
    OwnedCodec codec = newCodec(found);
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return nullptr;
    codec->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec.get(), nullptr, nullptr) < 0)
        return nullptr;

    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder);
    decoder->mInput = std::move(input);
    decoder->mCodec = std::move(codec);
    // This points into the input's context, which the decoder owns, so it stays valid as long as
    // the decoder does.
    decoder->mStream = stream;
    return decoder;
}

double StreamDecoder::fileStart() const
{
    return mInput->start_time == AV_NOPTS_VALUE ? 0 : double(mInput->start_time) / AV_TIME_BASE;
}

double StreamDecoder::duration() const
{
    // An unknown duration is negative in FFmpeg and comes out as zero.
    return mInput->duration > 0 ? double(mInput->duration) / AV_TIME_BASE : 0;
}

// False once the codec has been told that the file is at its end.
bool StreamDecoder::feedCodec()
{
    const OwnedPacket packet(av_packet_alloc());
    while (packet && av_read_frame(mInput.get(), packet.get()) >= 0) {
        if (packet->stream_index == mStream->index) {
            // The result is not examined: after a packet that the codec rejects, next simply asks
            // for another.
            avcodec_send_packet(mCodec.get(), packet.get());
            return true;
        }
        av_packet_unref(packet.get());
    }
    // The first null packet makes the codec give up the frames it still holds; a second one is
    // refused, which ends the loop in next.
    return avcodec_send_packet(mCodec.get(), nullptr) >= 0;
}

StreamDecoder::Frame StreamDecoder::next()
{
    OwnedFrame frame(av_frame_alloc());
    if (!frame)
        return {};
    while (const int status = avcodec_receive_frame(mCodec.get(), frame.get())) {
        if (status == AVERROR_EOF || !feedCodec())
            return {};
    }
    const double unit = av_q2d(mStream->time_base);
    const int64_t stamp = frame->best_effort_timestamp;
    // In units of 1/90000, stamp 216000 is 2.4 s; in a file that starts at 1.4 s the frame starts
    // at 1.0. A frame without a stamp starts where the last one ended.
    const double start = stamp == AV_NOPTS_VALUE ? mEndOfLastFrame : double(stamp) * unit - fileStart();
    mEndOfLastFrame = start + double(frame->pkt_duration) * unit;
    return {std::move(frame), start};
}

// In some containers a seek lands behind the key frame that the time needs, so it aims earlier and earlier.
StreamDecoder::Frame StreamDecoder::seek(double time)
{
    // The margins run 0, 1, 3, 7. For time 5 the targets are 5, 4, 2 and -2, and a negative target
    // ends the search with whatever frame comes.
    for (double margin = 0;; margin = 2 * margin + 1) {
        const double target = time - margin;
        const auto stamp = int64_t((target + fileStart()) / av_q2d(mStream->time_base));
        if (av_seek_frame(mInput.get(), mStream->index, stamp, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(mInput.get(), mStream->index, stamp, 0);
        // Without this the codec could still give frames from the old position, and after the end
        // of the file it would accept no more packets.
        avcodec_flush_buffers(mCodec.get());
        mEndOfLastFrame = std::max(target, 0.0);
        Frame frame = next();
        if ((frame.data && frame.start <= time) || target < 0)
            return frame;
    }
}

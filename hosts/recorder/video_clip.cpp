// A video of the run at the program's own pace: each picture a frame, timed
// to the millisecond it was shown, scaled to the clip's size by nearest
// neighbour so that the picture's pixels stay sharp squares.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <type_traits>

#include "hosts/recorder/clip_writer.h"

namespace hosts {

namespace {

constexpr AVRational kMillisecond{1, 1000};
// What players are told of the pace; the frames keep their own times.
constexpr AVRational kNominalRate{70, 1};
constexpr int kBufferSize = 1 << 16;
// The encoder's threads, beside the program's own: enough to keep the pace
// of a 70 Hz display at 1280 x 960 on a few cores.
constexpr int kEncoderThreads = 4;

std::string avFailure(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg takes the full count as success and a negative code as failure. The cause also stays in
// out.error, where failure() looks first.
int writeOut(void* opaque, uint8_t* bytes, int count) {
    ClipFile& out = *static_cast<ClipFile*>(opaque);
    return out.write(bytes, size_t(count)) ? count : AVERROR(out.error);
}

// The MP4 muxer goes back to write the sizes of what it wrote.
int64_t seekOut(void* opaque, int64_t offset, int whence) {
    ClipFile& out = *static_cast<ClipFile*>(opaque);
    // This asks for the size and must not move the file: without the way back to here, the next
    // write would land at the end.
    if (whence == AVSEEK_SIZE) {
        const off_t here = ::lseek(out.fd, 0, SEEK_CUR);
        const off_t end = ::lseek(out.fd, 0, SEEK_END);
        ::lseek(out.fd, here, SEEK_SET);
        return end;
    }
    const off_t at = ::lseek(out.fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

struct CodecChoice {
    const char* muxer;
    const char* encoder;
    AVCodecID fallback;
};

// open tries the named encoder first, and takes whatever encoder FFmpeg has for the codec id when
// that one is absent.
CodecChoice codecFor(ClipFormat format) {
    if (format == ClipFormat::WebM) return {"webm", "libvpx-vp9", AV_CODEC_ID_VP9};
    return {"mp4", "libx264", AV_CODEC_ID_H264};
}

// Owns the FFmpeg objects of one clip; open must succeed before add or finish. A picture goes
// through scale_ into frame_, from codec_ into packet_, then to format_, whose bytes leave through
// io_ to out_. io_ keeps a pointer to out_, so the object must stay where it is.
class VideoClip : public ClipWriter {
  public:
    VideoClip(int fd, ClipSize size) : out_{fd}, size_(size) {}
    ~VideoClip() override;
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    bool open(ClipFormat format, std::string& why);
    bool add(const ClipPicture& picture, std::string& why) override;
    bool finish(uint64_t endMs, std::string& why) override;

  private:
    bool send(const AVFrame* frame, std::string& why);
    // The file's own error comes first, so that a full disk is reported as such and not as a
    // general FFmpeg code.
    std::string failure(int code) const {
        return out_.error != 0 ? std::strerror(out_.error) : avFailure(code);
    }

    ClipFile out_;
    ClipSize size_;
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scale_ = nullptr;
    int scaledLines_ = 0;  // the picture height scale_ was made for
    bool anyFrame_ = false;
    uint64_t firstMs_ = 0;
    int64_t lastPts_ = -1;
};

// Works after an open that stopped at any step, as these calls accept null. avio_context_free
// leaves the buffer alone, so it is freed before, and through io_->buffer because FFmpeg may have
// replaced the one open allocated.
VideoClip::~VideoClip() {
    sws_freeContext(scale_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
    avformat_free_context(format_);
}

bool VideoClip::open(ClipFormat format, std::string& why) {
    // What goes wrong reaches the user as the recording's one message.
    av_log_set_level(AV_LOG_QUIET);
    const CodecChoice choice = codecFor(format);
    int code = avformat_alloc_output_context2(&format_, nullptr, choice.muxer, nullptr);
    if (code < 0) {
        why = "no " + std::string(choice.muxer) + " muxer: " + avFailure(code);
        return false;
    }
    const AVCodec* encoder = avcodec_find_encoder_by_name(choice.encoder);
    if (!encoder) encoder = avcodec_find_encoder(choice.fallback);
    if (!encoder) {
        why = "this FFmpeg has no " + std::string(avcodec_get_name(choice.fallback)) + " encoder";
        return false;
    }
    codec_ = avcodec_alloc_context3(encoder);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (buffer) io_ = avio_alloc_context(buffer, kBufferSize, 1, &out_, nullptr, writeOut, seekOut);
    if (!codec_ || !frame_ || !packet_ || !io_) {
        if (!io_) av_free(buffer);
        why = std::strerror(ENOMEM);
        return false;
    }
    codec_->width = size_.width;
    codec_->height = size_.height;
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = kMillisecond;
    codec_->framerate = kNominalRate;
    // At most 140 frames from one key frame to the next: two seconds at the nominal 70 Hz, longer
    // where the run shows pictures less often.
    codec_->gop_size = 2 * kNominalRate.num;
    codec_->thread_count = kEncoderThreads;
    // The colours as the conversion makes them: BT.601, limited range.
    codec_->colorspace = AVCOL_SPC_SMPTE170M;
    codec_->color_primaries = AVCOL_PRI_SMPTE170M;
    codec_->color_trc = AVCOL_TRC_SMPTE170M;
    codec_->color_range = AVCOL_RANGE_MPEG;
    // The results of these calls are not checked, so an encoder that lacks an option keeps its own
    // default. In libvpx-vp9 a zero bit rate beside crf selects constant quality, and zero lag
    // means no look-ahead.
    if (format == ClipFormat::WebM) {
        av_opt_set(codec_->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(codec_->priv_data, "cpu-used", 8, 0);
        av_opt_set_int(codec_->priv_data, "row-mt", 1, 0);
        av_opt_set_int(codec_->priv_data, "lag-in-frames", 0, 0);
        av_opt_set_int(codec_->priv_data, "crf", 32, 0);
        codec_->bit_rate = 0;
    } else {
        av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec_->priv_data, "crf", "20", 0);
    }
    // Has to be set before avcodec_open2: it tells the encoder to put its headers in the codec's
    // extra data, where such a muxer expects them, instead of in the packets.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The same run gives the same file: no random ids, no version strings.
    format_->flags |= AVFMT_FLAG_BITEXACT;
    codec_->flags |= AV_CODEC_FLAG_BITEXACT;
    if ((code = avcodec_open2(codec_, encoder, nullptr)) < 0) {
        why = "cannot start the " + std::string(encoder->name) + " encoder: " + avFailure(code);
        return false;
    }
    stream_ = avformat_new_stream(format_, nullptr);
    // Copied only once the encoder is open, since opening it fills in the header data the muxer
    // needs.
    if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, codec_) < 0) {
        why = std::strerror(ENOMEM);
        return false;
    }
    stream_->time_base = kMillisecond;
    stream_->avg_frame_rate = kNominalRate;
    format_->pb = io_;
    // The muxer may choose another stream_->time_base here, which is why send rescales every
    // packet.
    if ((code = avformat_write_header(format_, nullptr)) < 0) {
        why = failure(code);
        return false;
    }
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = size_.width;
    frame_->height = size_.height;
    if ((code = av_frame_get_buffer(frame_, 0)) < 0) {
        why = avFailure(code);
        return false;
    }
    return true;
}

bool VideoClip::add(const ClipPicture& picture, std::string& why) {
    // A scaler fits one source height, so a change of height rebuilds it. scaledLines_ starts at 0
    // and Recording::take drops pictures without lines, so the first picture always builds one.
    if (picture.lines != scaledLines_) {
        sws_freeContext(scale_);
        scale_ =
            sws_getContext(ClipPicture::kWidth, picture.lines, AV_PIX_FMT_BGRA, size_.width,
                           size_.height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        scaledLines_ = scale_ ? picture.lines : 0;
        if (!scale_) {
            why = "cannot scale the picture to the video's size";
            return false;
        }
    }
    // The encoder may still hold the planes of the last frame. In that case frame_ gets new ones
    // here, so that scaling into them cannot change a picture not yet encoded.
    int code = av_frame_make_writable(frame_);
    if (code < 0) {
        why = avFailure(code);
        return false;
    }
    const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(picture.pixels.data())};
    // A line is 640 x 4 = 2560 bytes. 0xAARRGGBB lies in memory as B, G, R, A on a little-endian
    // machine, hence the BGRA source format.
    const int sourceStride[] = {ClipPicture::kWidth * 4};
    sws_scale(scale_, source, sourceStride, 0, picture.lines, frame_->data, frame_->linesize);
    if (!anyFrame_) firstMs_ = picture.ms;
    anyFrame_ = true;
    // Each frame a millisecond at least after the one before.
    const int64_t at = int64_t(picture.ms - firstMs_);
    // With a first picture at 100 ms, pictures at 100, 114 and 114 get the times 0, 14 and 15.
    // lastPts_ starts at -1 so that the first can be 0.
    lastPts_ = at > lastPts_ ? at : lastPts_ + 1;
    frame_->pts = lastPts_;
    return send(frame_, why);
}

// Hands the frame (nothing: the end) to the encoder and writes what it gives.
bool VideoClip::send(const AVFrame* frame, std::string& why) {
    int code = avcodec_send_frame(codec_, frame);
    // The encoder is emptied before each return, so it has room for the next frame. EAGAIN means
    // it wants more input, AVERROR_EOF that the flush begun by a null frame is complete.
    while (code >= 0) {
        code = avcodec_receive_packet(codec_, packet_);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) break;
        // If the stream counts in 1/16000 s, a time of 14 ms becomes 224.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // Takes over the packet's data and leaves packet_ blank for the next round.
        code = av_interleaved_write_frame(format_, packet_);
        if (code >= 0 && io_->error < 0) code = io_->error;
    }
    why = failure(code);
    return false;
}

bool VideoClip::finish(uint64_t, std::string& why) {
    if (!anyFrame_) {
        why = "the run showed no picture";
        return false;
    }
    // The order matters: the encoder's last packets must be in before the trailer closes the file.
    // The flush then empties the output buffer, which the destructor would free unwritten, and
    // only after it does io_->error tell of every write.
    if (!send(nullptr, why)) return false;
    int code = av_write_trailer(format_);
    avio_flush(io_);
    if (code >= 0 && io_->error < 0) code = io_->error;
    if (code < 0) {
        why = failure(code);
        return false;
    }
    return true;
}

}  // namespace

}  // namespace hosts

// The video module's one entry (clip_writer.h).
extern "C" hosts::ClipWriter* yulemere_make_video_writer(int fd, hosts::ClipFormat format,
                                                         hosts::ClipSize size, std::string& why) {
    static_assert(std::is_same_v<decltype(&yulemere_make_video_writer), hosts::VideoWriterMaker>);
    // A clip whose open fails is destroyed here with whatever it had allocated; otherwise the
    // caller owns the returned pointer.
    auto clip = std::make_unique<hosts::VideoClip>(fd, size);
    if (!clip->open(format, why)) return nullptr;
    return clip.release();
}

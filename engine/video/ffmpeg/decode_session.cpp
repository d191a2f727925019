// The video module: FFmpeg decoding a local file into RGBA pictures for the
// decoder thread of the game that loaded it.
#include "engine/platform/image.h"  // its size limit only: the module links nothing of the engine
#include "engine/video/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <string>

namespace engine {
namespace {

// avformat_close_input and most of the free calls below want the address of a pointer so that they
// can null it. Each deleter gives the address of its own parameter, since the unique_ptr has
// already let go of the object.
struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScaleFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct DictFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

// av_strerror fills the buffer even for a code it does not know, so the text is never empty on
// failure.
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The FFmpeg objects of one decoding run, all on the decoder's thread.
class DecodeSession {
 public:
  explicit DecodeSession(const VideoSink& sink) : sink_(sink) {}

  // Play needs all that a true return leaves behind: an open file, a valid stream_ and an opened
  // codec. Each failure is reported through the sink before false comes back.
  bool Open(const std::string& path) {
    AVDictionary* raw = nullptr;
    av_dict_set(&raw, "protocol_whitelist", "file", 0);
    av_dict_set(&raw, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    std::unique_ptr<AVDictionary, DictFree> options(raw);
    AVFormatContext* f = nullptr;
    // avformat_open_input swaps the dictionary for one with the entries it did not use. Ownership
    // therefore leaves the unique_ptr here, and whatever comes back is freed below on success and
    // failure alike.
    AVDictionary* opts = options.release();
    const int opened = avformat_open_input(&f, path.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (opened < 0) return Fail("cannot open " + path + ": " + AvError(opened));
    format_.reset(f);
    if (avformat_find_stream_info(f, nullptr) < 0) return Fail("no streams in " + path);
    const AVCodec* codec = nullptr;
    // This also picks the decoder; a video stream that no built-in decoder can read comes back as
    // a negative number.
    stream_ = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return Fail("no video in " + path);
    return OpenCodec(codec);
  }

  // Decodes to the end (again and again when looping); false when stopped.
  bool Play(bool loop) {
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet_ || !frame_) return Fail("out of memory");
    while (true) {
      const int read = av_read_frame(format_.get(), packet_.get());
      // Any read error counts as the end of the file, so pictures the codec still holds are shown
      // before the run ends or loops.
      if (read < 0) {
        if (!Drain()) return false;
        // Without the test of shown_, a looping file that never gives a picture would be read
        // round and round for ever.
        if (!loop || shown_ == 0) return true;
        if (!Rewind()) return Fail("cannot rewind the video");
        continue;
      }
      const bool ours = packet_->stream_index == stream_;
      // Packets of other streams, such as sound, are read and dropped.
      const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
      av_packet_unref(packet_.get());
      // A damaged packet is skipped; the next key frame picks up again.
      if (sent < 0 && sent != AVERROR(EAGAIN)) continue;
      // Taking all ready pictures after each packet leaves the codec room for the next one.
      if (ours && !Receive()) return false;
    }
  }

 private:
  bool Fail(const std::string& why) {
    sink_.fail(sink_.owner, why.c_str());
    return false;
  }

  bool OpenCodec(const AVCodec* codec) {
    const AVStream* s = format_->streams[stream_];
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_ || avcodec_parameters_to_context(codec_.get(), s->codecpar) < 0)
      return Fail("bad video stream");
    // One thread is plenty for a small teaser, and keeps the game's cores free.
    codec_->thread_count = 1;
    if (avcodec_open2(codec_.get(), codec, nullptr) < 0) return Fail("cannot decode this video");
    const int w = codec_->width, h = codec_->height;
    // The size is checked before the sink is asked for memory, and Deliver later skips frames that
    // differ from it.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return Fail("video size out of range");
    timeBase_ = av_q2d(s->time_base);
    // The average rate comes first, then the stream's base rate, then 25 a second. A rate of
    // 30000/1001 gives 1001/30000, about 0.033 s a picture.
    const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
    start_ = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    return true;
  }

  // False only when the sink wants no more; a codec that needs input, is drained or met a bad
  // picture gives true.
  bool Receive() {
    while (true) {
      const int got = avcodec_receive_frame(codec_.get(), frame_.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return true;  // a bad picture: wait for the next one
      const bool kept = Deliver();
      av_frame_unref(frame_.get());
      if (!kept) return false;
    }
  }

  // A null packet makes the codec give up the pictures it held back. After that it takes no
  // packets until it is flushed, so the flush is what lets a looping video go on.
  bool Drain() {
    avcodec_send_packet(codec_.get(), nullptr);
    const bool kept = Receive();
    avcodec_flush_buffers(codec_.get());
    return kept;
  }

  // Stamps start over in each round while playback time runs on. With the last picture at 9.96 s
  // and 0.04 s a picture, the next round is shifted by 10 s, and the one after by 20 s.
  bool Rewind() {
    loopOffset_ = lastTime_ + frameSeconds_;
    return av_seek_frame(format_.get(), stream_, start_, AVSEEK_FLAG_BACKWARD) >= 0;
  }

  // With a time base of 1/12800, a stamp 512 past start_ is 0.04 s, or 10.04 s in a round shifted
  // by 10. A picture without a stamp follows the last by one frame, and the very first is due at
  // 0.
  double FrameTime() const {
    const int64_t pts = frame_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return lastTime_ + (shown_ > 0 ? frameSeconds_ : 0);
    return loopOffset_ + static_cast<double>(pts - start_) * timeBase_;
  }

  // A frame that cannot be used is skipped with true; false means stop.
  bool Deliver() {
    const int w = frame_->width, h = frame_->height;
    if (w != codec_->width || h != codec_->height || w <= 0 || h <= 0) return true;
    // The call reuses the old context if nothing changed, else frees it and makes another. So the
    // pointer is released to it and its answer taken back. Source and target sizes match: only the
    // pixel format changes.
    scale_.reset(sws_getCachedContext(scale_.release(), w, h, static_cast<AVPixelFormat>(frame_->format), w,
                                      h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale_) return true;
    uint8_t* pixels = sink_.picture(sink_.owner, w, h);
    if (!pixels) return false;
    // RGBA lies in a single plane, so the other three stay empty; a row of 640 pixels takes 2560
    // bytes.
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    const int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(scale_.get(), frame_->data, frame_->linesize, 0, h, dst, dstStride);
    // Pictures never go back in time, even when a file's stamps do.
    const double t = std::max(FrameTime(), shown_ > 0 ? lastTime_ : 0.0);
    lastTime_ = t;
    ++shown_;
    return sink_.push(sink_.owner, t);
  }

  // Held by reference: the caller's sink must outlive the session.
  const VideoSink& sink_;
  std::unique_ptr<AVFormatContext, FormatCloser> format_;
  std::unique_ptr<AVCodecContext, CodecCloser> codec_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<SwsContext, ScaleFree> scale_;
  int stream_ = -1;
  double timeBase_ = 0;
  double frameSeconds_ = 1.0 / 25;
  // In units of timeBase_, not seconds.
  int64_t start_ = 0;
  double loopOffset_ = 0;
  double lastTime_ = 0;
  int64_t shown_ = 0;
};

}  // namespace
}  // namespace engine

// C linkage keeps the name as written, so that dlsym finds it. The call returns when decoding is
// over; Play's result can be dropped because failures have already gone to the sink.
extern "C" __attribute__((visibility("default"))) void sinkhole_decode_video(const char* path, int loop,
                                                                             const engine::VideoSink* sink) {
  engine::DecodeSession session(*sink);
  if (session.Open(path)) session.Play(loop != 0);
}

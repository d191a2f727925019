#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/image.h"

namespace engine {

// A local video file decoded by FFmpeg on a thread of its own into RGBA
// pictures, a few ahead of playback. The main loop only takes the picture
// that is due, which never waits for decoding. Only MP4 and QuickTime files
// are opened, and only from the local disk: a file from outside cannot make
// FFmpeg fetch or read anything else.
class VideoDecoder {
 public:
  VideoDecoder(std::string path, bool loop);
  // Stops the thread; it is waiting for room most of the time, so this is quick.
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // The newest picture due at `seconds` since playback began, once; null
  // when no new picture is due.
  std::shared_ptr<const Bitmap> TakeFrame(double seconds);

  // At least one picture has been decoded.
  bool HasPicture() const;
  // The thread has ended: the file failed, or it played to its end without looping.
  bool Finished() const;
  // Why the file failed; empty while it has not.
  std::string error() const;
  const std::string& path() const { return path_; }

  // Pictures decoded ahead of playback.
  static constexpr size_t kQueue = 3;

 private:
  struct Frame {
    double time;
    std::shared_ptr<const Bitmap> picture;
  };
  void Run(bool loop);
  // Waits for room in the queue; false when asked to stop.
  bool Push(Frame frame);
  void Fail(std::string why);

  const std::string path_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::deque<Frame> queue_;
  bool stop_ = false;
  bool finished_ = false;
  bool hasPicture_ = false;
  std::string error_;
  std::thread thread_;

  friend class DecodeSession;
};

// Whether a file decodes as a video: opens it and decodes its first picture
// on the decoder's thread. A routine co_awaits it.
class VideoProbe {
 public:
  explicit VideoProbe(std::string path) : decoder_(std::move(path), false) {}
  bool IsDone() const { return decoder_.HasPicture() || decoder_.Finished(); }
  bool ok() const { return decoder_.HasPicture(); }
  std::string error() const { return decoder_.error(); }

 private:
  VideoDecoder decoder_;
};

}  // namespace engine

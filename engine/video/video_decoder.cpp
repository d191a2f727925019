/*
 * Decodes a video on a thread of its own and passes the pictures to the main loop through a short
 * queue. The constructor starts the thread, which loads the module and calls it with three
 * callbacks: Picture allocates a bitmap, Push queues it, blocking while the queue is full, and
 * Fail records the reason. TakeFrame removes what is due and wakes the thread. The queue, flags
 * and error text are shared, and mutex_ guards them all.
 */
#include "engine/video/video_decoder.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/video/video_module.h"

namespace engine {
namespace {

// In order of preference. If the program's own path cannot be read, only the first place is left
// out.
std::vector<std::string> ModulePlaces() {
  std::vector<std::string> places;
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) places.push_back((self.parent_path() / kVideoModuleName).string());
  places.emplace_back(SINKHOLE_VIDEO_MODULE);  // where the build put it
  return places;
}

// The module's entry, loaded once for the whole run and kept; null, with
// the reason, when it cannot be loaded.
DecodeVideo LoadModule(std::string& why) {
  static std::once_flag once;
  static DecodeVideo entry = nullptr;
  static std::string failure;
  // Decoder threads may arrive together; one loads and the rest wait. A failure is kept too, so it
  // is not tried again in this run.
  std::call_once(once, [] {
    for (const std::string& place : ModulePlaces()) {
      void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        failure = dlerror();
        continue;
      }
      entry = reinterpret_cast<DecodeVideo>(dlsym(module, kDecodeVideoSymbol));
      if (entry) return;
      failure = place + " has no " + kDecodeVideoSymbol;
    }
  });
  if (!entry) why = "no video decoder: " + failure;
  return entry;
}

}  // namespace

// Hands the module's pictures to the queue of its decoder.
class DecodeSession {
 public:
  explicit DecodeSession(VideoDecoder& owner) : owner_(owner) {}

  void Run(const std::string& path, bool loop) {
    std::string why;
    const DecodeVideo decode = LoadModule(why);
    if (!decode) return owner_.Fail(why);
    // The sink can live on the stack because decode returns only when the run is over.
    const VideoSink sink{this, &Picture, &Push, &Fail};
    decode(path.c_str(), loop ? 1 : 0, &sink);
  }

 private:
  // pending_ keeps the bitmap alive while the module writes into it; Push then moves it on,
  // leaving pending_ null.
  static uint8_t* Picture(void* self, int width, int height) {
    auto& s = *static_cast<DecodeSession*>(self);
    s.pending_ = std::make_shared<Bitmap>(width, height);
    return s.pending_->rgba.data();
  }
  static bool Push(void* self, double seconds) {
    auto& s = *static_cast<DecodeSession*>(self);
    return s.pending_ && s.owner_.Push({seconds, std::move(s.pending_)});
  }
  static void Fail(void* self, const char* why) { static_cast<DecodeSession*>(self)->owner_.Fail(why); }

  VideoDecoder& owner_;
  std::shared_ptr<Bitmap> pending_;
};

VideoDecoder::VideoDecoder(std::string path, bool loop) : path_(std::move(path)) {
  // Started in the body, when all the members the thread uses have been initialised.
  thread_ = std::thread([this, loop] { Run(loop); });
}

VideoDecoder::~VideoDecoder() {
  {
    // Set under the lock, else Push could test stop_, miss the wake-up and sleep for ever while
    // join waits for it.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void VideoDecoder::Run(bool loop) {
  DecodeSession(*this).Run(path_, loop);
  std::lock_guard lock(mutex_);
  finished_ = true;
}

bool VideoDecoder::Push(Frame frame) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] { return stop_ || queue_.size() < kQueue; });
  if (stop_) return false;
  queue_.push_back(std::move(frame));
  hasPicture_ = true;
  return true;
}

void VideoDecoder::Fail(std::string why) {
  std::lock_guard lock(mutex_);
  // The first reason is kept.
  if (error_.empty()) error_ = std::move(why);
}

// With pictures at 0.00, 0.04 and 0.08 queued, asking at 0.05 drops the first, returns the second
// and leaves the third.
std::shared_ptr<const Bitmap> VideoDecoder::TakeFrame(double seconds) {
  std::shared_ptr<const Bitmap> due;
  {
    std::lock_guard lock(mutex_);
    while (!queue_.empty() && queue_.front().time <= seconds) {
      due = std::move(queue_.front().picture);
      queue_.pop_front();
    }
  }
  if (due) room_.notify_one();
  return due;
}

bool VideoDecoder::HasPicture() const {
  std::lock_guard lock(mutex_);
  return hasPicture_;
}

bool VideoDecoder::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

std::string VideoDecoder::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace engine

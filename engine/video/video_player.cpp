/*
 * Drives a VideoDecoder from the frame loop: Play creates one, Update advances an unscaled clock
 * and puts the picture due into the object's RawImage, and resetting the decoder stops it.
 */
#include "engine/video/video_player.h"

#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

void VideoPlayer::Play() {
  decoder_.reset();
  clock_ = 0;
  framesShown_ = 0;
  error_.clear();
  if (url.empty()) return;
  // An image that already has a bitmap stays on and keeps showing it until a new picture replaces
  // it.
  if (auto* raw = object().GetComponent<RawImage>(); raw && !raw->bitmap) raw->SetEnabled(false);
  decoder_ = std::make_unique<VideoDecoder>(url, isLooping);
}

void VideoPlayer::Stop() { decoder_.reset(); }

void VideoPlayer::Update() {
  if (!decoder_) return;
  clock_ += object().world().time().unscaledDeltaTime;
  if (auto picture = decoder_->TakeFrame(clock_)) {
    if (auto* raw = object().GetComponent<RawImage>()) {
      raw->bitmap = std::move(picture);
      raw->SetEnabled(true);
    }
    ++framesShown_;
    return;
  }
  if (decoder_->Finished()) {
    // Copied before the decoder goes, so that error() still answers afterwards.
    error_ = decoder_->error();
    if (!error_.empty()) WriteLog(LogSeverity::Warning, "video: " + error_);
    decoder_.reset();
  }
}

void RegisterVideoComponents() {
  ComponentRegistry::Register<VideoPlayer>("VideoPlayer", [](VideoPlayer& v, FieldReader& f) {
    f.Read("url", v.url);
    f.Read("isLooping", v.isLooping);
  });
}

}  // namespace engine

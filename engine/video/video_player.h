#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/video/video_decoder.h"

namespace engine {

// Plays a local video file into the raw image on its object, in real time
// (the game's time scale does not slow it). The raw image is switched off
// until it has a first picture, so that nothing blank flashes up. Stops
// when its object is hidden; Play starts from the beginning again.
class VideoPlayer final : public Component {
 public:
  // The local path of the file to play.
  std::string url;
  bool isLooping = true;

  void Play();
  void Stop();
  bool isPlaying() const { return decoder_ != nullptr; }
  // Pictures handed to the raw image since the last Play.
  int64_t framesShown() const { return framesShown_; }
  // Why the file could not be played; empty while it plays.
  const std::string& error() const { return error_; }

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  std::unique_ptr<VideoDecoder> decoder_;
  double clock_ = 0;
  int64_t framesShown_ = 0;
  std::string error_;
};

// Registers "VideoPlayer" (fields: url, isLooping) with the template
// registry, after RegisterUiComponents().
void RegisterVideoComponents();

}  // namespace engine

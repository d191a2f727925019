#pragma once

#include <memory>

#include "engine/assets/asset.h"
#include "engine/audio/audio.h"
#include "framework/core/singleton.h"

namespace sinkhole {

using Clip = std::shared_ptr<const engine::AudioClipAsset>;

// All sound of the game on three channels of one persistent object: looping
// background music, a second looping channel and overlapping one-shot
// effects. Muting is by volume only, so music keeps running while muted.
class SSoundManager final : public vorn::SceneSingleton<SSoundManager> {
 public:
  void OnCreate() override;

  engine::AudioSource* BgAudioSource() const { return bg_.get(); }
  engine::AudioSource* LoopAudioSourc() const { return loop_.get(); }
  engine::AudioSource* OnceAudioSource() const { return once_.get(); }

  static engine::AudioSource* PlayOnce(const Clip& clip) { return PlayOnce(clip, 1.0f); }
  static engine::AudioSource* PlayOnce(const Clip& clip, float volume);
  static engine::AudioSource* PlayLoop(const Clip& clip);
  static engine::AudioSource* PlayBgSound(const Clip& clip);
  static void StopBgSound();
  static void StopLoopSound();
  static void AllSoundActive(bool state);

 private:
  engine::Ref<engine::AudioSource> bg_, loop_, once_;
};

}  // namespace sinkhole

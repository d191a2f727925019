#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/component.h"

namespace engine {

class Mixer;

// The sound device (SDL2_mixer). Opened on first use; where no device can be
// opened the game stays silent and says so once.
class AudioDevice {
 public:
  static bool Available();
  // Closes the device; the sounds it loaded are freed with it.
  static void Shutdown();
  // Tests hear the game through a mixer of their own (a recording one)
  // from the next use on; nullptr puts the system's device back.
  static void InstallMixer(std::shared_ptr<Mixer> mixer);
  // How many sounds are mixing right now.
  static int PlayingCount();
};

// Where sound is heard from. One per game; it carries no settings yet.
class AudioListener final : public Component {};

// A channel of sound: a clip played once or looped, stopped, and a volume
// that applies to whatever it is playing, one-shot effects included.
class AudioSource final : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<const AudioClipAsset> clip;
  bool loop = false;

  float volume() const { return volume_; }
  void SetVolume(float v);
  // Starts `clip` from the beginning.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays another clip over whatever runs, at volume × scale; effects overlap.
  void PlayOneShot(const std::shared_ptr<const AudioClipAsset>& effect, float volumeScale = 1.0f);

  void OnDestroy() override { Stop(); }

  // The mixer volume of the main channel (index -1) or of the index-th
  // running effect, or -1 when nothing plays there.
  float ChannelVolumeForTesting(int index) const;

 private:
  void ApplyVolume();
  float volume_ = 1.0f;
  int mainChannel_ = -1;
  struct Effect {
    int channel;
    float scale;  // the effect's own share of the source's volume
  };
  std::vector<Effect> effects_;
};

}  // namespace engine

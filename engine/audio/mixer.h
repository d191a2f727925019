#pragma once

#include <memory>

#include "engine/assets/asset.h"

namespace engine {

// What the sources ask of the sound device, by channel: the seam between
// them and SDL2_mixer. A real device plays on its own clock, so whether a
// sound still plays is the device's to say; tests install a recording mixer
// that keeps what was asked for and ends a sound when the test says so.
class Mixer {
 public:
  virtual ~Mixer() = default;
  // Starts `clip` from its beginning on a free channel at `volume` (0..1),
  // looped for ever when asked: the channel, or -1 when it cannot be played.
  virtual int Play(const AudioClipAsset& clip, bool loop, float volume) = 0;
  virtual void Halt(int channel) = 0;
  virtual void SetVolume(int channel, float volume) = 0;
  virtual bool Playing(int channel) const = 0;
  virtual float Volume(int channel) const = 0;
  // How many sounds play now.
  virtual int PlayingCount() const = 0;
};

// SDL2_mixer on the system's sound device, opened when made; nothing when
// no device can be opened (the game then stays silent and says so once).
std::unique_ptr<Mixer> OpenSdlMixer();

}  // namespace engine

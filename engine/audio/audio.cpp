/*
 * Plays clips through one shared mixer that is opened on first need. Sources keep channel numbers,
 * and the shared owners map decides whether a number is still theirs before they halt it or change
 * its volume. Play and PlayOneShot may open the mixer; stopping and volume changes work with one
 * that is already open.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <map>

#include "engine/audio/mixer.h"

namespace engine {
namespace {

struct Device {
  bool tried = false;
  std::shared_ptr<Mixer> mixer;
  // Set by a test: used in place of the system's device.
  std::shared_ptr<Mixer> installed;
  // Which source owns each mixer channel, so a channel reused by another
  // sound is never stopped by its old owner.
  std::map<int, const AudioSource*> owners;
};

Device& TheDevice() {
  static Device d;
  return d;
}

Mixer* Open() {
  Device& d = TheDevice();
  // `tried` is kept apart from `mixer` so that a failed opening, which leaves `mixer` null, is not
  // repeated on every sound; Shutdown allows a new attempt.
  if (!d.tried) {
    d.tried = true;
    d.mixer = d.installed ? d.installed : std::shared_ptr<Mixer>(OpenSdlMixer());
  }
  return d.mixer.get();
}

// The mixer when it is open; the sources never open it just to stop.
Mixer* Opened() { return TheDevice().mixer.get(); }

// If A's sound on channel 3 has ended and B starts one there, owners[3] becomes B, so A no longer
// touches it. Channel -1 is not recorded and so belongs to no source.
bool Owns(const AudioSource* source, int channel) {
  const Mixer* mixer = Opened();
  auto& owners = TheDevice().owners;
  auto it = owners.find(channel);
  return mixer && it != owners.end() && it->second == source && mixer->Playing(channel);
}

// Dereferences Open() unchecked, so callers must first make sure that it is not null.
int Start(const AudioSource* source, const AudioClipAsset& clip, bool loop, float volume) {
  const int channel = Open()->Play(clip, loop, volume);
  if (channel >= 0) TheDevice().owners[channel] = source;
  return channel;
}

}  // namespace

bool AudioDevice::Available() { return Open() != nullptr; }

// `installed` survives, so the next Open uses it again; InstallMixer relies on `tried` being reset
// here.
void AudioDevice::Shutdown() {
  Device& d = TheDevice();
  d.owners.clear();
  d.mixer.reset();
  d.tried = false;
}

void AudioDevice::InstallMixer(std::shared_ptr<Mixer> mixer) {
  Shutdown();
  TheDevice().installed = std::move(mixer);
}

int AudioDevice::PlayingCount() {
  const Mixer* mixer = Opened();
  return mixer ? mixer->PlayingCount() : 0;
}

float AudioSource::ChannelVolumeForTesting(int index) const {
  int channel = mainChannel_;
  if (index >= 0) {
    const size_t i = static_cast<size_t>(index);
    channel = i < effects_.size() ? effects_[i].channel : -1;
  }
  return Owns(this, channel) ? Opened()->Volume(channel) : -1.0f;
}

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  Mixer* mixer = Opened();
  if (!mixer) return;
  if (Owns(this, mainChannel_)) mixer->SetVolume(mainChannel_, volume_);
  for (const Effect& e : effects_) {
    // A source at 0.5 with an effect scaled 0.4 plays that effect at 0.2.
    if (Owns(this, e.channel)) mixer->SetVolume(e.channel, volume_ * e.scale);
  }
}

void AudioSource::Play() {
  if (Owns(this, mainChannel_)) Opened()->Halt(mainChannel_);
  // Cleared before the early return, so a source without a clip does not keep its old channel.
  mainChannel_ = -1;
  if (!clip || !Open()) return;
  mainChannel_ = Start(this, *clip, loop, volume_);
}

void AudioSource::Stop() {
  Mixer* mixer = Opened();
  if (!mixer) return;
  if (Owns(this, mainChannel_)) mixer->Halt(mainChannel_);
  mainChannel_ = -1;
  for (const Effect& e : effects_) {
    if (Owns(this, e.channel)) mixer->Halt(e.channel);
  }
  effects_.clear();
}

bool AudioSource::isPlaying() const { return Owns(this, mainChannel_); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClipAsset>& effect, float volumeScale) {
  if (!effect || !Open()) return;
  // Dropping ended effects keeps the list from growing. It comes before Start, which may reuse an
  // ended effect's channel and make the old entry look alive again.
  std::erase_if(effects_, [this](const Effect& e) { return !Owns(this, e.channel); });
  const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  const int ch = Start(this, *effect, false, volume_ * scale);
  if (ch >= 0) effects_.push_back({ch, scale});
}

}  // namespace engine

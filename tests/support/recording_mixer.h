#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"

namespace testing_support {

// The sound device as a test hears it: every sound the game asked for, in
// order, and sounds that play until the test ends them, whatever a real
// device's clock would say.
class RecordingMixer final : public engine::Mixer {
 public:
  struct Request {
    std::string clip;  // its resource path
    bool loop;
    float volume;
  };
  static constexpr int kChannels = 32;

  // A recording mixer in place of the system's device while it lives.
  static std::shared_ptr<RecordingMixer> Install() {
    auto mixer = std::make_shared<RecordingMixer>();
    engine::AudioDevice::InstallMixer(mixer);
    return mixer;
  }
  static void Uninstall() { engine::AudioDevice::InstallMixer(nullptr); }

  int Play(const engine::AudioClipAsset& clip, bool loop, float volume) override {
    played.push_back({clip.path(), loop, volume});
    for (int channel = 0; channel < kChannels; ++channel) {
      if (channels_.emplace(channel, volume).second) return channel;
    }
    return -1;
  }
  void Halt(int channel) override { channels_.erase(channel); }
  void SetVolume(int channel, float volume) override {
    if (auto it = channels_.find(channel); it != channels_.end()) it->second = volume;
  }
  bool Playing(int channel) const override { return channels_.count(channel) != 0; }
  float Volume(int channel) const override {
    const auto it = channels_.find(channel);
    return it == channels_.end() ? 0 : it->second;
  }
  int PlayingCount() const override { return static_cast<int>(channels_.size()); }

  // The sounds asked for from the index-th request on.
  std::vector<Request> Since(size_t from) const {
    return {played.begin() + static_cast<std::ptrdiff_t>(std::min(from, played.size())), played.end()};
  }

  std::vector<Request> played;

 private:
  std::map<int, float> channels_;  // what plays on each channel, at which volume
};

}  // namespace testing_support

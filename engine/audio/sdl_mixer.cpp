/*
 * Plays sounds through SDL_mixer behind the Mixer interface. OpenSdlMixer brings up the audio
 * subsystem and then the device, undoing the first if the second fails, and only then builds the
 * mixer, whose destructor closes both. Play fetches a decoded chunk from a cache keyed by the
 * clip's file, loading it on first use, and returns the channel number that the other calls take.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// Adding 0.5 before the cast rounds to nearest: with a MIX_MAX_VOLUME of 128, 0.3 gives 38.9 and
// so 38, and values above 1 give 128.
int ToMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

class SdlMixer final : public Mixer {
 public:
  SdlMixer() { Mix_AllocateChannels(32); }
  // Channels stop before their chunks are freed, and chunks go before the device closes. Null
  // entries stand for clips that failed to load.
  ~SdlMixer() override {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) {
      if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  int Play(const AudioClipAsset& clip, bool loop, float volume) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    // Channel -1 asks for any free one; when all 32 are busy the result is -1 and no volume is
    // set.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
    return channel;
  }
  void Halt(int channel) override { Mix_HaltChannel(channel); }
  void SetVolume(int channel, float volume) override { Mix_Volume(channel, ToMixVolume(volume)); }
  // The sign test matters because Mix_Playing(-1) counts all playing channels, so a failed Play
  // would otherwise read as playing.
  bool Playing(int channel) const override { return channel >= 0 && Mix_Playing(channel); }
  // A volume of -1 queries the channel without changing it.
  float Volume(int channel) const override { return Mix_Volume(channel, -1) / float(MIX_MAX_VOLUME); }
  int PlayingCount() const override { return Mix_Playing(-1); }

 private:
  Mix_Chunk* ChunkFor(const AudioClipAsset& clip) {
    auto it = chunks_.find(clip.file());
    if (it != chunks_.end()) return it->second;
    // A clip from a bundle has no file of its own: sounds are read from bytes.
    const auto bytes = clip.Bytes();
    Mix_Chunk* chunk = nullptr;
    if (bytes && bytes->size() <= static_cast<size_t>(INT32_MAX)) {
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    }
    if (chunk && chunk->allocated) {
      // The mixer keeps the buffer it converted the clip in, sized for the
      // conversion's worst case (several times the sound); a buffer of the
      // sound's own size is kept instead.
      if (auto* fit = static_cast<Uint8*>(SDL_malloc(chunk->alen))) {
        // Mix_FreeChunk later releases this buffer with SDL's allocator, hence SDL_malloc. If that
        // allocation fails, the larger buffer simply stays.
        SDL_memcpy(fit, chunk->abuf, chunk->alen);
        SDL_free(chunk->abuf);
        chunk->abuf = fit;
      }
    }
    if (!chunk) {
      WriteLog(LogSeverity::Warning,
               "cannot load sound " + clip.path() + ": " + (bytes ? Mix_GetError() : "unreadable"));
    }
    // Failures are stored too, so a bad clip is read and logged once, not at each Play.
    chunks_[clip.file()] = chunk;
    return chunk;
  }

  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<Mixer> OpenSdlMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    WriteLog(LogSeverity::Warning, std::string("no sound: ") + SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    WriteLog(LogSeverity::Warning, std::string("no sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlMixer>();
}

}  // namespace engine

#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/platform/log.h"

namespace engine {
namespace {

struct Device {
  bool tried = false;
  bool open = false;
  std::map<std::string, Mix_Chunk*> chunks;
  // Which source owns each mixer channel, so a channel reused by another
  // sound is never stopped by its old owner.
  std::map<int, const AudioSource*> owners;
  // The sounds go with the process: freed, and the device closed.
  ~Device() { Close(); }
  void Close();
};

Device& State() {
  static Device d;
  return d;
}

bool Open() {
  Device& d = State();
  if (d.tried) return d.open;
  d.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    WriteLog(LogSeverity::Warning, std::string("no sound: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    WriteLog(LogSeverity::Warning, std::string("no sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(32);
  d.open = true;
  return true;
}

Mix_Chunk* ChunkFor(const AudioClipAsset& clip) {
  Device& d = State();
  auto it = d.chunks.find(clip.file());
  if (it != d.chunks.end()) return it->second;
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
      SDL_memcpy(fit, chunk->abuf, chunk->alen);
      SDL_free(chunk->abuf);
      chunk->abuf = fit;
    }
  }
  if (!chunk) {
    WriteLog(LogSeverity::Warning,
             "cannot load sound " + clip.path() + ": " + (bytes ? Mix_GetError() : "unreadable"));
  }
  d.chunks[clip.file()] = chunk;
  return chunk;
}

int ToMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

bool Owns(const AudioSource* source, int channel) {
  auto& owners = State().owners;
  auto it = owners.find(channel);
  return it != owners.end() && it->second == source && Mix_Playing(channel);
}

int Start(const AudioSource* source, Mix_Chunk* chunk, bool loop, float volume) {
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return -1;
  Mix_Volume(channel, ToMixVolume(volume));
  State().owners[channel] = source;
  return channel;
}

}  // namespace

bool AudioDevice::Available() { return Open(); }

void Device::Close() {
  if (!open) return;
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : chunks) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  chunks.clear();
  owners.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open = false;
  tried = false;
}

void AudioDevice::Shutdown() { State().Close(); }

int AudioDevice::PlayingCount() { return State().open ? Mix_Playing(-1) : 0; }

float AudioSource::ChannelVolumeForTesting(int index) const {
  if (index < 0) return Owns(this, mainChannel_) ? Mix_Volume(mainChannel_, -1) / float(MIX_MAX_VOLUME) : -1.0f;
  const size_t i = static_cast<size_t>(index);
  if (i >= effects_.size() || !Owns(this, effects_[i].channel)) return -1.0f;
  return Mix_Volume(effects_[i].channel, -1) / float(MIX_MAX_VOLUME);
}

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  if (!State().open) return;
  if (Owns(this, mainChannel_)) Mix_Volume(mainChannel_, ToMixVolume(volume_));
  for (const Effect& e : effects_) {
    if (Owns(this, e.channel)) Mix_Volume(e.channel, ToMixVolume(volume_ * e.scale));
  }
}

void AudioSource::Play() {
  if (Owns(this, mainChannel_)) Mix_HaltChannel(mainChannel_);
  mainChannel_ = -1;
  if (!clip || !Open()) return;
  if (Mix_Chunk* chunk = ChunkFor(*clip)) mainChannel_ = Start(this, chunk, loop, volume_);
}

void AudioSource::Stop() {
  if (!State().open) return;
  if (Owns(this, mainChannel_)) Mix_HaltChannel(mainChannel_);
  mainChannel_ = -1;
  for (const Effect& e : effects_) {
    if (Owns(this, e.channel)) Mix_HaltChannel(e.channel);
  }
  effects_.clear();
}

bool AudioSource::isPlaying() const { return Owns(this, mainChannel_); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClipAsset>& effect, float volumeScale) {
  if (!effect || !Open()) return;
  std::erase_if(effects_, [this](const Effect& e) { return !Owns(this, e.channel); });
  const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  if (Mix_Chunk* chunk = ChunkFor(*effect)) {
    const int ch = Start(this, chunk, false, volume_ * scale);
    if (ch >= 0) effects_.push_back({ch, scale});
  }
}

}  // namespace engine

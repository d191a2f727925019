/*
 * Gives the game static sound calls that all go through the one instance and its three sources,
 * made in OnCreate. The play calls return the source they used, even when a null clip meant
 * nothing was started.
 */
#include "presentation/sound/s_sound_manager.h"

namespace sinkhole {

void SSoundManager::OnCreate() {
  SceneSingleton::OnCreate();
  object().AddComponent<engine::AudioListener>();
  bg_ = object().AddComponent<engine::AudioSource>();
  loop_ = object().AddComponent<engine::AudioSource>();
  once_ = object().AddComponent<engine::AudioSource>();
  bg_->loop = true;
  loop_->loop = true;
}

engine::AudioSource* SSoundManager::PlayOnce(const Clip& clip, float volume) {
  engine::AudioSource* once = Instance()->OnceAudioSource();
  if (clip && once) once->PlayOneShot(clip, volume);
  return once;
}

engine::AudioSource* SSoundManager::PlayLoop(const Clip& clip) {
  engine::AudioSource* loop = Instance()->LoopAudioSourc();
  // A null clip leaves whatever this channel is playing untouched; PlayBgSound instead assigns it
  // and so replaces the music's clip.
  if (clip && loop) {
    loop->clip = clip;
    loop->Play();
  }
  return loop;
}

engine::AudioSource* SSoundManager::PlayBgSound(const Clip& clip) {
  engine::AudioSource* bg = Instance()->BgAudioSource();
  if (bg) {
    bg->clip = clip;
    bg->Play();
  }
  return bg;
}

void SSoundManager::StopBgSound() {
  if (engine::AudioSource* bg = Instance()->BgAudioSource()) bg->Stop();
}

void SSoundManager::StopLoopSound() {
  if (engine::AudioSource* loop = Instance()->LoopAudioSourc()) loop->Stop();
}

void SSoundManager::AllSoundActive(bool state) {
  SSoundManager* m = Instance();
  // Sets each source's own volume to exactly 0 or 1, so any other volume set on a source is lost
  // after muting and unmuting.
  const float v = state ? 1.0f : 0.0f;
  for (engine::AudioSource* s : {m->BgAudioSource(), m->LoopAudioSourc(), m->OnceAudioSource()}) {
    if (s) s->SetVolume(v);
  }
}

}  // namespace sinkhole

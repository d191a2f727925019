/*
 * Loads a folder of pictures and swaps them on an Image through a repeating call until the play
 * time is used up. Settings come either from the fields, in which case OnStart loads and plays, or
 * from Set, after which the caller starts playback. The picture number wraps at count, while
 * CurTime decides when to finish.
 */
#include "presentation/animation/sprite_animation.h"

#include "engine/core/scene_object.h"
#include "engine/platform/image.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/resources/sresources.h"

namespace sinkhole {
namespace {
// Play time is summed from steps; a hair of slack keeps ten steps of 0.1 s
// equal to one second.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

void SpriteAnimation::OnCreate() { image = object().GetComponent<engine::Image>(); }

void SpriteAnimation::OnStart() {
  // Pictures already loaded by Set leave the start to the caller's Play.
  if (ResPath.empty() || !_objs.empty()) return;
  _objs = vorn::SResources::LoadAll(ResPath);
  _cnt = 1;
  Play();
}

void SpriteAnimation::Set(const std::string& resPath, float delayTime, float jiangeTime,
                          std::function<void()> finshCallBack) {
  ResPath = resPath;
  DelayTime = delayTime;
  JiangeTime = jiangeTime;
  FinshCallBack = std::move(finshCallBack);
  _objs = vorn::SResources::LoadAll(resPath);
}

void SpriteAnimation::Play() {
  CancelInvoke(repeat_);
  repeat_ = {};
  // The first picture shows without waiting. If that single step already uses up DelayTime,
  // CurTime is back at 0 and no repeat is started.
  Animation();
  // A zero interval would call every frame at best; keep it a real step.
  if (CurTime > 0 && JiangeTime > 0) repeat_ = InvokeRepeating(JiangeTime, JiangeTime, [this] { Animation(); });
}

void SpriteAnimation::Animation() {
  if (auto sprite = GetSprite(std::to_string(_cnt)); sprite && !image.isNull()) {
    image->sprite = sprite->path();
    int w = 0, h = 0;
    const auto bytes = sprite->Bytes();
    if (bytes && engine::ReadPngSize(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), w, h)) {
      // The image takes the picture's pixel size, so pictures of different sizes are not stretched
      // into one frame.
      image->rectTransform().SetSize({static_cast<float>(w), static_cast<float>(h)});
    }
  }
  ++_cnt;
  if (_cnt > count) _cnt = 1;
  CurTime += JiangeTime;
  // With steps of 0.1 and a DelayTime of 1, the tenth call ends the run; the first call counts as
  // a step too.
  if (CurTime >= DelayTime - kTimeSlack) {
    CancelInvoke(repeat_);
    repeat_ = {};
    CurTime = 0;
    // Called last, so that the callback finds the repeat cancelled and the time reset.
    if (FinshCallBack) FinshCallBack();
  }
}

std::shared_ptr<const engine::TextureAsset> SpriteAnimation::GetSprite(const std::string& spriteName) const {
  for (const auto& o : _objs) {
    if (o && o->name() == spriteName) return std::dynamic_pointer_cast<const engine::TextureAsset>(o);
  }
  return nullptr;
}

}  // namespace sinkhole

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace sinkhole {

// Plays the pictures "1", "2", … of a resource folder on the image of its
// object, one every JiangeTime seconds, for DelayTime seconds in all.
class SpriteAnimation final : public engine::Component {
 public:
  std::string ResPath;
  std::vector<std::shared_ptr<const engine::Asset>> _objs;
  float DelayTime = 0;
  float JiangeTime = 0;
  engine::Ref<engine::Image> image;
  int _cnt = 1;
  std::function<void()> FinshCallBack;
  float CurTime = 0;
  int count = 0;

  void OnCreate() override;
  void OnStart() override;

  // Keeps the settings and loads the pictures; playing starts with Play().
  void Set(const std::string& resPath, float delayTime, float jiangeTime, std::function<void()> finshCallBack);
  void Play();
  void Animation();
  // The loaded picture of that name, or nothing.
  std::shared_ptr<const engine::TextureAsset> GetSprite(const std::string& spriteName) const;

 private:
  engine::CallHandle repeat_;
};

}  // namespace sinkhole

#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/image.h"
#include "engine/ui/graphic.h"
#include "framework/ui/ui_panel.h"

namespace sinkhole {

// One full picture of a promoted game with a link to its store page; whoever
// opens it hands it the picture and the game.
class UiInsertPanel final : public vorn::UiPanel {
 public:
  engine::Ref<engine::RawImage> Img_Texture;
  std::string _appPkg;

  void OnCreate() override;
  void Set(std::shared_ptr<const engine::Bitmap> image, const std::string& pkg);
  void BtnClick(engine::SceneObject* btn) override;
  // The store page of this game itself.
  void OnRateToApp();
};

}  // namespace sinkhole

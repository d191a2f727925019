#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_panel.h"

namespace sinkhole {

// One promoted game in full: icon, name, description, five screenshots and
// a download button, on a sheet that slides up from the bottom. Its
// downloads run on the panel and end with it.
class UiIntroductionPanel final : public vorn::UiPanel {
 public:
  static constexpr int kScreenshots = 5;
  static constexpr float kSlide = 0.3f;
  static constexpr float kHiddenY = -1600;

  engine::Ref<engine::SceneObject> TrBottom;
  engine::Ref<engine::SceneObject> TrItemGrid;
  std::string PkgName;
  engine::Ref<engine::RawImage> IconImg;
  engine::Ref<engine::Text> NameLab;
  engine::Ref<engine::Text> DesLab;
  int loadCnt = 0;

  void OnCreate() override;
  void Set(const std::string& pkgName);
  void Show() override;
  // Slides out, then closes for good.
  void Hide() override;
  void BtnClick(engine::SceneObject* btn) override;

  // A description may hold one section per language, each under a line
  // "#zh", "#en" or "#ja": the section in `language` ("zh", "en", "ja"),
  // else the English one, else the first. A text without sections is shown
  // whole.
  static std::string DescriptionFor(std::string_view des, std::string_view language);

 private:
  void LoadDescription();
  void ShowDescription();
  void LoadScreenshots();
  void FillSlots();
  bool closing_ = false;
};

}  // namespace sinkhole

#pragma once

#include <string>

#include "engine/render/immediate_gui.h"

namespace sinkhole {

// Shows the measured frame rate in the top right corner, for testing.
class ShowFPS final : public engine::GuiComponent {
 public:
  float fpsMeasuringDelta = 0.5f;
  float timePassed = 0;
  int m_FrameCount = 0;
  float m_FPS = 0;

  // Puts one on the framework's shared object.
  static void Init();
  // F3 shows or hides it (installs the key once).
  static void InstallToggleKey();

  static constexpr float kLabelWidth = 200;

  void OnStart() override { timePassed = 0; }
  void Update() override;
  void OnGUI(engine::Gui& gui) override;

  // "FPS: " and the rate as the framework prints numbers ("59.88024", "0").
  std::string label() const;
};

// Switches the shared ShowFPS on and off with F3 (making it on first use).
class ShowFpsKey final : public engine::Component {
 public:
  void Update() override;
};

}  // namespace sinkhole

#include "presentation/scenes/show_fps.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "framework/core/singleton.h"

namespace sinkhole {

void ShowFPS::Init() {
  engine::SceneObject& host = vorn::CommonSingleton::Instance()->object();
  if (ShowFPS* existing = host.GetComponent<ShowFPS>()) {
    existing->SetEnabled(true);
    return;
  }
  host.AddComponent<ShowFPS>();
}

void ShowFPS::InstallToggleKey() {
  engine::World& world = engine::World::Current();
  if (world.FindFirst<ShowFpsKey>(true)) return;
  // An object of its own: the shared one is made only when the key is first
  // pressed, after start-up has settled the log.
  engine::SceneObject* host = engine::SceneObject::Create("[ShowFpsKey]");
  host->MarkPersistent();
  host->AddComponent<ShowFpsKey>();
}

void ShowFPS::Update() {
  // The rate of pictures: a window that falls behind runs several ticks for each.
  const engine::Time& time = object().world().time();
  if (time.drawn) ++m_FrameCount;
  timePassed += time.deltaTime;
  if (timePassed > fpsMeasuringDelta) {
    m_FPS = static_cast<float>(m_FrameCount) / timePassed;
    m_FrameCount = 0;
    timePassed = 0;
  }
}

std::string ShowFPS::label() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(m_FPS));
  return std::string("FPS: ") + buf;
}

void ShowFPS::OnGUI(engine::Gui& gui) {
  const float width = static_cast<float>(object().world().screen().width);
  // The whole rectangle on the screen: from width - 100 the longer readings
  // ("FPS: 59.99998") ran off its right edge.
  gui.Label({std::max(0.0f, width - kLabelWidth - 10), 10, kLabelWidth, 60}, label(), {1, 0, 0, 1}, 16);
}

void ShowFpsKey::Update() {
  engine::World& world = object().world();
  if (!world.input().KeyDown(engine::Key::F3)) return;
  // Every counter in the game follows the key, the ones templates placed too.
  const std::vector<ShowFPS*> all = world.FindAll<ShowFPS>(true);
  if (all.empty()) {
    ShowFPS::Init();
    return;
  }
  const bool show = !all.front()->enabled();
  for (ShowFPS* fps : all) fps->SetEnabled(show);
}

}  // namespace sinkhole

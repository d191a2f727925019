#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sinkhole {

class LevelBot;
class UiGKPlayPanel;

// Plays levels through the real screens, as a player would: taps the
// menu's start button, steers with drags on the play screen (the steering
// bot decides where to), declines every revive, closes the result (after a
// loss it retries, except after the last level), closes the free-skin offer,
// and ends on the menu once `levels` results have been seen. Everything goes
// through the scripted pointer; nothing is called behind the screens' backs.
class AutoPlay final : public engine::Component {
 public:
  int levels = 1;
  std::function<void(const std::string&)> print;

  bool done = false;
  bool stuck = false;  // nothing happened for too long
  int played = 0;
  int won = 0;

  // A persistent driver in the current world.
  static AutoPlay* Start(int levels, std::function<void(const std::string&)> print);

  void OnCreate() override;
  void Update() override;
  // {"played", "won", "coins", "save"}: the save is the record at the end.
  std::string ReportJson() const;

 private:
  // True once the same screen (`key`) has been up for `frames` frames.
  bool Steady(const void* key, int frames);
  bool Tap(const char* button, engine::SceneObject* root);
  void Lift();
  void Steer(UiGKPlayPanel& hud);
  void Say(const std::string& line) const;
  void Finish(bool ok, const std::string& why);

  engine::Ref<LevelBot> bot_;
  engine::Ref<engine::Component> lastResult_;
  const void* steadyKey_ = nullptr;
  int64_t steadySince_ = 0;
  int64_t lastProgress_ = 0;
  int wait_ = 0;
  bool fingerDown_ = false;
  bool gripped_ = false;
  engine::Vec2 finger_{0, 0};
  int levelPlaying_ = 0;
};

}  // namespace sinkhole

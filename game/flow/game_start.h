#pragma once

#include "engine/core/component.h"
#include "framework/resources/sresources.h"

namespace sinkhole {

// The start-up component of the first scene: brings up every service, the
// saved record, the UI and the match controller in their fixed order, shows
// the splash and loads the map scene. All of it runs once, when created.
class GameStart final : public engine::Component {
 public:
  // Where start-up takes the content from: the built-in resources, as the
  // game ships; --resources bundles runs it from asset bundles.
  static inline vorn::LoadMode ResourceMode = vorn::LoadMode::Resources;

  void OnCreate() override;

  // Reads the record from the save manager's buffer: a new record for an
  // empty buffer, the parsed one otherwise; an unreadable save is moved
  // aside and a new record used, a repaired one is kept as it was.
  static void LoadUserData();

  // Start-up switches the framework's log off, unless the player asked for
  // it (--log): then it holds the whole run.
  static inline bool KeepLog = false;

 private:
  // The UI root at the 720 × 1280 design size, and the splash panel.
  static void StartUi();
  static void ShowSplash();
};

}  // namespace sinkhole

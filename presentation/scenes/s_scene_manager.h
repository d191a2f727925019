#pragma once

#include <functional>
#include <string>

namespace sinkhole {

// Loads a scene in the background and says when it is in.
class SSceneManager {
 public:
  // Starts the load (the scene replaces the current one at the end of the
  // frame) and returns at once; `onFinish` runs once the scene is loaded,
  // after the critical log line "Load Scene Async Finish: <name>".
  static void LoadSceneAsync(const std::string& sceneName, std::function<void()> onFinish = {});
};

}  // namespace sinkhole

#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;

// One limb's keys in a clip: local rotations (and optionally positions) at
// times from the clip's start.
struct AnimTrack {
  std::string target;  // path below the animator's object ("Model/LegL")
  std::vector<float> times;
  std::vector<Quat> rotations;
  std::vector<Vec3> positions;  // empty: the limb keeps its position
};

struct AnimClip {
  std::string name;
  float length = 1;
  bool loop = true;
  std::vector<AnimTrack> tracks;

  // A clip from its JSON form: {"name", "length", "loop", "tracks": [{"target",
  // "times", "rotations" (Euler degrees), "positions"}]}. Throws
  // std::invalid_argument saying what is wrong.
  static AnimClip FromJson(const nlohmann::json& clip);
};

// Plays baked clips of keyframed limb transforms by name at a speed: the
// animation player of our low-poly people and props.
class MeshAnimator final : public Component {
 public:
  std::vector<AnimClip> clips;
  float speed = 1;
  std::string playOnEnable;  // a clip to start whenever the object comes alive

  // Starts `clip` from its beginning unless it is already playing; false
  // (and nothing changes) when there is no clip of that name.
  bool Play(std::string_view clip);
  void Stop();
  const std::string& playing() const;
  float time() const { return time_; }
  bool HasClip(std::string_view clip) const;
  // Poses the limbs as the current clip has them at `time` seconds.
  void Sample(float time);

  void OnEnable() override;
  void Update() override;

 private:
  const AnimClip* current() const { return current_ >= 0 ? &clips[static_cast<size_t>(current_)] : nullptr; }
  int current_ = -1;
  float time_ = 0;
  std::vector<Ref<SceneObject>> targets_;  // of the current clip's tracks
};

void RegisterAnimComponents();

}  // namespace engine

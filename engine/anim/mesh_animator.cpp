/*
 * Turns JSON clips into keyframe tracks and plays them on the limbs below an object.
 * AnimClip::FromJson checks the key lists while loading, so that Sample can use one key number for
 * a track's times, rotations and positions. Play picks a clip, looks up its limbs once and poses
 * the first frame; Update then advances the time and has Sample blend the two keys around it. The
 * current clip is kept as an index into clips, and targets_ runs parallel to its tracks.
 */
#include "engine/anim/mesh_animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using json = nlohmann::json;

Vec3 ReadVec3(const json& v, const std::string& what) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    throw std::invalid_argument(what + " must be [x, y, z]");
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

AnimTrack ReadTrack(const json& t, const std::string& clip) {
  const std::string where = "clip '" + clip + "'";
  if (!t.is_object() || !t.contains("target") || !t["target"].is_string()) {
    throw std::invalid_argument(where + ": every track needs a \"target\"");
  }
  AnimTrack track;
  track.target = t["target"].get<std::string>();
  const std::string at = where + " track '" + track.target + "'";
  const json& times = t.value("times", json::array());
  const json& rotations = t.value("rotations", json::array());
  const json& positions = t.value("positions", json::array());
  // An empty list is refused because Sample takes size() - 1 of the key times, which would wrap
  // around for none.
  if (!times.is_array() || times.empty())
    throw std::invalid_argument(at + ": \"times\" must list the key times");
  if (!rotations.is_array() || rotations.size() != times.size()) {
    throw std::invalid_argument(at + ": one rotation per key time");
  }
  if (!positions.is_array() || (!positions.empty() && positions.size() != times.size())) {
    throw std::invalid_argument(at + ": one position per key time, or none");
  }
  for (size_t i = 0; i < times.size(); ++i) {
    if (!times[i].is_number()) throw std::invalid_argument(at + ": key times must be numbers");
    const float time = times[i].get<float>();
    // Equal times pass: keys at 0, 1, 1 and 2 make the limb jump at 1, since Segment picks the
    // later of the two. Falling times would break its binary search.
    if (!track.times.empty() && time < track.times.back())
      throw std::invalid_argument(at + ": key times must rise");
    track.times.push_back(time);
    track.rotations.push_back(QuatFromEuler(ReadVec3(rotations[i], at + " rotation")));
    if (!positions.empty()) track.positions.push_back(ReadVec3(positions[i], at + " position"));
  }
  return track;
}

// Index of the last key at or before `t`, and how far towards the next.
std::pair<size_t, float> Segment(const std::vector<float>& times, float t) {
  // With keys at 0, 0.5 and 1 and t = 0.75, upper_bound stops at the key 1, so i is 1 and the
  // fraction is (0.75 - 0.5) / 0.5 = 0.5. Before the first key the result is {0, 0} and from the
  // last key on {last, 0}, so the end poses are held, not extrapolated.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  if (it == times.begin()) return {0, 0};
  const size_t i = static_cast<size_t>(it - times.begin()) - 1;
  if (i + 1 >= times.size()) return {i, 0};
  const float span = times[i + 1] - times[i];
  return {i, span > 0 ? (t - times[i]) / span : 0};
}

}  // namespace

AnimClip AnimClip::FromJson(const json& c) {
  if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
    throw std::invalid_argument("every clip needs a \"name\"");
  }
  AnimClip clip;
  clip.name = c["name"].get<std::string>();
  const json& length = c.value("length", json(1.0));
  // Update wraps the time with fmod by this length, so zero cannot be let through.
  if (!length.is_number() || !(length.get<float>() > 0)) {
    throw std::invalid_argument("clip '" + clip.name + "': \"length\" must be above 0");
  }
  clip.length = length.get<float>();
  const json& loop = c.value("loop", json(true));
  if (!loop.is_boolean())
    throw std::invalid_argument("clip '" + clip.name + "': \"loop\" must be true or false");
  clip.loop = loop.get<bool>();
  const json& tracks = c.value("tracks", json::array());
  if (!tracks.is_array()) throw std::invalid_argument("clip '" + clip.name + "': \"tracks\" must be a list");
  for (const json& t : tracks) clip.tracks.push_back(ReadTrack(t, clip.name));
  return clip;
}

bool MeshAnimator::HasClip(std::string_view clip) const {
  return std::any_of(clips.begin(), clips.end(), [&](const AnimClip& c) { return c.name == clip; });
}

const std::string& MeshAnimator::playing() const {
  static const std::string none;
  return current() ? current()->name : none;
}

bool MeshAnimator::Play(std::string_view name) {
  const auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimClip& c) { return c.name == name; });
  if (it == clips.end()) return false;
  const int index = static_cast<int>(it - clips.begin());
  // Asking for the current clip changes nothing, even when a non-looping one has reached its end:
  // it stays current until Stop or a Play of another clip.
  if (index == current_) return true;
  current_ = index;
  time_ = 0;
  targets_.clear();
  // One entry per track, in track order, since Sample pairs them by index and skips an entry
  // without an object.
  for (const AnimTrack& track : it->tracks) targets_.emplace_back(object().FindChild(track.target));
  Sample(0);
  return true;
}

// The limbs keep their last pose and time_ its last value; the next Play that starts a clip sets
// it back to 0.
void MeshAnimator::Stop() {
  current_ = -1;
  targets_.clear();
}

void MeshAnimator::Sample(float time) {
  const AnimClip* clip = current();
  if (!clip) return;
  for (size_t i = 0; i < clip->tracks.size() && i < targets_.size(); ++i) {
    SceneObject* limb = targets_[i].get();
    if (!limb) continue;
    const AnimTrack& track = clip->tracks[i];
    const auto [k, f] = Segment(track.times, time);
    const size_t next = std::min(k + 1, track.times.size() - 1);
    Transform& t = limb->transform();
    t.SetLocalRotation(glm::slerp(track.rotations[k], track.rotations[next], f));
    if (!track.positions.empty()) t.SetLocalPosition(glm::mix(track.positions[k], track.positions[next], f));
  }
}

void MeshAnimator::OnEnable() {
  if (!playOnEnable.empty()) Play(playOnEnable);
}

void MeshAnimator::Update() {
  const AnimClip* clip = current();
  if (!clip || speed == 0) return;
  time_ += object().world().time().deltaTime * speed;
  if (clip->loop) {
    // At length 2, 1.9 + 0.3 = 2.2 wraps to 0.2. fmod keeps the sign, so playing backwards from
    // 0.1 by 0.3 gives -0.2, which the next line lifts to 1.8.
    time_ = std::fmod(time_, clip->length);
    if (time_ < 0) time_ += clip->length;
  } else {
    time_ = std::clamp(time_, 0.0f, clip->length);
  }
  Sample(time_);
}

void RegisterAnimComponents() {
  ComponentRegistry::Register<MeshAnimator>("MeshAnimator", [](MeshAnimator& a, FieldReader& f) {
    f.Read("speed", a.speed);
    f.Read("playOnEnable", a.playOnEnable);
    if (const nlohmann::json* clips = f.ReadJson("clips")) {
      if (!clips->is_array()) f.Fail("clips", "expected a list of clips");
      try {
        for (const nlohmann::json& c : *clips) a.clips.push_back(AnimClip::FromJson(c));
      } catch (const std::invalid_argument& e) {
        f.Fail("clips", e.what());
      }
    }
    // Checked after the clips are read, as HasClip looks through a.clips.
    if (!a.playOnEnable.empty() && !a.HasClip(a.playOnEnable)) f.Fail("playOnEnable", "no clip of that name");
  });
}

}  // namespace engine

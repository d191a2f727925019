/*
 * Turns polled and queued events into the pointer and key state of one frame. BeginFrame gathers
 * from the sources, then replays the events in order, so the down and up flags last one frame
 * while the held state carries over. The scripted source keeps its events by frame number until
 * Poll hands them over.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void Input::RemoveSource(InputSource* source) { std::erase(sources_, source); }

void Input::BeginFrame(int64_t frame) {
  // Sources append behind events queued since the last frame, so those apply first.
  for (InputSource* s : sources_) s->Poll(frame, queued_, queuedKeys_);

  lastPosition_ = position_;
  wentDown_ = wentUp_ = false;
  frameEvents_.clear();
  frameEvents_.swap(queued_);
  bool moved = false;
  for (const PointerEvent& e : frameEvents_) {
    switch (e.kind) {
      case PointerEvent::Press:
        wentDown_ = true;
        held_ = true;
        // A fresh touch has no movement of its own.
        if (!moved) lastPosition_ = e.position;
        break;
      case PointerEvent::Release:
        if (held_) wentUp_ = true;
        held_ = false;
        break;
      case PointerEvent::Move:
        break;
    }
    position_ = e.position;
    moved = true;
  }

  keysDown_.clear();
  keysUp_.clear();
  for (const KeyEvent& k : queuedKeys_) {
    if (k.pressed) {
      // A repeated press of a held key raises no second down. A press and release in one frame
      // leave both edges set and the key not held.
      if (!keysHeld_.count(k.key)) keysDown_.insert(k.key);
      keysHeld_.insert(k.key);
    } else {
      if (keysHeld_.count(k.key)) keysUp_.insert(k.key);
      keysHeld_.erase(k.key);
    }
  }
  queuedKeys_.clear();
}

void ScriptedInput::Drag(int64_t start, int64_t end, Vec2 from, Vec2 to) {
  Press(start, from);
  // From frame 10 to 14 the moves fall on 11, 12 and 13 at t = 0.25, 0.5 and 0.75. If end is not
  // after start, the release comes on start + 1.
  const int64_t steps = std::max<int64_t>(1, end - start);
  for (int64_t f = start + 1; f < end; ++f) {
    const float t = static_cast<float>(f - start) / static_cast<float>(steps);
    Move(f, from + (to - from) * t);
  }
  Release(std::max(end, start + 1), to);
}

void ScriptedInput::Poll(int64_t frame, std::vector<PointerEvent>& pointer, std::vector<KeyEvent>& keys) {
  // Anything scheduled for an earlier frame that was missed is delivered now.
  while (!pointer_.empty() && pointer_.begin()->first <= frame) {
    auto& list = pointer_.begin()->second;
    pointer.insert(pointer.end(), list.begin(), list.end());
    pointer_.erase(pointer_.begin());
  }
  while (!keys_.empty() && keys_.begin()->first <= frame) {
    auto& list = keys_.begin()->second;
    keys.insert(keys.end(), list.begin(), list.end());
    keys_.erase(keys_.begin());
  }
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Screen size in pixels. Headless runs use the design size unless told otherwise.
struct Screen {
  int width = 720;
  int height = 1280;
  float dpi = 160;
};

enum class Key { Left, Right, Up, Down, A, D, W, S, Escape, Space, Return, F3, Back };

struct PointerEvent {
  enum Kind { Press, Move, Release } kind = Move;
  Vec2 position{0, 0};  // pixels, origin at the bottom left
};

struct KeyEvent {
  Key key = Key::Escape;
  bool pressed = true;
};

// Produces input for a frame: the window (mouse, keyboard) or a script.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(int64_t frame, std::vector<PointerEvent>& pointer, std::vector<KeyEvent>& keys) = 0;
};

// One pointer (the mouse or the first touch) and the keys, as seen by one
// frame. Events queued between frames are applied in order when the frame
// starts, so a press and release inside one frame are both seen.
class Input {
 public:
  bool pointerDown() const { return wentDown_; }
  bool pointerHeld() const { return held_; }
  bool pointerUp() const { return wentUp_; }
  Vec2 pointerPosition() const { return position_; }
  Vec2 pointerDelta() const { return position_ - lastPosition_; }
  // 1 while the pointer is held by a touch source; the mouse counts 0.
  int touchCount() const { return touchSource_ && held_ ? 1 : 0; }
  void SetTouchSource(bool touch) { touchSource_ = touch; }

  bool KeyDown(Key k) const { return keysDown_.count(k) > 0; }
  bool KeyHeld(Key k) const { return keysHeld_.count(k) > 0; }
  bool KeyUp(Key k) const { return keysUp_.count(k) > 0; }

  // This frame's pointer events, in order (the UI event system replays them).
  const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

  void Queue(const PointerEvent& e) { queued_.push_back(e); }
  void Queue(const KeyEvent& e) { queuedKeys_.push_back(e); }
  void AddSource(InputSource* source) { sources_.push_back(source); }
  void RemoveSource(InputSource* source);

  void BeginFrame(int64_t frame);

 private:
  std::vector<InputSource*> sources_;
  std::vector<PointerEvent> queued_;
  std::vector<KeyEvent> queuedKeys_;
  std::vector<PointerEvent> frameEvents_;
  bool wentDown_ = false, held_ = false, wentUp_ = false;
  bool touchSource_ = false;
  Vec2 position_{0, 0}, lastPosition_{0, 0};
  std::set<Key> keysDown_, keysHeld_, keysUp_;
};

// Input written ahead of time: presses, moves and releases at given frames.
// Tests and the headless bot drive the real game through it.
class ScriptedInput : public InputSource {
 public:
  void At(int64_t frame, PointerEvent e) { pointer_[frame].push_back(e); }
  void At(int64_t frame, KeyEvent e) { keys_[frame].push_back(e); }
  void Press(int64_t frame, Vec2 p) { At(frame, PointerEvent{PointerEvent::Press, p}); }
  void Move(int64_t frame, Vec2 p) { At(frame, PointerEvent{PointerEvent::Move, p}); }
  void Release(int64_t frame, Vec2 p) { At(frame, PointerEvent{PointerEvent::Release, p}); }
  // A press at `from` on frame `start`, moves every frame, release at `to` on frame end.
  void Drag(int64_t start, int64_t end, Vec2 from, Vec2 to);
  void Tap(int64_t frame, Vec2 p) {
    Press(frame, p);
    Release(frame + 1, p);
  }
  bool empty() const { return pointer_.empty() && keys_.empty(); }

  void Poll(int64_t frame, std::vector<PointerEvent>& pointer, std::vector<KeyEvent>& keys) override;

 private:
  std::map<int64_t, std::vector<PointerEvent>> pointer_;
  std::map<int64_t, std::vector<KeyEvent>> keys_;
};

}  // namespace engine

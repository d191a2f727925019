#pragma once

#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue picked by pressing or dragging along
// the slider. The fill rectangle stretches to the value (a Filled image in
// it takes the value as its fill amount instead); the handle sits at it.
class Slider final : public Selectable, public DragHandler, public InitializePotentialDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return Clamp(value_); }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnCreate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);

  float value_ = 0;
};

// A scroll bar: value (0..1) is where the handle is, size (0..1) how much of
// the track it covers. Dragging the handle moves it; pressing the track
// puts the handle's middle under the pointer.
class Scrollbar final : public Selectable, public DragHandler, public InitializePotentialDragHandler {
 public:
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  int numberOfSteps = 0;  // 0 or 1: continuous
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void SetSize(float s);

  void OnCreate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  RectTransform* container() const;

  float value_ = 0;
  float size_ = 0.2f;
  Vec2 grabOffset_{0, 0};  // pointer minus handle middle, in the track's space
};

}  // namespace engine

/*
 * Turns pointer, selection and interactable changes into one visual state, and builds buttons and
 * exclusive toggles on top of it. The event handlers set a flag and then call UpdateState, which
 * derives the state from the flags and writes it to the target graphic. A toggle that goes on
 * tells its group, and the group switches the others off by writing their isOn_ directly, without
 * going back through Toggle::Set.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = object().GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateState(); }

void Selectable::OnDisable() {
  // Drops the press, hover and selection, so a widget that is enabled again doesn't show a state
  // left over from before.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  UpdateState();
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // Ends a press in progress, so that turning interactable back on doesn't bring back the pressed
  // look. Hover and selection are kept and show again.
  if (!value) pointerDown_ = false;
  UpdateState();
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

// The first match wins: a widget that is pressed, selected and hovered at once reports Pressed,
// and Selected hides Highlighted.
SelectionState Selectable::currentSelectionState() const {
  if (!interactable_) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateState() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // Switched off, the widget looks as it was authored.
  const SelectionState state = isActiveAndEnabled() ? currentSelectionState() : SelectionState::Normal;
  const bool live = isActiveAndEnabled();
  if (transition == Transition::ColorTint) {
    Color c = colors.normalColor;
    switch (state) {
      case SelectionState::Normal:
        break;
      case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
      case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
      case SelectionState::Selected:
        c = colors.selectedColor;
        break;
      case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    // The multiplier scales alpha too: the default disabled alpha of 0.5 with a multiplier of 2
    // gives 1. A switched-off widget gets a default Color instead, whatever normalColor says.
    const float m = colors.colorMultiplier;
    g->tint = live ? Color{c.r * m, c.g * m, c.b * m, c.a * m} : Color{};
  } else if (transition == Transition::SpriteSwap) {
    if (Image* img = image()) {
      switch (state) {
        case SelectionState::Highlighted:
          img->overrideSprite = spriteState.highlightedSprite;
          break;
        case SelectionState::Pressed:
          img->overrideSprite = spriteState.pressedSprite;
          break;
        case SelectionState::Selected:
          img->overrideSprite = spriteState.selectedSprite;
          break;
        case SelectionState::Disabled:
          img->overrideSprite = spriteState.disabledSprite;
          break;
        case SelectionState::Normal:
          img->overrideSprite.clear();
          break;
      }
    }
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  UpdateState();
}

// Taken even when the widget isn't interactable, unlike the press, so pointerDown_ can't stay set
// after the release.
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  UpdateState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  UpdateState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  UpdateState();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnSubmit(BaseEventData&) { Press(); }

// A toggle that starts on silently switches off the members already registered, so of several
// created on in one group the last one stays on.
void Toggle::OnCreate() {
  Selectable::OnCreate();
  if (ToggleGroup* g = group.get()) {
    g->Register(this);
    if (isOn_) g->NotifyToggleOn(this, false);
  }
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group.get()) g->Unregister(this);
}

// Leaves the old group before joining the new one; null just leaves. If this toggle is on, it wins
// over the one that is on in the new group, and no listener is called.
void Toggle::SetGroup(ToggleGroup* newGroup) {
  if (ToggleGroup* old = group.get()) old->Unregister(this);
  group = newGroup;
  if (newGroup) {
    newGroup->Register(this);
    if (isOn_) newGroup->NotifyToggleOn(this, false);
  }
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group.get();
  // The one toggle that is on in a strict group stays on.
  if (!value && g && g->isActiveAndEnabled() && !g->allowSwitchOff) {
    const auto on = g->ActiveToggles();
    // Refuses only when this is the sole toggle on; with two on, either may still go off.
    if (on.size() == 1 && on[0] == this) return;
  }
  // The flag and the check mark change before anyone is told, so listeners read the new value. The
  // group's other toggles go off, with their own callbacks, before this toggle's listeners run.
  isOn_ = value;
  ShowGraphic();
  if (value && g) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() const {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also sweeps out references whose toggle is gone.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.get() == t || r.isNull(); });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
  // Walks a copy, because a listener may register or unregister toggles and so invalidate
  // iterators into toggles_.
  for (const Ref<Toggle>& r : std::vector<Ref<Toggle>>(toggles_)) {
    Toggle* other = r.get();
    if (!other || other == t || !other->isOn_) continue;
    other->isOn_ = false;
    other->ShowGraphic();
    if (notify) other->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& r : toggles_) {
    if (Toggle* t = r.get(); t && !t->destroying() && t->isOn_) out.push_back(t);
  }
  return out;
}

// Writes isOn_ directly, since Toggle::Set would refuse to switch off the last toggle of a group
// without allowSwitchOff. Even such a group ends up with none on.
void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (Toggle* t : ActiveToggles()) {
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

}  // namespace engine

/*
 * Holds three click helpers that sit on UI objects. The pass-through repeats a pointer event on
 * the other objects that a fresh raycast finds at the same position. Tab buttons enter one shared
 * list when created, and a click resets the whole group through that list before highlighting the
 * clicked one. The two-state button keeps a flag and shows one of two children to match it.
 */
#include "framework/ui/input_widgets.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace vorn {

using engine::SceneObject;
namespace ui_events = engine::ui_events;

void SUiPassEvent::OnPointerClick(engine::PointerEventData& e) { Pass(e, Kind::Click); }
void SUiPassEvent::OnPointerDown(engine::PointerEventData& e) { Pass(e, Kind::Down); }
void SUiPassEvent::OnPointerUp(engine::PointerEventData& e) { Pass(e, Kind::Up); }

// Submit first, then click, but a component that takes both (a button)
// hears only the click: one tap must not press a button twice.
void SUiPassEvent::PassClick(SceneObject& o, engine::PointerEventData& e) {
  // The submit-only components are gathered before any of them runs, and held as refs, because a
  // handler may destroy or disable others on the same object. Each is therefore checked again just
  // before its call.
  std::vector<engine::Ref<engine::Component>> submitOnly;
  for (const auto& c : ui_events::HandlersOn<engine::SubmitHandler>(&o)) {
    if (!dynamic_cast<engine::PointerClickHandler*>(c.get())) submitOnly.push_back(c);
  }
  for (const auto& ref : submitOnly) {
    if (engine::Component* c = ref.get(); c && c->isActiveAndEnabled())
      dynamic_cast<engine::SubmitHandler*>(c)->OnSubmit(e);
  }
  ui_events::Execute<engine::PointerClickHandler>(&o, [&](auto& h) { h.OnPointerClick(e); });
}

void SUiPassEvent::Pass(engine::PointerEventData& e, Kind kind) {
  engine::EventSystem* es = engine::EventSystem::current();
  // passing_ is static, so it covers all overlays at once: when overlay A passes a press to
  // overlay B, B's own Pass returns here.
  if (!es || passing_) return;
  passing_ = true;
  const SceneObject* current = e.pointerCurrentRaycast.object();
  std::vector<SceneObject*> done;
  for (const engine::RaycastResult& hit : es->RaycastAll(e.position)) {
    SceneObject* o = hit.object();
    // The object of the event's own raycast is skipped, and `done` keeps an object that was hit
    // more than once from getting the event twice. `done` is only compared by address.
    if (!o || o == current || std::find(done.begin(), done.end(), o) != done.end()) continue;
    done.push_back(o);
    switch (kind) {
      case Kind::Down:
        ui_events::Execute<engine::PointerDownHandler>(o, [&](auto& h) { h.OnPointerDown(e); });
        break;
      case Kind::Up:
        ui_events::Execute<engine::PointerUpHandler>(o, [&](auto& h) { h.OnPointerUp(e); });
        break;
      case Kind::Click:
        PassClick(*o, e);
        break;
    }
  }
  passing_ = false;
}

void STabButtonGroup::AddTabButton(STabButton* btn) {
  if (!btn) return;
  const bool listed = std::any_of(_tabButtonBuffer.begin(), _tabButtonBuffer.end(),
                                  [btn](const engine::Ref<STabButton>& r) { return r.get() == btn; });
  if (!listed) _tabButtonBuffer.emplace_back(btn);
}

void STabButtonGroup::SetGroupToNormal(int groupId) {
  for (const engine::Ref<STabButton>& ref : _tabButtonBuffer) {
    STabButton* b = ref.get();
    // A ref that no longer resolves stays in the list and is passed over here. Buttons that never
    // set GroupId share group 0.
    if (!b || b->GroupId != groupId) continue;
    if (engine::Image* img = b->Btn ? b->Btn->image() : nullptr) img->sprite = b->NormalSprite;
  }
}

void STabButton::OnCreate() {
  engine::Button* button = object().GetComponent<engine::Button>();
  if (!button) button = object().AddComponent<engine::Button>();
  Btn = button;
  button->transition = engine::Transition::SpriteSwap;
  // The sprite shown at creation becomes the normal one, so it has to be read before any click
  // changes it.
  if (engine::Image* img = button->image()) NormalSprite = img->sprite;
  HighSprite = button->spriteState.highlightedSprite;
  // The listener holds a ref and not `this`, so a click that comes after the tab is gone does
  // nothing.
  const engine::Ref<STabButton> self(this);
  button->onClick.AddListener([self] {
    if (STabButton* t = self.get()) t->OnClick();
  });
  STabButtonGroup::AddTabButton(this);
}

void STabButton::OnClick() {
  // The reset also covers this button, so it must come before the highlight; the other way round
  // the clicked tab would end up normal too.
  STabButtonGroup::SetGroupToNormal(GroupId);
  if (engine::Image* img = Btn ? Btn->image() : nullptr) img->sprite = HighSprite;
}

namespace {

// Names are tried in the order given, so with children "ON" and "on" the first one wins. nullptr
// means none of them exists.
SceneObject* FirstChild(SceneObject& o, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (SceneObject* c = o.FindChild(n)) return c;
  }
  return nullptr;
}

}  // namespace

void SButtonOnOrOff::OnCreate() {
  engine::Button* button = object().GetComponent<engine::Button>();
  if (!button) button = object().AddComponent<engine::Button>();
  Btn = button;
  button->transition = engine::Transition::None;
  const engine::Ref<SButtonOnOrOff> self(this);
  button->onClick.AddListener([self] {
    if (SButtonOnOrOff* s = self.get()) s->BtnClick();
  });
  OnObj = FirstChild(object(), {"ON", "On", "on"});
  OffObj = FirstChild(object(), {"OFF", "Off", "off"});
  // Brings the children in line with the starting value: with On false, the "ON" child is hidden
  // and the "OFF" child shown before any click.
  Active(On);
}

void SButtonOnOrOff::BtnClick() {
  On = !On;
  Active(On);
}

void SButtonOnOrOff::Active(bool state) {
  if (SceneObject* on = OnObj.get()) on->SetActive(state);
  if (SceneObject* off = OffObj.get()) off->SetActive(!state);
}

}  // namespace vorn

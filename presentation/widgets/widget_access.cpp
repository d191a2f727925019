/*
 * Reads and writes the text, fill and colour of widgets by looking up the component on the object
 * itself. Label text comes from the object first and otherwise from the first label found by the
 * child search, while images go straight to the child search. Without a matching widget, reads
 * give an empty string or null and writes do nothing.
 */
#include "presentation/widgets/widget_access.h"

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace sinkhole {

namespace {
engine::Text* LabelOn(const engine::SceneObject& o) { return o.GetComponent<engine::Text>(); }
}  // namespace

// Looks on the object alone, so it can be false while GetLabelText still finds a text further
// down.
bool HasLabel(const engine::SceneObject& o) { return LabelOn(o) != nullptr; }

std::string GetLabelText(const engine::SceneObject& o) {
  const engine::Text* t = LabelOn(o);
  if (!t) {
    if (const auto* below = o.GetComponentInChildren<engine::Text>(true)) return below->text;
    return {};
  }
  return t->text;
}

void SetLabelText(engine::SceneObject& o, const std::string& text) {
  engine::Text* t = LabelOn(o);
  if (!t) t = o.GetComponentInChildren<engine::Text>(true);
  if (t) t->text = text;
}

engine::SceneObject* FindLabelBelow(engine::SceneObject& o) {
  engine::Text* t = o.GetComponentInChildren<engine::Text>(true);
  return t ? &t->object() : nullptr;
}

engine::Component* FindImage(engine::SceneObject& o) { return o.GetComponentInChildren<engine::Image>(true); }

void SetImageFill(engine::SceneObject& o, float amount) {
  if (auto* img = o.GetComponentInChildren<engine::Image>(true)) img->SetFillAmount(amount);
}

void SetImageColor(engine::SceneObject& o, const engine::Color& c) {
  if (auto* img = o.GetComponentInChildren<engine::Image>(true)) img->color = c;
}

}  // namespace sinkhole

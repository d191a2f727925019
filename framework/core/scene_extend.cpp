/*
 * Helpers for creating, placing, finding and clearing scene objects, plus a few on angles,
 * distances and colours. The creating functions pass a parented object on to one placement step,
 * which treats UI and world parents differently. The lookups by name share one recursive search
 * and differ in what they do with a miss: some return null, others throw.
 */
#include "framework/core/scene_extend.h"

#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/assets/template_error.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/log.h"

namespace vorn::SceneExtend {

using engine::SceneObject;
using engine::Transform;

SceneObject* CreateLocalChildByTemplate(SceneObject* o, const engine::Template* tmpl) {
  if (!tmpl) return nullptr;
  SceneObject* copy = nullptr;
  try {
    // Only template errors are turned into a log line and null; any other exception reaches the
    // caller.
    copy = engine::Instantiate(*tmpl, o);
  } catch (const engine::TemplateError& e) {
    Log::Error(e.what());
    return nullptr;
  }
  copy->SetName(tmpl->name());
  // Without a parent there is nothing to align to, so the copy keeps the placement from its
  // template.
  if (o) TransformAdapter(copy);
  return copy;
}

SceneObject* CreateLocalEmptyChild(SceneObject* o, std::string_view name) {
  SceneObject* child = SceneObject::Create(name, o);
  if (o) TransformAdapter(child);
  return child;
}

void TransformAdapter(SceneObject* obj) {
  if (!obj || !obj->parent()) return;
  // The parent's kind decides, not the object's: a plain object placed under a UI parent is given
  // a rectangle transform.
  if (obj->parent()->GetComponent<engine::RectTransform>()) {
    auto* rect = obj->GetComponent<engine::RectTransform>();
    if (!rect) rect = obj->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition3D(engine::Vec3(0, 0, 0));
    rect->SetSizeDelta(engine::Vec2(0, 0));
  } else {
    obj->transform().SetLocalPosition(engine::Vec3(0, 0, 0));
    // Position is set relative to the parent but rotation in world space, so a turned parent does
    // not tilt the new child.
    obj->transform().SetRotation(engine::kIdentityRotation);
  }
  obj->transform().SetLocalScale(engine::Vec3(1, 1, 1));
}

void SetOverIndex(SceneObject* o) {
  if (o) o->SetAsLastSibling();
}

engine::RectTransform* GetRectTransform(SceneObject* obj) {
  return obj ? obj->GetComponent<engine::RectTransform>() : nullptr;
}

void ClearAllChild(SceneObject* o) {
  if (!o) return;
  // Destruction waits for the end of the frame, so the list is not shortened while this loop walks
  // it.
  for (SceneObject* child : o->children()) {
    child->SetActive(false);
    child->Destroy();
  }
}

void HideAllChild(SceneObject* o) {
  if (!o) return;
  for (SceneObject* child : o->children()) child->SetActive(false);
}

Transform* GetChildByName(Transform* transform, std::string_view resName) {
  if (!transform) return nullptr;
  SceneObject& o = transform->object();
  // Each level tries its direct children before going deeper, but one child's whole subtree is
  // finished before the next child. Under a root with A/C/X and B/X, a search for X therefore
  // returns the one in A/C.
  if (SceneObject* direct = o.FindChild(resName)) return &direct->transform();
  for (SceneObject* child : o.children()) {
    if (Transform* found = GetChildByName(&child->transform(), resName)) return found;
  }
  return nullptr;
}

SceneObject* FindChildByName(SceneObject* obj, std::string_view resName) {
  Transform* t = obj ? GetChildByName(&obj->transform(), resName) : nullptr;
  return t ? &t->object() : nullptr;
}

SceneObject* GetChildByName(SceneObject* obj, std::string_view resName) {
  Transform* t = obj ? GetChildByName(&obj->transform(), resName) : nullptr;
  if (!t) {
    throw MissingObjectError("no child '" + std::string(resName) + "' under '" + (obj ? obj->name() : "(none)") +
                             "'");
  }
  return &t->object();
}

engine::BoxCollider* GetBoxColliderByName(Transform* transform, std::string_view resName) {
  Transform* t = GetChildByName(transform, resName);
  if (!t) throw MissingObjectError("no child '" + std::string(resName) + "'");
  // Only the child must exist; one without a box collider gives null.
  return t->object().GetComponent<engine::BoxCollider>();
}

engine::BoxCollider* GetBoxCollider(Transform* transform) {
  return transform ? transform->object().GetComponent<engine::BoxCollider>() : nullptr;
}

bool IsExistComponent(SceneObject* obj, std::string_view typeName) {
  return obj && obj->GetComponentByTypeName(typeName) != nullptr;
}

float Angle360(const engine::Vec3& /*v*/, float a, float b) {
  float deg = std::atan2(a, b) * engine::kRad2Deg;
  // atan2 gives -180 to 180 degrees, so a = -1, b = 0 yields -90 and becomes 270.
  if (deg < 0) deg += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which must wrap to 0.
  if (deg >= 360) deg -= 360;
  return deg;
}

Transform* GetNearest(Transform* tr, const std::vector<engine::Ref<SceneObject>>& list, float limitDis) {
  if (!tr) return nullptr;
  Transform* best = nullptr;
  float bestDistance = 0;
  const engine::Vec3 from = tr->position();
  for (const auto& ref : list) {
    SceneObject* o = ref.get();
    // Objects already marked for destruction are passed over too, so the result is not about to
    // vanish.
    if (!o || o->destroying() || &o->transform() == tr) continue;
    const float d = glm::distance(from, o->transform().position());
    if (!best || d < bestDistance) {
      best = &o->transform();
      bestDistance = d;
    }
  }
  // Testing the limit once is enough: if the nearest entry is too far, so are the others.
  return best && bestDistance <= limitDis ? best : nullptr;
}

engine::Color ConvertToColor(std::string_view colorString) {
  uint32_t value = 0;
  for (char ch : colorString) {
    int digit;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (ch >= 'a' && ch <= 'f') {
      digit = ch - 'a' + 10;
    } else if (ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else {
      break;  // the number ends at the first character that is not a digit
    }
    // Each digit shifts the earlier ones up by four bits. "FF8000" gives red 1, green 128/255 and
    // blue 0, while "FF" alone is pure blue. With more than six digits, only the last six count,
    // because the masks below drop the higher bits.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  const float r = ((value >> 16) & 0xFF) / 255.0f;
  const float g = ((value >> 8) & 0xFF) / 255.0f;
  const float b = (value & 0xFF) / 255.0f;
  return {r, g, b, 1.0f};
}

}  // namespace vorn::SceneExtend

#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"

namespace engine {
class BoxCollider;
class RectTransform;
}  // namespace engine

namespace vorn {

// A named child that must exist is missing: broken content, reported to the caller.
class MissingObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The framework's scene-graph toolbox. Its timer operations live in
// timer.h and its pointer and widget operations in the UI part.
namespace SceneExtend {

// Instantiates `tmpl` as a child of `o` named exactly like the template, then
// resets its placement (TransformAdapter). Nothing for a missing template; a
// broken one is logged as an error and gives nothing.
engine::SceneObject* CreateLocalChildByTemplate(engine::SceneObject* o, const engine::Template* tmpl);
inline engine::SceneObject* CreateLocalChildByTemplate(engine::SceneObject* o,
                                                       const std::shared_ptr<const engine::Template>& tmpl) {
  return CreateLocalChildByTemplate(o, tmpl.get());
}
engine::SceneObject* CreateLocalEmptyChild(engine::SceneObject* o, std::string_view name);
template <class T>
T* AddChildComponent(engine::SceneObject* o) {
  return CreateLocalEmptyChild(o, engine::TypeNameOf<T>())->template AddComponent<T>();
}

// Under a UI parent: a rectangle transform at the parent's anchor with zero
// size delta; under a world parent: the parent's origin with no world
// rotation. Unit scale in both cases.
void TransformAdapter(engine::SceneObject* obj);
void SetOverIndex(engine::SceneObject* o);
engine::RectTransform* GetRectTransform(engine::SceneObject* obj);
// Deactivates every direct child at once and destroys it at the end of the frame.
void ClearAllChild(engine::SceneObject* o);
void HideAllChild(engine::SceneObject* o);

// Depth search: a direct child wins, then the earliest child's subtree at
// any depth. A name with "/" is a path of child names. Nothing if absent.
engine::Transform* GetChildByName(engine::Transform* transform, std::string_view resName);
// The same search from an object, giving the found object or nothing.
engine::SceneObject* FindChildByName(engine::SceneObject* obj, std::string_view resName);
// The same for an object whose child must exist (MissingObjectError if not).
engine::SceneObject* GetChildByName(engine::SceneObject* obj, std::string_view resName);
engine::BoxCollider* GetBoxColliderByName(engine::Transform* transform, std::string_view resName);
engine::BoxCollider* GetBoxCollider(engine::Transform* transform);
bool IsExistComponent(engine::SceneObject* obj, std::string_view typeName);
template <class T>
bool IsExistComponent(engine::SceneObject* obj) {
  return obj && obj->GetComponent<T>() != nullptr;
}
// Missing or destroyed.
template <class T>
bool IsNull(const engine::Ref<T>& obj) {
  return obj.isNull();
}
inline bool IsNull(std::nullptr_t) { return true; }

// atan2(a, b) in degrees in [0, 360): the compass heading of (a, b) = (x, z).
float Angle360(const engine::Vec3& v, float a, float b);
// The entry nearest to `tr` within limitDis (inclusive), skipping `tr` itself
// and missing entries; ties keep the earlier entry.
engine::Transform* GetNearest(engine::Transform* tr, const std::vector<engine::Ref<engine::SceneObject>>& list,
                              float limitDis);
// Six hexadecimal digits RRGGBB (no "#"), alpha 1; read as a hexadecimal
// number, so fewer digits give a smaller number.
engine::Color ConvertToColor(std::string_view colorString);

}  // namespace SceneExtend
}  // namespace vorn

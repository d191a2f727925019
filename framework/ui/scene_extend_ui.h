#pragma once

#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "framework/core/scene_extend.h"

namespace engine {
class Text;
class Image;
class RawImage;
class Button;
class Toggle;
class Slider;
class Scrollbar;
class InputField;
class ScrollRect;
}  // namespace engine

namespace vorn {

// The pointer and widget operations of the scene-graph toolbox.
namespace SceneExtend {

using ObjectAction = std::function<void(engine::SceneObject*)>;

// Pointer callbacks on `o` (through its EventTriggerListener): each call
// replaces the earlier callback of that kind. An empty action or object
// changes nothing.
void OnClick(engine::SceneObject* o, ObjectAction action);
void OnDown(engine::SceneObject* o, ObjectAction action);
void OnUp(engine::SceneObject* o, ObjectAction action);
void OnEnter(engine::SceneObject* o, ObjectAction action);
void OnExit(engine::SceneObject* o, ObjectAction action);
// The drag callback gets only the pointer's movement (screen pixels).
void OnDrag(engine::SceneObject* o, std::function<void(engine::Vec2)> action);

// Routes the clicks of every button below `o` (not `o` itself), whatever its
// name, to `action` with the button's scene object; depth first, each object
// before its children.
void SetBtnOnClickListener(engine::SceneObject* o, ObjectAction action);

// The widget on the child found by GetChildByName; nullptr if the child has
// no such widget. A missing child throws MissingObjectError.
engine::Text* GetTextByName(engine::SceneObject* obj, std::string_view resName);
engine::Text* GetTextByName(engine::Transform* tr, std::string_view resName);
engine::Image* GetImageByName(engine::SceneObject* obj, std::string_view resName);
engine::Image* GetImageByName(engine::Transform* tr, std::string_view resName);
engine::RawImage* GetRawImageByName(engine::SceneObject* obj, std::string_view resName);
engine::RawImage* GetRawImageByName(engine::Transform* tr, std::string_view resName);
engine::Button* GetButtonByName(engine::SceneObject* obj, std::string_view resName);
engine::Button* GetButtonByName(engine::Transform* tr, std::string_view resName);
engine::Toggle* GetToggleByName(engine::SceneObject* obj, std::string_view resName);
engine::Toggle* GetToggleByName(engine::Transform* tr, std::string_view resName);
engine::Slider* GetSliderByName(engine::SceneObject* obj, std::string_view resName);
engine::Slider* GetSliderByName(engine::Transform* tr, std::string_view resName);
engine::Scrollbar* GetScrollbarByName(engine::SceneObject* obj, std::string_view resName);
engine::Scrollbar* GetScrollbarByName(engine::Transform* tr, std::string_view resName);
engine::InputField* GetInputFieldByName(engine::SceneObject* obj, std::string_view resName);
engine::InputField* GetInputFieldByName(engine::Transform* tr, std::string_view resName);
engine::ScrollRect* GetScrollRectByName(engine::SceneObject* obj, std::string_view resName);
engine::ScrollRect* GetScrollRectByName(engine::Transform* tr, std::string_view resName);

}  // namespace SceneExtend
}  // namespace vorn

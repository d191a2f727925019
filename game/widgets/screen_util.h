#pragma once

#include <string>
#include <string_view>

#include "engine/core/scene_object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace sinkhole {

// Lookups and small chores shared by the game's screens. A named child the
// screen needs but the template lacks is broken content: logged, and the
// screen carries on without it.
engine::SceneObject* FindChild(engine::SceneObject& root, std::string_view name);
engine::Text* ChildText(engine::SceneObject& root, std::string_view name);
engine::Image* ChildImage(engine::SceneObject& root, std::string_view name);

void SetText(engine::Text* label, const std::string& text);
void SetActive(engine::SceneObject* o, bool active);

// The click sound every game panel plays before a button's action.
void PlayClickSound();

// The picture of the skin's shop template "Prefabs/SkinUI/skin_<id>"; empty
// when there is no such template.
std::string SkinPicture(int skinId);

}  // namespace sinkhole

#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {
class Image;
class Text;
class World;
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
// For what a screen rewrites every frame: a text is drawn anew whenever it
// changes, and a switch or a colour set again still costs its update, so
// only what differs is written.
void WriteText(engine::Text* label, const std::string& text);
void WriteChildText(engine::SceneObject* o, std::string_view child, const std::string& text);
void WriteActive(engine::SceneObject* o, bool active);
void WriteColor(engine::SceneObject* o, const engine::Color& color);
void WriteChildColor(engine::SceneObject* o, std::string_view child, const engine::Color& color);

// "Lv 7" in the player's language.
std::string LevelText(int level);

// "1st", "第1名", "1位".
std::string PlaceText(int place);

// The click sound every game panel plays before a button's action.
void PlayClickSound();

// The picture of the skin's shop template "Prefabs/SkinUI/skin_<id>"; empty
// when there is no such template.
std::string SkinPicture(int skinId);

}  // namespace sinkhole

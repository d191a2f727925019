/*
 * Finds named children in a screen's object tree and writes their text, colour and active state,
 * and also builds the level, place and skin-picture strings the screens show. The lookups return
 * null for a missing child or component and the setters ignore null, so a lookup can be passed
 * straight to a setter. The Write functions compare with the current value first, while the Set
 * functions assign regardless.
 */
#include "game/widgets/screen_util.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/state/common_data.h"
#include "presentation/language/mul_language.h"
#include "presentation/sound/s_sound_manager.h"

namespace sinkhole {

engine::SceneObject* FindChild(engine::SceneObject& root, std::string_view name) {
  engine::Transform* t = vorn::SceneExtend::GetChildByName(&root.transform(), name);
  if (!t) {
    vorn::Log::Error(root.name(), ": no child '", name, "'");
    return nullptr;
  }
  return &t->object();
}

// Null has two causes here: the child is missing, which FindChild has logged, or the child carries
// no Text, which goes unlogged.
engine::Text* ChildText(engine::SceneObject& root, std::string_view name) {
  engine::SceneObject* o = FindChild(root, name);
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

engine::Image* ChildImage(engine::SceneObject& root, std::string_view name) {
  engine::SceneObject* o = FindChild(root, name);
  return o ? o->GetComponent<engine::Image>() : nullptr;
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

void SetActive(engine::SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}

void WriteText(engine::Text* label, const std::string& text) {
  if (label && label->text != text) label->text = text;
}

// Asks the object itself for the child instead of the logging FindChild above, so a child missing
// on every frame does not fill the log from here.
void WriteChildText(engine::SceneObject* o, std::string_view child, const std::string& text) {
  engine::SceneObject* c = o ? o->FindChild(child) : nullptr;
  if (c) WriteText(c->GetComponent<engine::Text>(), text);
}

void WriteActive(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->SetActive(active);
}

void WriteColor(engine::SceneObject* o, const engine::Color& color) {
  auto* g = o ? o->GetComponent<engine::Graphic>() : nullptr;
  if (g && !(g->color == color)) g->color = color;
}

void WriteChildColor(engine::SceneObject* o, std::string_view child, const engine::Color& color) {
  WriteColor(o ? o->FindChild(child) : nullptr, color);
}

std::string LevelText(int level) {
  return MulLanguage::GetStr({"等级 ", "Lv ", "Lv "}) + std::to_string(level);
}

std::string PlaceText(int place) {
  if (MulLanguage::IsChinese()) return "第" + std::to_string(place) + "名";
  if (MulLanguage::IsJapan()) return std::to_string(place) + "位";
  // 11 to 13 take "th" whatever their last digit, so the last two digits are tested first: 112
  // leaves 12 and gives "112th", while 22 passes that test and its last digit 2 gives "22nd".
  const int tens = place % 100, ones = place % 10;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                       : ones == 1                ? "st"
                       : ones == 2                ? "nd"
                       : ones == 3                ? "rd"
                                                  : "th";
  return std::to_string(place) + suffix;
}

void PlayClickSound() { SSoundManager::PlayOnce(ClipsManager::btnClip); }

namespace {
// The first sprite of an image in a template's object tree, depth first.
std::string FirstSprite(const nlohmann::json& node) {
  // Reads the template's JSON directly, so no object has to be created to learn its picture. A
  // node's own images come before its children's.
  if (!node.is_object()) return {};
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
    for (const auto& c : *comps) {
      if (c.is_object() && c.value("type", "") == "Image") {
        auto sprite = c.find("sprite");
        if (sprite != c.end() && sprite->is_string()) return sprite->get<std::string>();
      }
    }
  }
  if (auto kids = node.find("children"); kids != node.end() && kids->is_array()) {
    for (const auto& k : *kids) {
      std::string s = FirstSprite(k);
      // An empty result means this branch has no usable sprite, so the search moves on to the next
      // sibling.
      if (!s.empty()) return s;
    }
  }
  return {};
}
}  // namespace

std::string SkinPicture(int skinId) {
  auto tmpl = vorn::SResources::Load<engine::Template>("Prefabs/SkinUI/skin_" + std::to_string(skinId));
  return tmpl ? FirstSprite(tmpl->root()) : std::string();
}

}  // namespace sinkhole

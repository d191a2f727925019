/*
 * Fills the component registry, pairing the type names used in templates with classes and, where a
 * component has fields to load, with a reader that copies them in by name. The rules, the video
 * and the UI framework add their own sets through their own functions before the types listed
 * here.
 */
#include "game/flow/game_components.h"

#include "engine/assets/component_registry.h"
#include "engine/video/video_player.h"
#include "framework/ui/ui_framework_components.h"
#include "game/flow/game_start.h"
#include "game/match/rules_components.h"
#include "presentation/language/language_mgr.h"
#include "presentation/language/mul_language.h"
#include "presentation/ui_anim/button_anim.h"
#include "presentation/ui_anim/coin_screen_anim.h"

namespace sinkhole {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterGameComponents() {
  RegisterRulesComponents();
  engine::RegisterVideoComponents();
  vorn::RegisterUiFrameworkComponents();
  ComponentRegistry::Register<GameStart>("GameStart");
  ComponentRegistry::Register<UiLanguage>("UiLanguage");
  ComponentRegistry::Register<SFontReplace>("SFontReplace", [](SFontReplace& s, FieldReader& f) { f.Read("TmpFont", s.TmpFont); });
  // The quoted names are the keys looked up in the template data, so they must keep matching it
  // even if a member is renamed.
  ComponentRegistry::Register<MulLanguage>("MulLanguage", [](MulLanguage& m, FieldReader& f) {
    f.Read("ChText", m.ChText);
    f.Read("EnText", m.EnText);
    f.Read("JapanText", m.JapanText);
  });
  ComponentRegistry::Register<CoinScreenAnim>("CoinScreenAnim", [](CoinScreenAnim& c, FieldReader& f) {
    f.ReadObject("TrTarget", c.TrTarget);
    f.Read("_offsetX", c._offsetX);
    f.Read("_offsetY", c._offsetY);
  });
  // Written against ButtonPressShift, so that one reader serves both button classes registered
  // below.
  const auto readButtonAnim = [](ButtonPressShift& b, FieldReader& f) {
    f.ReadObject("MoveImg", b.MoveImg);
    f.Read("TargetPosition", b.TargetPosition);
  };
  ComponentRegistry::Register<ButtonAnim>("ButtonAnim", readButtonAnim);
  // Two classes are called ButtonAnim; the longer key keeps this one apart from the game's own.
  ComponentRegistry::Register<vorn::ButtonAnim>("VornEngine.ButtonAnim", readButtonAnim);
}

}  // namespace sinkhole

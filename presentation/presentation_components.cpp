/*
 * Ties each component type to the name templates use for it and, where it has settings, to a
 * reader that copies template fields into a component. Types that may start switched off end their
 * reader with ReadEnabled, so their state changes only after their other fields are filled. A key
 * string is independent of the C++ member beside it: changing the key changes which template field
 * is read.
 */
#include "presentation/presentation_components.h"

#include "engine/assets/component_registry.h"
#include "presentation/animation/effect_animation.h"
#include "presentation/animation/s_frame_animation.h"
#include "presentation/animation/s_text_gradient.h"
#include "presentation/animation/sprite_animation.h"
#include "presentation/effects/gradient_disappeared.h"
#include "presentation/effects/grey_shader_effect.h"
#include "presentation/effects/post_effect_base.h"
#include "presentation/effects/s_camera_transparent.h"
#include "presentation/effects/screen_space_ao_effect.h"
#include "presentation/scenes/s_bang_screen_adaptive.h"
#include "presentation/scenes/show_fps.h"
#include "presentation/ui_anim/float_fade.h"

namespace sinkhole {
namespace {
using engine::ComponentRegistry;
using engine::FieldReader;

// Effects and helpers often sit switched off in a template until the game
// turns them on.
void ReadEnabled(engine::Component& c, FieldReader& f) {
  // Starts from the component's present state, so a Read that leaves the value untouched changes
  // nothing.
  bool enabled = c.enabled();
  f.Read("enabled", enabled);
  c.SetEnabled(enabled);
}
}  // namespace

void RegisterPresentationComponents() {
  ComponentRegistry::Register<EffectAnimation>("EffectAnimation", [](EffectAnimation& a, FieldReader& f) {
    f.Read("Jiange", a.Jiange);
    // The choice travels as an int and is cast straight back, so the order of the names must agree
    // with the numbers of AnimationType.
    int type = static_cast<int>(a.animationType);
    f.ReadChoice("animationType", {"Once", "Loop"}, type);
    a.animationType = static_cast<AnimationType>(type);
    f.Read("CurFrame", a.CurFrame);
  });
  ComponentRegistry::Register<SFrameAnimation>("SFrameAnimation", [](SFrameAnimation& a, FieldReader& f) {
    f.Read("CurFrame", a.CurFrame);
    f.Read("JiangeTime", a.JiangeTime);
  });
  ComponentRegistry::Register<SpriteAnimation>("SpriteAnimation", [](SpriteAnimation& a, FieldReader& f) {
    f.Read("ResPath", a.ResPath);
    f.Read("DelayTime", a.DelayTime);
    f.Read("JiangeTime", a.JiangeTime);
    f.Read("count", a.count);
  });
  ComponentRegistry::Register<STextGradient>("STextGradient", [](STextGradient& g, FieldReader& f) {
    f.Read("topColor", g.topColor);
    f.Read("bottomColor", g.bottomColor);
  });
  ComponentRegistry::Register<SCameraTransparent>("SCameraTransparent", [](SCameraTransparent& c, FieldReader& f) {
    f.Read("color", c.color);
    f.Read("DistancePercent", c.DistancePercent);
    f.Read("RayOffset", c.RayOffset);
    f.Read("TranShader", c.TranShader);
    f.Read("OrginShader", c.OrginShader);
    ReadEnabled(c, f);
  });
  ComponentRegistry::Register<GreyShaderEffect>("GreyShaderEffect", [](GreyShaderEffect& g, FieldReader& f) {
    f.Read("curShader", g.curShader);
    f.Read("grayScaleAmount", g.grayScaleAmount);
    ReadEnabled(g, f);
  });
  ComponentRegistry::Register<GaussianBlur>("GaussianBlur", [](GaussianBlur& b, FieldReader& f) {
    f.Read("shader", b.shader);
    f.Read("BlurRadius", b.BlurRadius);
    f.Read("downSample", b.downSample);
    f.Read("iteration", b.iteration);
    ReadEnabled(b, f);
  });
  // Only settings are read; the material, the camera and the sample kernel are not template
  // fields.
  ComponentRegistry::Register<ScreenSpaceAOEffect>("ScreenSpaceAOEffect", [](ScreenSpaceAOEffect& a, FieldReader& f) {
    f.Read("DepthBiasValue", a.DepthBiasValue);
    f.Read("SampleKernelRadius", a.SampleKernelRadius);
    f.Read("SampleKernelCount", a.SampleKernelCount);
    f.Read("AOStrength", a.AOStrength);
    f.Read("DownSample", a.DownSample);
    f.Read("BlurRadius", a.BlurRadius);
    f.Read("BilaterFilterStrength", a.BilaterFilterStrength);
    f.Read("OnlyShowAO", a.OnlyShowAO);
    ReadEnabled(a, f);
  });
  ComponentRegistry::Register<GradientDisappeared>("GradientDisappeared", [](GradientDisappeared& g, FieldReader& f) {
    f.Read("GradientIndex", g.GradientIndex);
    f.Read("MaxAlpth", g.MaxAlpth);
    // Has to follow the read of MaxAlpth, or CurA would start from the default instead of the
    // template's value.
    g.CurA = g.MaxAlpth;
  });
  // Needs no reader: OnStart sets Odd and works out Offset itself, and FixOffset is a constant.
  ComponentRegistry::Register<SBangScreenAdaptive>("SBangScreenAdaptive");
  // The fade lasts from `hold` to `life`: with 1 and 3, the alpha factor is 1 until age 1, 0.5 at
  // age 2 and 0 from age 3. FloatFade::Apply keeps the fade at least 0.001 long, so a `life` not
  // above `hold` vanishes almost at once. A popTime of 0 skips the pop and shows full size
  // immediately.
  ComponentRegistry::Register<FloatFade>("FloatFade", [](FloatFade& a, FieldReader& f) {
    f.Read("hold", a.hold);
    f.Read("life", a.life);
    f.Read("spread", a.spread);
    f.Read("rise", a.rise);
    f.Read("popScale", a.popScale);
    f.Read("popTime", a.popTime);
  });
  ComponentRegistry::Register<ShowFPS>("ShowFPS", [](ShowFPS& s, FieldReader& f) {
    f.Read("fpsMeasuringDelta", s.fpsMeasuringDelta);
    // A counter placed switched off can still be shown, since ShowFpsKey searches for disabled
    // ones too.
    ReadEnabled(s, f);
  });
}

}  // namespace sinkhole

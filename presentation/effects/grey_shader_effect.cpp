/*
 * Draws the camera's picture through a material whose strength is grayScaleAmount. The material is
 * built on demand while rendering and dropped on disable, so the next use builds it again.
 */
#include "presentation/effects/grey_shader_effect.h"

#include <algorithm>

namespace sinkhole {

engine::EffectMaterial* GreyShaderEffect::material() {
  if (!curMaterial) {
    auto shader = engine::Shader::Find(curShader);
    if (!shader) return nullptr;
    curMaterial = std::make_unique<engine::EffectMaterial>(shader);
    curMaterial->dontSave = true;
  }
  return curMaterial.get();
}

void GreyShaderEffect::OnStart() {
  if (!engine::Graphics::supportsImageEffects()) {
    SetEnabled(false);
    return;
  }
  if (!curShader.empty()) {
    auto shader = engine::Shader::Find(curShader);
    // A shader that is missing or that the device does not support switches the effect off at
    // start.
    if (!shader || !engine::Graphics::Supports(*shader)) SetEnabled(false);
  }
}

// Keeps the amount in range even when other code writes the public field.
void GreyShaderEffect::Update() { grayScaleAmount = std::clamp(grayScaleAmount, 0.0f, 1.0f); }

void GreyShaderEffect::OnDisable() { curMaterial.reset(); }

void GreyShaderEffect::OnRenderImage(const engine::RenderTexture& source, const engine::RenderTexture& destination) {
  engine::EffectMaterial* m = curShader.empty() ? nullptr : material();
  if (!m) {
    // Without a material the picture is copied unchanged, so the destination is still filled.
    engine::Graphics::Blit(source, destination);
    return;
  }
  m->SetFloat("_LuminosityAmount", grayScaleAmount);
  engine::Graphics::Blit(source, destination, *m);
}

}  // namespace sinkhole

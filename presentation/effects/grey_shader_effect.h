#pragma once

#include <memory>
#include <string>

#include "engine/render/image_effect.h"

namespace sinkhole {

// Turns the camera's picture grey (the follow camera switches it on while
// the player is dead or offered a revive).
class GreyShaderEffect final : public engine::ImageEffect {
 public:
  std::string curShader;  // shader name, from the template ("Effects/Grey")
  float grayScaleAmount = 1;

  // Built from curShader on first use; nothing without a usable shader.
  engine::EffectMaterial* material();

  void OnStart() override;
  void Update() override;
  void OnDisable() override;
  void OnRenderImage(const engine::RenderTexture& source, const engine::RenderTexture& destination) override;

 private:
  std::unique_ptr<engine::EffectMaterial> curMaterial;
};

}  // namespace sinkhole

#pragma once

#include <memory>
#include <string>

#include "engine/render/image_effect.h"

namespace sinkhole {

// Base of full-screen effects that draw through one material built from
// their shader.
class PostEffectBase : public engine::ImageEffect {
 public:
  std::string shader;  // shader name, from the template

  // The effect's material, built on first use; nothing without a shader or
  // with one the device cannot run.
  engine::EffectMaterial* _Material();

 private:
  std::unique_ptr<engine::EffectMaterial> _material;
};

// Blurs the whole picture: work at a smaller size, then blur up and down and
// across `iteration` times.
class GaussianBlur final : public PostEffectBase {
 public:
  float BlurRadius = 1.0f;
  int downSample = 2;  // 2: a quarter of the width and height
  int iteration = 1;

  bool optional() const override { return true; }
  void OnRenderImage(const engine::RenderTexture& source, const engine::RenderTexture& destination) override;
};

}  // namespace sinkhole

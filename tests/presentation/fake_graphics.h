/*
 * Stands in for the graphics device in the effect tests: it draws nothing, lists each request in
 * order, and has switches to make image effects or shaders fail.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/render/graphics.h"

namespace presentation_test {

// A graphics device that records what effects ask of it.
class FakeGraphics final : public engine::GraphicsDevice {
 public:
  struct BlitCall {
    engine::RenderTexture source, destination;
    bool withMaterial = false;
    int pass = -1;
    // Effects change one material between blits, so a pointer would show only the last values.
    engine::EffectMaterial values{nullptr};  // a copy of the material's values at the call
  };
  bool supportsImageEffects() const override { return effects; }
  bool Supports(const engine::Shader& shader) override { return shader.isSupported() && shadersWork; }
  engine::RenderTexture GetTemporary(int width, int height, bool) override {
    // Each request gets a fresh id, even after a release, so no two temporaries compare equal by
    // id.
    engine::RenderTexture t{nextId++, width, height};
    temporaries.push_back(t);
    return t;
  }
  void ReleaseTemporary(const engine::RenderTexture& t) override { released.push_back(t); }
  void Blit(const engine::RenderTexture& source, const engine::RenderTexture& destination,
            const engine::EffectMaterial* material, int pass) override {
    BlitCall c{source, destination, material != nullptr, pass, material ? *material : engine::EffectMaterial{nullptr}};
    blits.push_back(std::move(c));
  }

  bool effects = true;
  bool shadersWork = true;
  uint32_t nextId = 100;
  std::vector<engine::RenderTexture> temporaries, released;
  std::vector<BlitCall> blits;
};

}  // namespace presentation_test

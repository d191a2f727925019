/*
 * Builds a shared effect material on first use and runs a blur that bounces the picture between
 * two reduced textures. A failed shader lookup is not remembered, so the next call tries again.
 */
#include "presentation/effects/post_effect_base.h"

#include <algorithm>

namespace sinkhole {

engine::EffectMaterial* PostEffectBase::_Material() {
  if (!_material) {
    auto s = engine::Shader::Find(shader);
    if (!s || !engine::Graphics::Supports(*s)) return nullptr;
    _material = std::make_unique<engine::EffectMaterial>(s);
    _material->dontSave = true;
  }
  return _material.get();
}

void GaussianBlur::OnRenderImage(const engine::RenderTexture& source, const engine::RenderTexture& destination) {
  engine::EffectMaterial* m = _Material();
  if (!m) return;
  // Shifts past the picture's size would leave nothing to draw into.
  const int shift = std::clamp(downSample, 0, 12);
  // At shift 2, 1920x1080 becomes 480x270; the lower bound of 1 covers pictures smaller than the
  // shift.
  const int w = std::max(source.width >> shift, 1), h = std::max(source.height >> shift, 1);
  const engine::RenderTexture a = engine::Graphics::GetTemporary(w, h);
  const engine::RenderTexture b = engine::Graphics::GetTemporary(w, h);
  engine::Graphics::Blit(source, a);
  for (int i = 0; i < iteration; ++i) {
    // Each round blurs vertically into b, then horizontally back into a, so the result is in a for
    // whatever number of rounds, including none.
    m->SetVector("_offsets", {0, BlurRadius, 0, 0});
    engine::Graphics::Blit(a, b, *m);
    m->SetVector("_offsets", {BlurRadius, 0, 0, 0});
    engine::Graphics::Blit(b, a, *m);
  }
  engine::Graphics::Blit(a, destination);
  engine::Graphics::ReleaseTemporary(a);
  engine::Graphics::ReleaseTemporary(b);
}

}  // namespace sinkhole

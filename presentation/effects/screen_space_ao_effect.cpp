/*
 * Darkens the picture by ambient occlusion computed at reduced size. OnCreate finds the shader and
 * camera; each rendered frame then makes an occlusion texture from a random sample kernel, smooths
 * it in two directions and either shows it alone or combines it with the source. The passes share
 * one material, so its values must be set just before the blit that uses them.
 */
#include "presentation/effects/screen_space_ao_effect.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "engine/scene/camera.h"

namespace sinkhole {

void ScreenSpaceAOEffect::OnCreate() {
  if (auto shader = engine::Shader::Find("AO/ScreenSpaceAOEffect")) {
    ssaoMaterial = std::make_unique<engine::EffectMaterial>(shader);
    ssaoMaterial->dontSave = true;
  }
  currentCamera = object().GetComponent<engine::Camera>();
}

void ScreenSpaceAOEffect::GenerateAOSampleKernel() {
  const int count = std::max(SampleKernelCount, 0);
  // The kernel is kept while the count is unchanged; drawing new samples each frame would make the
  // shading flicker.
  if (static_cast<int>(sampleKernelList.size()) == count) return;
  sampleKernelList.clear();
  for (int i = 0; i < count; ++i) {
    // Depth is drawn from 0 to 1 only, which keeps the samples in one half space. The fourth
    // component of 1 means the vector can never have zero length when it is normalised.
    engine::Vec4 v(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                   engine::Random::Range(0.0f, 1.0f), 1.0f);
    v = glm::normalize(v);
    // With four samples, the third has f = 0.5 and is scaled by 0.01 + 0.99 * 0.25 = 0.2575, while
    // the first is scaled by 0.01. A count of 0 never reaches this division.
    const float f = static_cast<float>(i) / static_cast<float>(count);
    // Early samples near the centre, later ones spread out.
    v *= 0.01f + (1.0f - 0.01f) * f * f;
    sampleKernelList.push_back(v);
  }
}

void ScreenSpaceAOEffect::OnRenderImage(const engine::RenderTexture& source,
                                        const engine::RenderTexture& destination) {
  engine::EffectMaterial* m = ssaoMaterial.get();
  engine::Camera* cam = currentCamera.get();
  if (!m || !cam) {
    engine::Graphics::Blit(source, destination);  // nothing to shade with: the picture as it is
    return;
  }
  GenerateAOSampleKernel();
  const int shift = std::clamp(DownSample, 0, 12);
  const int w = std::max(source.width >> shift, 1), h = std::max(source.height >> shift, 1);
  const engine::RenderTexture occlusion = engine::Graphics::GetTemporary(w, h);
  // Turns projected positions back into camera space; it is set every frame, so changes to the
  // camera's projection are followed.
  m->SetMatrix("_InverseProjectionMatrix", glm::inverse(cam->projectionMatrix()));
  m->SetFloat("_DepthBiasValue", DepthBiasValue);
  m->SetVectorArray("_SampleKernelArray", sampleKernelList);
  m->SetFloat("_SampleKernelCount", static_cast<float>(sampleKernelList.size()));
  m->SetFloat("_AOStrength", AOStrength);
  m->SetFloat("_SampleKeneralRadius", SampleKernelRadius);
  engine::Graphics::Blit(source, occlusion, *m, static_cast<int>(SSAOPassName::GenerateAO));

  const engine::RenderTexture blur = engine::Graphics::GetTemporary(w, h);
  // The shader gets the strength inverted: 0.2 is passed as 0.8.
  m->SetFloat("_BilaterFilterFactor", 1.0f - BilaterFilterStrength);
  m->SetVector("_BlurRadius", {BlurRadius, 0, 0, 0});
  engine::Graphics::Blit(occlusion, blur, *m, static_cast<int>(SSAOPassName::BilateralFilter));
  // Switches the filter from horizontal to vertical for the second pass, whichever branch runs it.
  m->SetVector("_BlurRadius", {0, BlurRadius, 0, 0});
  if (OnlyShowAO) {
    engine::Graphics::Blit(blur, destination, *m, static_cast<int>(SSAOPassName::BilateralFilter));
  } else {
    // The occlusion texture is free to be written again, since its first contents are already in
    // blur; this saves a third temporary.
    engine::Graphics::Blit(blur, occlusion, *m, static_cast<int>(SSAOPassName::BilateralFilter));
    m->SetTexture("_AOTex", occlusion);
    engine::Graphics::Blit(source, destination, *m, static_cast<int>(SSAOPassName::Composite));
  }
  engine::Graphics::ReleaseTemporary(occlusion);
  engine::Graphics::ReleaseTemporary(blur);
}

}  // namespace sinkhole

#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/image_effect.h"

namespace engine {
class Camera;
}

namespace sinkhole {

// Passes of the "AO/ScreenSpaceAOEffect" shader.
enum class SSAOPassName { GenerateAO = 0, BilateralFilter = 1, Composite = 2 };

// Darkens creases and contact points from the camera's normals and depth.
class ScreenSpaceAOEffect final : public engine::ImageEffect {
 public:
  std::unique_ptr<engine::EffectMaterial> ssaoMaterial;
  engine::Ref<engine::Camera> currentCamera;
  std::vector<engine::Vec4> sampleKernelList;
  float DepthBiasValue = 0.002f;
  float SampleKernelRadius = 1;
  int SampleKernelCount = 16;
  float AOStrength = 1;
  int DownSample = 0;
  float BlurRadius = 1;
  float BilaterFilterStrength = 0.2f;
  bool OnlyShowAO = false;

  bool optional() const override { return true; }

  void OnCreate() override;
  void OnEnable() override { wantsDepthNormals = true; }
  void OnDisable() override { wantsDepthNormals = false; }
  void OnRenderImage(const engine::RenderTexture& source, const engine::RenderTexture& destination) override;

  // Makes a new random kernel when its size is not SampleKernelCount.
  void GenerateAOSampleKernel();
};

}  // namespace sinkhole

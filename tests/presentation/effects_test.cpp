/*
 * Checks the camera effects by the drawing calls they make, and the fading components by the state
 * they leave behind. Image effects are called directly with a source and a target, and a recording
 * device keeps each blit with its material values, so order, sizes and parameters can be compared
 * without drawing anything. Fading images and buildings run in the simulated world instead, where
 * frames must pass before a result shows. The camera tests place box colliders on or beside the
 * line from the player to the camera.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/render_components.h"
#include "engine/ui/graphic.h"
#include "presentation/effects/gradient_disappeared.h"
#include "presentation/effects/grey_shader_effect.h"
#include "presentation/effects/post_effect_base.h"
#include "presentation/effects/s_camera_transparent.h"
#include "presentation/effects/screen_space_ao_effect.h"
#include "presentation/fake_graphics.h"
#include "support/world_fixture.h"

namespace {

using engine::RenderTexture;
using engine::SceneObject;
using engine::Vec3;
using presentation_test::FakeGraphics;

class EffectsTest : public testing_support::WorldTest {
 public:
  FakeGraphics device;
  // Declared after the device and so destroyed before it: the device outlives the scope that holds
  // its address.
  engine::ScopedGraphicsDevice scope{&device};
  // Ids 1 and 2 stay clear of the temporaries, which the fake device numbers from 100.
  const RenderTexture source{1, 720, 1280};
  const RenderTexture target{2, 720, 1280};
};

TEST_F(EffectsTest, GreyWithoutAShaderPassesThePictureThrough) {
  auto* grey = SceneObject::Create("Cam")->AddComponent<sinkhole::GreyShaderEffect>();
  Frames(1);
  // An unset shader leaves the effect on, unlike a shader that is set but can't be used, which
  // switches it off.
  EXPECT_TRUE(grey->enabled());
  grey->OnRenderImage(source, target);
  ASSERT_EQ(device.blits.size(), 1u);
  EXPECT_FALSE(device.blits[0].withMaterial);
  EXPECT_EQ(device.blits[0].source, source);
  EXPECT_EQ(device.blits[0].destination, target);
}

TEST_F(EffectsTest, GreySetsItsClampedAmountAndRebuildsItsMaterialAfterBeingSwitchedOff) {
  auto* grey = SceneObject::Create("Cam")->AddComponent<sinkhole::GreyShaderEffect>();
  grey->curShader = "Effects/Grey";
  // Out of range on purpose: the frame below brings it down to 1 before anything is drawn.
  grey->grayScaleAmount = 3;
  Frames(1);
  ASSERT_TRUE(grey->enabled());
  EXPECT_EQ(grey->grayScaleAmount, 1);
  grey->OnRenderImage(source, target);
  ASSERT_EQ(device.blits.size(), 1u);
  EXPECT_TRUE(device.blits[0].withMaterial);
  EXPECT_EQ(device.blits[0].values.GetFloat("_LuminosityAmount"), 1.0f);
  ASSERT_TRUE(grey->material());
  EXPECT_TRUE(grey->material()->dontSave);
  // A value that only this material carries. If it is gone after switching off and on, the
  // material is a new one.
  grey->material()->SetFloat("marker", 1);
  grey->SetEnabled(false);
  grey->SetEnabled(true);
  ASSERT_TRUE(grey->material());
  EXPECT_FALSE(grey->material()->Has("marker"));
}

TEST_F(EffectsTest, GreySwitchesItselfOffWithoutImageEffectsOrWithAnUnusableShader) {
  for (const char* shader : {"Effects/Grey", "No/Such/Shader"}) {
    // The first round has a good shader but no image effects, the second has image effects but an
    // unknown shader, so each cause is tested alone.
    device.effects = std::string(shader) != "Effects/Grey";
    auto* grey = SceneObject::Create("Cam")->AddComponent<sinkhole::GreyShaderEffect>();
    grey->curShader = shader;
    Frames(1);
    EXPECT_FALSE(grey->enabled()) << shader;
  }
}

TEST_F(EffectsTest, BlurWorksSmallerAndGoesUpDownThenAcrossEachIteration) {
  auto* blur = SceneObject::Create("Cam")->AddComponent<sinkhole::GaussianBlur>();
  blur->shader = "Effects/GaussianBlur";
  blur->iteration = 2;
  blur->BlurRadius = 1.5f;
  // No frame has run, so the effect has to make its material when it is first asked to draw.
  blur->OnRenderImage(source, target);
  ASSERT_EQ(device.temporaries.size(), 2u);
  const RenderTexture a = device.temporaries[0], b = device.temporaries[1];
  // The default setting quarters both sides: 720 / 4 = 180 and 1280 / 4 = 320.
  EXPECT_EQ(a.width, 180);
  EXPECT_EQ(a.height, 320);
  // One copy into the small picture, two blits for each of the two iterations, and one copy out: 1
  // + 2 * 2 + 1 = 6.
  ASSERT_EQ(device.blits.size(), 6u);
  const auto& c = device.blits;
  EXPECT_TRUE(c[0].source == source && c[0].destination == a && !c[0].withMaterial);
  // Blits 1 and 3 begin an iteration: a to b with a vertical offset, then b back to a with a
  // horizontal one. The result is thus in a after each iteration, ready for the next or for the
  // final copy.
  for (int i : {1, 3}) {
    EXPECT_TRUE(c[i].source == a && c[i].destination == b);
    EXPECT_EQ(c[i].values.GetVector("_offsets"), engine::Vec4(0, 1.5f, 0, 0));
    EXPECT_TRUE(c[i + 1].source == b && c[i + 1].destination == a);
    EXPECT_EQ(c[i + 1].values.GetVector("_offsets"), engine::Vec4(1.5f, 0, 0, 0));
  }
  EXPECT_TRUE(c[5].source == a && c[5].destination == target && !c[5].withMaterial);
  EXPECT_EQ(device.released.size(), 2u);
}

TEST_F(EffectsTest, BlurWithoutAMaterialWritesNothing) {
  auto* blur = SceneObject::Create("Cam")->AddComponent<sinkhole::GaussianBlur>();
  // The first call has no shader, and the second has one that the device refuses. In both cases
  // not even a plain copy is made, unlike the grey effect without a shader.
  blur->OnRenderImage(source, target);
  blur->shader = "Effects/GaussianBlur";
  device.shadersWork = false;
  blur->OnRenderImage(source, target);
  EXPECT_TRUE(device.blits.empty());
  EXPECT_TRUE(device.temporaries.empty());
}

class AmbientOcclusionTest : public EffectsTest {
 public:
  void SetUp() override {
    EffectsTest::SetUp();
    SceneObject* cam = SceneObject::Create("Cam");
    cam->AddComponent<engine::Camera>();
    ao = cam->AddComponent<sinkhole::ScreenSpaceAOEffect>();
  }
  sinkhole::ScreenSpaceAOEffect* ao = nullptr;
};

TEST_F(AmbientOcclusionTest, KernelIsRebuiltOnlyWhenItsCountChanges) {
  ASSERT_TRUE(ao->ssaoMaterial);
  EXPECT_TRUE(ao->wantsDepthNormals);
  ao->OnRenderImage(source, target);
  ASSERT_EQ(ao->sampleKernelList.size(), 16u);
  const auto first = ao->sampleKernelList;
  for (size_t i = 0; i < first.size(); ++i) {
    // The bound grows with the square of i / 16, which keeps the early samples close to the
    // centre: for i = 8 it is 0.01 + 0.99 * 64 / 256 = 0.2575. The small margin in the check
    // allows for rounding.
    const float limit = 0.01f + 0.99f * static_cast<float>(i * i) / 256.0f;
    EXPECT_LE(glm::length(first[i]), limit + 1e-5f);
    // No sample points backwards, so the kernel is a half sphere around +z.
    EXPECT_GE(first[i].z, 0);
  }
  ao->OnRenderImage(source, target);
  EXPECT_EQ(ao->sampleKernelList, first);
  ao->SampleKernelCount = 8;
  ao->OnRenderImage(source, target);
  EXPECT_EQ(ao->sampleKernelList.size(), 8u);
  ao->SetEnabled(false);
  EXPECT_FALSE(ao->wantsDepthNormals);
}

TEST_F(AmbientOcclusionTest, PassesRunInOrderAndCompositeWithTheBlurredTerm) {
  ao->DownSample = 1;
  ao->BilaterFilterStrength = 0.3f;
  ao->OnRenderImage(source, target);
  ASSERT_EQ(device.temporaries.size(), 2u);
  const RenderTexture occlusion = device.temporaries[0], blur = device.temporaries[1];
  // A DownSample of 1 already halves the width, 720 to 360, so it counts halvings and is not a
  // divisor.
  EXPECT_EQ(occlusion.width, 360);
  const auto& c = device.blits;
  ASSERT_EQ(c.size(), 4u);
  // Pass 0 computes the occlusion, pass 1 blurs it sideways and then upright, and pass 2 combines
  // it with the source. The second blur writes back into the first temporary, so that is the one
  // the last pass must read.
  EXPECT_TRUE(c[0].source == source && c[0].destination == occlusion && c[0].pass == 0);
  EXPECT_EQ(c[0].values.GetFloat("_SampleKernelCount"), 16.0f);
  EXPECT_EQ(c[0].values.GetVectorArray("_SampleKernelArray")->size(), 16u);
  EXPECT_TRUE(c[0].values.GetMatrix("_InverseProjectionMatrix").has_value());
  EXPECT_TRUE(c[1].source == occlusion && c[1].destination == blur && c[1].pass == 1);
  EXPECT_EQ(c[1].values.GetVector("_BlurRadius"), engine::Vec4(1, 0, 0, 0));
  // The shader is given one minus the strength: 1 - 0.3 = 0.7.
  EXPECT_NEAR(*c[1].values.GetFloat("_BilaterFilterFactor"), 0.7f, 1e-6);
  EXPECT_TRUE(c[2].source == blur && c[2].destination == occlusion && c[2].pass == 1);
  EXPECT_EQ(c[2].values.GetVector("_BlurRadius"), engine::Vec4(0, 1, 0, 0));
  EXPECT_TRUE(c[3].source == source && c[3].destination == target && c[3].pass == 2);
  EXPECT_EQ(c[3].values.GetTexture("_AOTex"), occlusion);
  EXPECT_EQ(device.released.size(), 2u);
}

TEST_F(AmbientOcclusionTest, OnlyShowAoDrawsTheBlurredTermItself) {
  ao->OnlyShowAO = true;
  ao->OnRenderImage(source, target);
  // One blit fewer than the full run: the second blur goes straight to the target and nothing is
  // combined.
  ASSERT_EQ(device.blits.size(), 3u);
  EXPECT_TRUE(device.blits[2].destination == target && device.blits[2].pass == 1);
}

TEST_F(EffectsTest, GradientDisappearedFadesInFiftyFramesThenStartsAgainAtFullAlpha) {
  SceneObject* o = SceneObject::Create("Trail");
  auto* image = o->AddComponent<engine::Image>();
  auto* fade = o->AddComponent<sinkhole::GradientDisappeared>();
  EXPECT_EQ(fade->CurA, 1);
  Frames(1);
  EXPECT_NEAR(image->color.a, 0.98f, 1e-5);
  // Each frame takes off 0.02. After 49 frames 0.02 is left and the object is still active; the
  // 50th reaches zero, switches it off and resets CurA for the next run.
  Frames(48);
  EXPECT_TRUE(o->activeSelf());
  Frames(1);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(fade->CurA, fade->MaxAlpth);
  o->SetActive(true);
  Frames(1);
  EXPECT_NEAR(image->color.a, 0.98f, 1e-5);
  o->SetActive(false);
  // Switching the object off in the middle of a fade clears the image's alpha at once.
  EXPECT_EQ(image->color.a, 0);
}

class CameraTransparentTest : public testing_support::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    player = SceneObject::Create("Player");
    camera = SceneObject::Create("Camera", player);
    // The player stands at the origin, so the line between the two runs through (0, 5, -5), where
    // the tests put a building that is in the way.
    camera->transform().SetLocalPosition({0, 10, -10});
    fader = camera->AddComponent<sinkhole::SCameraTransparent>();
  }
  engine::MeshRenderer* Building(const Vec3& at) {
    SceneObject* b = SceneObject::Create("Building");
    b->transform().SetPosition(at);
    b->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    return b->AddComponent<engine::MeshRenderer>();
  }
  SceneObject* player = nullptr;
  SceneObject* camera = nullptr;
  sinkhole::SCameraTransparent* fader = nullptr;
};

TEST_F(CameraTransparentTest, BuildingInTheWayFadesAndComesBackInItsOwnColourWhenItMoves) {
  engine::MeshRenderer* b = Building({0, 5, -5});
  b->material.color = {0.9f, 0.3f, 0.1f, 1};
  Frames(2);
  // The fade replaces the whole colour, not just the alpha, so the building's own colour has to be
  // remembered to come back.
  EXPECT_EQ(b->material.color, (engine::Color{112 / 255.0f, 124 / 255.0f, 174 / 255.0f, 61 / 255.0f}));
  EXPECT_EQ(b->material.shader, "Legacy Shaders/Transparent/Diffuse");
  ASSERT_EQ(fader->lastRends().size(), 1u);
  b->object().transform().SetPosition({30, 5, -5});
  Frames(2);
  EXPECT_EQ(b->material.color, (engine::Color{0.9f, 0.3f, 0.1f, 1}));
  EXPECT_EQ(b->material.shader, "Mobile/Diffuse");
  EXPECT_TRUE(fader->lastRends().empty());
  // Faded again and destroyed while faded: nothing dangles.
  b->object().transform().SetPosition({0, 5, -5});
  Frames(2);
  ASSERT_EQ(b->material.shader, "Legacy Shaders/Transparent/Diffuse");
  b->object().Destroy();
  Frames(2);
  EXPECT_TRUE(fader->lastRends().empty());
}

TEST_F(CameraTransparentTest, BuildingBehindTheLastTwentiethOfTheWayStaysOpaque) {
  // On the line, 2.5 % of the way from the player: the ray stops short of it.
  engine::MeshRenderer* b = Building({0, 0.35f, -0.35f});
  // Shrinks the 2 unit box to 0.2, so it covers y from 0.25 to 0.45, or 2.5 % to 4.5 % of the way.
  // At full size it would reach into the part the ray does cover.
  b->object().transform().SetLocalScale(Vec3(0.1f));
  b->material.color = {0.2f, 0.8f, 0.2f, 1};
  Frames(2);
  EXPECT_EQ(b->material.shader, "Mobile/Diffuse");
  EXPECT_EQ(b->material.color, (engine::Color{0.2f, 0.8f, 0.2f, 1}));
}

TEST_F(CameraTransparentTest, WhatTouchesTheCameraFadesUntilItLeaves) {
  // Off the line of sight, but around the camera itself.
  engine::MeshRenderer* b = Building({1.2f, 10, -10});
  Frames(3);
  EXPECT_EQ(b->material.shader, "Legacy Shaders/Transparent/Diffuse");
  b->object().transform().SetPosition({40, 10, -10});
  Frames(3);
  EXPECT_EQ(b->material.shader, "Mobile/Diffuse");
}

TEST_F(CameraTransparentTest, AddsItsOwnTriggerBoxWhenItStarts) {
  Frames(1);
  auto* box = camera->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isTrigger());
}

}  // namespace

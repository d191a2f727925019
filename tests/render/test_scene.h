/*
 * Fills the current world with a fixed scene and hands back pointers to the objects a test may
 * want to reach afterwards. BuildTrackScene sets up the sun, game camera, track and hole, using
 * AddBox for the solid parts, and adds a second camera with a canvas of AddUi rectangles when a
 * HUD is wanted. The two cameras divide the scene by layer: one leaves out the UI layer and the
 * other draws nothing else, so HUD objects must carry that layer. No random values are used, so
 * equal options give the same layout.
 */
#pragma once

// Scenes built in code for the render tests and the render benchmark: a
// stretch of track with blocks, a hole, the sun, the game camera and a HUD.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/scene/render_components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace render_test {

struct SceneOptions {
  int blocks = 300;
  bool shadows = true;
  bool hud = true;
  float holeRadius = 1.3f;
  engine::Vec3 holePosition{0, 0, 4};
};

// Plain pointers to objects made during the build; the struct releases none of them. Without a
// HUD, uiCamera, canvas, title and score stay null.
struct Scene {
  engine::SceneObject* camera = nullptr;
  engine::SceneObject* uiCamera = nullptr;
  engine::SceneObject* ground = nullptr;
  engine::SceneObject* hole = nullptr;
  engine::SceneObject* canvas = nullptr;
  engine::Text* title = nullptr;
  engine::Text* score = nullptr;
};

// Takes 0xRRGGBB and returns an opaque colour; bits above the lowest 24 are dropped. For 0x8fd3f4
// the red part is 0x8f = 143, giving 143 / 255, about 0.56.
inline engine::Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, 1};
}

inline engine::MeshRenderer* AddBox(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                                    const engine::Color& color) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->transform().SetPosition(position);
  o->transform().SetLocalScale(size);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = "box";
  r->material.color = color;
  return r;
}

// A UI rectangle under `parent`, anchored at `anchor` with its pivot there too.
inline engine::SceneObject* AddUi(const std::string& name, engine::SceneObject* parent, engine::Vec2 anchor,
                                  engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject* o = engine::SceneObject::Create(name, parent);
  o->SetLayer(engine::kUiLayer);
  auto* rt = o->AddComponent<engine::RectTransform>();
  // Both anchors coincide, so `size` is the rectangle's own size and `position` the offset of its
  // pivot. With anchor {0.5, 1} and position {0, -150} the top edge lies 150 units below the
  // parent's.
  rt->SetLayout(anchor, anchor, anchor, position, size);
  return o;
}

inline Scene BuildTrackScene(const SceneOptions& options = {}) {
  using namespace engine;
  Scene s;
  // This changes the shared settings object, and nothing here restores the old distance.
  RenderSettings::Current().shadowDistance = 60;

  SceneObject* sun = SceneObject::Create("Directional Light");
  sun->transform().SetEulerAngles({52, -35, 0});
  auto* light = sun->AddComponent<Light>();
  light->shadows = options.shadows;
  light->intensity = 0.9f;

  s.camera = SceneObject::Create("Main Camera");
  s.camera->SetTag("MainCamera");
  s.camera->transform().SetPosition({0, 15, -9});
  s.camera->transform().SetEulerAngles({50, 0, 0});
  auto* cam = s.camera->AddComponent<Camera>();
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Hex(0x8fd3f4);
  cam->cullingMask = ~kUiLayerMask;
  cam->farClip = 300;

  // The track: a pale road with coloured kerbs.
  MeshRenderer* road = AddBox("Ground", {0, -0.5f, 90}, {12, 1, 200}, Hex(0xeef1f6));
  road->object().AddComponent<GroundSurface>();
  road->castShadows = false;
  s.ground = &road->object();
  // Each kerb is 0.8 wide around x = 6.4 or -6.4, so its inner edge meets the road's edge at 6.
  for (int side : {-1, 1}) {
    AddBox("Kerb", {static_cast<float>(side) * 6.4f, 0.2f, 90}, {0.8f, 0.8f, 200}, Hex(0xff8fa3));
  }
  const unsigned palette[] = {0x4cc9f0, 0xf72585, 0xffd166, 0x06d6a0, 0x7b61ff, 0xff9f1c};
  for (int i = 0; i < options.blocks; ++i) {
    // Ten blocks to a row, one unit apart. Block 37 is column 7 of row 3, so it stands at x = 2.5,
    // z = 10.
    const int column = i % 10, row = i / 10;
    const float x = -4.5f + static_cast<float>(column) * 1.0f;
    const float z = 7.0f + static_cast<float>(row) * 1.0f;
    // A height of 0.35 is half the block's size, which rests it on the road's top at y = 0. The
    // colour changes every three rows and repeats after 18.
    AddBox("Block", {x, 0.35f, z}, Vec3(0.7f), Hex(palette[(row / 3) % 6]));
  }

  s.hole = SceneObject::Create("BlackHole");
  s.hole->transform().SetPosition(options.holePosition);
  auto* opening = s.hole->AddComponent<HoleOpening>();
  opening->radius = options.holeRadius;
  opening->rimWidth = 0.12f;
  opening->rimColor = Hex(0x7b61ff);

  if (!options.hud) return s;
  s.uiCamera = SceneObject::Create("UICamera");
  auto* ui = s.uiCamera->AddComponent<Camera>();
  // Clearing only the depth keeps the game camera's colours, so the HUD lies over the track.
  ui->clearFlags = ClearFlags::Depth;
  ui->cullingMask = kUiLayerMask;
  ui->orthographic = true;
  ui->depth = 10;
  s.canvas = SceneObject::Create("Canvas");
  s.canvas->SetLayer(kUiLayer);
  auto* canvas = s.canvas->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = ui;
  auto* scaler = s.canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {720, 1280};

  SceneObject* bar = AddUi("Img_Progress", s.canvas, {0.5f, 1}, {0, -150}, {460, 26});
  bar->AddComponent<Image>()->color = Hex(0xdfe4ee);
  SceneObject* fill = AddUi("Img_Fill", bar, {0.5f, 0.5f}, {0, 0}, {460, 26});
  auto* fillImage = fill->AddComponent<Image>();
  fillImage->color = Hex(0x06d6a0);
  fillImage->type = ImageType::Filled;
  fillImage->fillMethod = FillMethod::Horizontal;
  // 0.6 of the 460 units leaves a bar 276 units long.
  fillImage->SetFillAmount(0.6f);

  SceneObject* title = AddUi("Lab_Level", s.canvas, {0.5f, 1}, {0, -90}, {600, 70});
  s.title = title->AddComponent<Text>();
  s.title->text = "Level <color=#f72585>12</color> 关卡";
  s.title->fontSize = 48;
  s.title->fontStyle = FontStyle::Bold;
  s.title->alignment = TextAnchor::MiddleCenter;
  s.title->color = Hex(0x2b2d42);

  SceneObject* score = AddUi("Lab_Score", s.canvas, {0.5f, 1}, {0, -210}, {300, 60});
  s.score = score->AddComponent<Text>();
  s.score->text = "128";
  s.score->fontSize = 40;
  s.score->alignment = TextAnchor::MiddleCenter;
  s.score->color = Hex(0xffffff);
  return s;
}

}  // namespace render_test

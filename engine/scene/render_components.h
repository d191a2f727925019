#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

// What a renderer draws with: a shader found by name, a colour and an
// optional texture (resource path).
struct Material {
  std::string shader = "Mobile/Diffuse";
  Color color{1, 1, 1, 1};
  std::string texture;
  int renderQueue = 2000;  // 3000 and above draw after opaque geometry, back to front
  // Cut open around RenderSettings' see-through point: a building that
  // stands in the way of the player's view keeps its look elsewhere.
  bool seeThrough = false;
  bool operator==(const Material&) const = default;
};

// Draws a mesh: a built-in shape ("box", "plane", "cylinder", "disc",
// "sphere", "quad"), a generated mesh by name, or a mesh asset by path.
class MeshRenderer final : public Component, public ColorTarget {
 public:
  std::string mesh = "box";
  Material material;
  bool castShadows = true;
  bool receiveShadows = true;

  Color GetColor() const override { return material.color; }
  void SetColor(const Color& c) override { material.color = c; }
  int liveListSlot() const override;
};

enum class LightType { Directional, Point };

class Light final : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.6f;
  int liveListSlot() const override;
};

// Scene-wide drawing settings.
struct RenderSettings {
  float shadowDistance = 150;
  Color ambient{0.55f, 0.58f, 0.65f, 1};
  int targetFrameRate = 60;
  // Distance fog towards fogColor between fogStart and fogEnd (world units).
  bool fog = false;
  Color fogColor{0.75f, 0.85f, 0.95f, 1};
  float fogStart = 60;
  float fogEnd = 220;
  // Where see-through materials open up: a round window of the picture
  // about this point, as wide as a ball of this radius there (world
  // units; 0: nowhere). Only what lies before the point is cut.
  Vec3 seeThroughAt{0, 0, 0};
  float seeThroughRadius = 0;
  static RenderSettings& Current() {
    static RenderSettings settings;
    return settings;
  }
};

}  // namespace engine

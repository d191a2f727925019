/*
 * Checks the camera's projection in both directions, the conversion between Euler angles and
 * quaternions, and how input events turn into per-frame state. The camera tests compare screen
 * points with values worked out by hand for a screen of 720 by 1280. The input tests feed events
 * from a script or straight into the queue, run frames, and read the down, held and up flags those
 * frames leave.
 */
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "support/world_fixture.h"

namespace {

using engine::Camera;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

class CameraMath : public testing_support::WorldTest {};

TEST_F(CameraMath, ProjectsAndUnprojects) {
  SceneObject* o = SceneObject::Create("cam");
  o->SetTag("MainCamera");
  auto* cam = o->AddComponent<Camera>();
  cam->fieldOfView = 60;
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_NEAR(cam->aspect(), 720.0f / 1280.0f, 1e-6);

  // The centre of the screen is (360, 640), and y grows upwards, as the top edge at 1280 shows.
  // The z of a screen point is its distance ahead of the camera in world units, so 10 comes back
  // as 10.
  const Vec3 center = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(center.x, 360, 1e-3);
  EXPECT_NEAR(center.y, 640, 1e-3);
  EXPECT_NEAR(center.z, 10, 1e-3);
  // The top edge of a 60° view at distance 10 is tan(30°) * 10 up.
  const Vec3 top = cam->WorldToScreenPoint({0, std::tan(30 * engine::kDeg2Rad) * 10, 10});
  EXPECT_NEAR(top.y, 1280, 0.5);
  const Vec3 right = cam->WorldToScreenPoint({1, 0, 10});
  EXPECT_GT(right.x, 360);  // +x is to the right on screen

  const engine::Ray ray = cam->ScreenPointToRay({360, 640});
  EXPECT_NEAR(ray.direction.z, 1, 1e-4);
  // The 25 is a depth in world units, while 100 and 900 are pixels; projecting the result has to
  // give all three back.
  const Vec3 back = cam->ScreenToWorldPoint({100, 900, 25});
  const Vec3 again = cam->WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 100, 0.01);
  EXPECT_NEAR(again.y, 900, 0.01);
  EXPECT_NEAR(again.z, 25, 0.01);

  // Tilted down 40° like the game's rig: a point ahead and below sits at the centre.
  o->transform().SetPosition({0, 25, -29});
  // A positive pitch turns the view down: forward becomes about (0, -0.64, 0.77).
  o->transform().SetEulerAngles({40, 0, 0});
  const Vec3 ahead = o->transform().position() + o->transform().forward() * 30.0f;
  EXPECT_LT(o->transform().forward().y, 0);
  EXPECT_NEAR(cam->WorldToScreenPoint(ahead).y, 640, 1e-2);

  cam->orthographic = true;
  // The size is half the height of the view, so 640 units fill 640 pixels and one unit is one
  // pixel. x 100 lands at 360 + 100 = 460, whatever its depth.
  cam->orthographicSize = 640;
  o->transform().SetPosition({0, 0, 0});
  o->transform().SetEulerAngles({0, 0, 0});
  EXPECT_NEAR(cam->WorldToScreenPoint({100, 0, 5}).x, 460, 1e-2);
}

TEST(TransformMath, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{40, 0, 0}, {0, 60, 0}, {10, 20, 30}, {350, 270, 5}, {0, 0, 90}};
  for (const Vec3& e : cases) {
    // Different angles can describe one rotation, so rotations are compared and not the angles
    // themselves. A quaternion and its negative are also the same rotation, hence the absolute
    // value of the dot product.
    const Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
    const engine::Quat a = engine::QuatFromEuler(e), b = engine::QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-5) << e.x << " " << e.y << " " << e.z;
  }
  // Yaw 90 turns forward (+z) to the right (+x).
  const Vec3 f = engine::QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
}

class InputFrames : public testing_support::WorldTest {};

TEST_F(InputFrames, ScriptedPointerDownHeldUpAndDelta) {
  engine::ScriptedInput script;
  world->input().AddSource(&script);
  // The press falls on frame 2 and the release on frame 5, so 30 pixels are spread over three
  // steps of 10. The release frame still carries the last step but no longer counts as held.
  script.Drag(2, 5, {100, 100}, {130, 100});
  // The tap is down on frame 8 and up on frame 9. Its press is 80 pixels away from the drag's end,
  // a jump that must not appear as movement.
  script.Tap(8, {50, 50});
  struct Probe : engine::Component {
    std::vector<std::string> seen;
    void Update() override {
      const auto& in = object().world().input();
      std::string s = std::to_string(object().world().time().frameCount) + ":";
      if (in.pointerDown()) s += "down ";
      if (in.pointerHeld()) s += "held ";
      if (in.pointerUp()) s += "up ";
      s += std::to_string(static_cast<int>(in.pointerDelta().x));
      seen.push_back(s);
    }
  };
  auto* p = SceneObject::Create("p")->AddComponent<Probe>();
  Frames(10);
  // The world was given a pointer to this local script, so the script is detached before it goes
  // out of scope.
  world->input().RemoveSource(&script);
  // A fresh press has no movement of its own, wherever the last one ended.
  const std::vector<std::string> expected = {"0:0",     "1:0", "2:down held 0", "3:held 10",     "4:held 10",
                                             "5:up 10", "6:0", "7:0",           "8:down held 0", "9:up 0"};
  EXPECT_EQ(p->seen, expected);
}

TEST_F(InputFrames, PressAndReleaseInOneFrameAreBothSeen) {
  world->input().Queue(engine::PointerEvent{engine::PointerEvent::Press, {10, 10}});
  world->input().Queue(engine::PointerEvent{engine::PointerEvent::Release, {10, 10}});
  world->input().Queue(engine::KeyEvent{engine::Key::Escape, true});
  world->Frame(1.0f / 60);
  EXPECT_TRUE(world->input().pointerDown());
  EXPECT_TRUE(world->input().pointerUp());
  // Held describes the state after all of the frame's events, while down and up record that they
  // happened.
  EXPECT_FALSE(world->input().pointerHeld());
  // Three events were queued, but the key is not among these two: the list holds the pointer's
  // events.
  EXPECT_EQ(world->input().frameEvents().size(), 2u);
  EXPECT_TRUE(world->input().KeyDown(engine::Key::Escape));
  // No new event arrives, so the key's down flag lasts one frame while held stays until a release.
  world->Frame(1.0f / 60);
  EXPECT_FALSE(world->input().KeyDown(engine::Key::Escape));
  EXPECT_TRUE(world->input().KeyHeld(engine::Key::Escape));
}

}  // namespace

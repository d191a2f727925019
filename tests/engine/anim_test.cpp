/*
 * Plays keyframed clips on a small figure built from a JSON template and checks the arm's pose at
 * chosen times. SetUp writes the template, instantiates it and keeps pointers to the arm and its
 * animator; the tests then let world time pass and read the arm's transform. The last test feeds
 * in faulty templates, which have to fail while they are instantiated and not later during play.
 */
#include <string>

#include "engine/anim/mesh_animator.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resource_store.h"
#include "engine/core/scene_object.h"
#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace {

using engine::MeshAnimator;
using engine::SceneObject;

// A figure whose arm swings from 0° to 90° about x in one second and back
// in the next ("Swing"), with a second clip that lifts it ("Lift").
class Anim : public testing_support::WorldTest {
 protected:
  // The order matters: the world has to exist before objects are made in it, and the component
  // types and the file have to be in place before Instantiate looks for them.
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterEngineComponents();
    assets.Write("Prefabs/Figure.json", R"({"name":"Figure","components":[{"type":"MeshAnimator","speed":1,
      "playOnEnable":"Swing","clips":[
        {"name":"Swing","length":2,"tracks":[{"target":"Body/Arm","times":[0,1,2],
          "rotations":[[0,0,0],[90,0,0],[0,0,0]]}]},
        {"name":"Lift","length":1,"loop":false,"tracks":[{"target":"Body/Arm","times":[0,1],
          "rotations":[[0,0,0],[0,0,0]],"positions":[[0,1,0],[0,3,0]]}]}]}],
      "children":[{"name":"Body","children":[{"name":"Arm","position":[0,1,0]}]}]})");
    figure = engine::Instantiate("Prefabs/Figure");
    ASSERT_TRUE(figure);
    animator = figure->GetComponent<MeshAnimator>();
    arm = figure->FindChild("Body/Arm");
  }
  float ArmAngle() const { return arm->transform().localEulerAngles().x; }

  testing_support::TempAssets assets;
  SceneObject* figure = nullptr;
  SceneObject* arm = nullptr;
  MeshAnimator* animator = nullptr;
};

TEST_F(Anim, ClipsPlayAtTheirSpeedAndLoop) {
  EXPECT_EQ(animator->playing(), "Swing") << "the clip to play on enable did not start";
  Seconds(0.5);
  EXPECT_NEAR(ArmAngle(), 45, 2);
  // Speed scales the time still to be added, not the time already reached: 0.5 + 0.25 * 2 = 1.0,
  // then 1.0 + 1.0 * 2 = 3.0, which a clip of length 2 wraps to 1.0.
  animator->speed = 2;
  Seconds(0.25);  // 0.5 s more of the clip: at the top of the swing
  EXPECT_NEAR(ArmAngle(), 90, 2);
  Seconds(1.0);  // 2 s of the clip later: once round and at the top again
  EXPECT_NEAR(ArmAngle(), 90, 2);
}

TEST_F(Anim, AClipThatDoesNotLoopHoldsItsLastPose) {
  ASSERT_TRUE(animator->Play("Lift"));
  // Lift raises the arm from y 1 to y 3 in one second, so halfway it stands at 2. After 2.5
  // seconds in all it is still at 3, and the clip still counts as playing.
  Seconds(0.5);
  EXPECT_NEAR(arm->transform().localPosition().y, 2, 0.05f);
  Seconds(2);
  EXPECT_NEAR(arm->transform().localPosition().y, 3, 1e-4f);
  EXPECT_EQ(animator->playing(), "Lift");
}

TEST_F(Anim, UnknownClipsChangeNothingAndAnInactiveFigureHoldsStill) {
  Seconds(0.5);
  // A refused clip leaves the current one running, name and time untouched.
  EXPECT_FALSE(animator->Play("Dance"));
  EXPECT_EQ(animator->playing(), "Swing");
  EXPECT_TRUE(animator->Play("Swing"));
  EXPECT_NEAR(animator->time(), 0.5f, 0.02f) << "playing the clip that plays restarted it";

  figure->SetActive(false);
  Seconds(0.5);
  EXPECT_NEAR(animator->time(), 0.5f, 0.02f) << "an inactive figure kept animating";
  figure->SetActive(true);
  EXPECT_EQ(animator->playing(), "Swing");
  // Stopping clears the current name, so the next Play is a fresh start, unlike the repeated Play
  // above. No frame runs before the check, so the time can be compared with exactly 0.
  animator->Stop();
  EXPECT_EQ(animator->playing(), "");
  animator->Play("Swing");
  EXPECT_EQ(animator->time(), 0) << "a stopped clip did not start from its beginning";
}

TEST_F(Anim, BrokenClipsAreTemplateFaults) {
  // In order: two times with one rotation, times that run backwards, a length of zero, a clip
  // without a name, and an object where a list of clips belongs.
  const char* broken[] = {
      R"([{"name":"A","tracks":[{"target":"X","times":[0,1],"rotations":[[0,0,0]]}]}])",
      R"([{"name":"A","tracks":[{"target":"X","times":[1,0],"rotations":[[0,0,0],[0,0,0]]}]}])",
      R"([{"name":"A","length":0}])",
      R"([{"tracks":[]}])",
      R"({"name":"A"})",
  };
  for (const char* clips : broken) {
    // Each entry is spliced in as raw JSON and parses well, so what is refused is its content and
    // not its syntax.
    assets.Write("Prefabs/Broken.json",
                 std::string(R"({"components":[{"type":"MeshAnimator","clips":)") + clips + "}]}");
    EXPECT_THROW(engine::Instantiate("Prefabs/Broken"), engine::TemplateError) << clips;
  }
  // This animator has no clips at all, so the name to play on enable matches nothing.
  assets.Write("Prefabs/Broken.json", R"({"components":[{"type":"MeshAnimator","playOnEnable":"Walk"}]})");
  EXPECT_THROW(engine::Instantiate("Prefabs/Broken"), engine::TemplateError);
}

}  // namespace

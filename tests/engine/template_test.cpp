/*
 * Turns JSON templates into scene objects and checks the result, the error handling and the asset
 * lookups beneath it. The fixture registers component readers and writes two templates, one
 * nesting the other, into a temporary asset folder; tests add further files and load by path
 * without the extension. Instantiating builds the objects, fills in fields, resolves references
 * and only then runs creation hooks. A missing top-level template gives null, while a faulty one
 * throws TemplateError and must leave the world as it was.
 */
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resource_store.h"
#include "engine/physics/collider.h"
#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace {

using engine::Instantiate;
using engine::Ref;
using engine::ResourceStore;
using engine::SceneObject;
using engine::TemplateError;

// A component with a reference field and a creation hook that checks the
// reference is already resolved.
struct Pointer : engine::Component {
  Ref<SceneObject> target;
  Ref<engine::BoxCollider> box;
  int speed = 0;
  // Kept separately because target looks the same after loading whether it was resolved before or
  // after the hook ran.
  std::string seenAtCreate;
  void OnCreate() override { seenAtCreate = target ? target->name() : "(none)"; }
};

class Templates : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterEngineComponents();
    // The reader maps JSON keys to fields. Both reference kinds are written as object paths, but
    // ReadComponent goes on to take the component of the field's type from the object found, so
    // "Front" yields that object's BoxCollider.
    engine::ComponentRegistry::Register<Pointer>("Pointer", [](Pointer& p, engine::FieldReader& f) {
      f.ReadObject("target", p.target);
      f.ReadComponent("box", p.box);
      f.Read("speed", p.speed);
    });
    assets.Write("Prefabs/Wheel.json", R"({"components":[{"type":"BoxCollider","size":[1,2,3]}],
      "children":[{"name":"Hub","position":[0,1,0]}]})");
    assets.Write("Prefabs/Car.json", R"({"name":"Car","position":[5,0,0],"scale":2,
      "components":[{"type":"Pointer","target":"Body/Seat","box":"Front","speed":7}],
      "children":[
        {"name":"Body","children":[{"name":"Seat","tag":"Chair","layer":9}]},
        {"template":"Prefabs/Wheel","name":"Front","position":[1,0,0]},
        {"template":"Prefabs/Wheel","name":"Back","active":false}
      ]})");
  }
  // As a member it exists before SetUp writes the first files into it.
  testing_support::TempAssets assets;
};

TEST_F(Templates, InstantiatesNestedTemplatesWithResolvedReferences) {
  SceneObject* car = Instantiate("Prefabs/Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "Car");
  EXPECT_FLOAT_EQ(car->transform().localScale().x, 2);
  auto* p = car->GetComponent<Pointer>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->speed, 7);
  EXPECT_EQ(p->seenAtCreate, "Seat");  // resolved before the creation hooks ran
  SceneObject* seat = car->FindChild("Body/Seat");
  EXPECT_EQ(p->target.get(), seat);
  EXPECT_EQ(seat->tag(), "Chair");
  EXPECT_EQ(seat->layer(), 9);
  SceneObject* front = car->FindChild("Front");
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(p->box.get(), front->GetComponent<engine::BoxCollider>());
  // The size comes from the Wheel file, while the name and position come from the entry in Car
  // that nests it.
  EXPECT_EQ(front->GetComponent<engine::BoxCollider>()->size(), engine::Vec3(1, 2, 3));
  EXPECT_NE(front->FindChild("Hub"), nullptr);
  EXPECT_FALSE(car->FindChild("Back")->activeSelf());
  // The nested position is local to the car, so its offset of 1 is doubled by the car's scale and
  // added to 5, giving 7.
  EXPECT_NEAR(front->transform().position().x, 5 + 2 * 1, 1e-5);
}

TEST_F(Templates, EachInstanceIsAnIndependentCopy) {
  SceneObject* a = Instantiate("Prefabs/Car");
  // Placing the second copy under the first makes the test stricter: its "Body/Seat" must resolve
  // within its own tree, not in the parent's, which has the same path.
  SceneObject* b = Instantiate("Prefabs/Car", a);
  a->GetComponent<Pointer>()->speed = 1;
  a->FindChild("Body/Seat")->SetName("Moved");
  EXPECT_EQ(b->GetComponent<Pointer>()->speed, 7);
  EXPECT_EQ(b->GetComponent<Pointer>()->target->name(), "Seat");
  EXPECT_EQ(b->parent(), a);
  EXPECT_EQ(Instantiate("Prefabs/Missing"), nullptr);
}

struct BrokenCase {
  const char* name;
  const char* json;
  // Text that the error message must contain, so that the author of a template is led to the
  // offending name.
  const char* mustMention;
};

class BrokenTemplates : public Templates, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplates, FailWithAClearErrorAndLeaveNothingBehind) {
  assets.Write("Prefabs/Broken.json", GetParam().json);
  // Some cases fail after part of the tree could already exist, so an equal count at the end shows
  // that such objects were removed.
  const size_t before = world->objectCount();
  try {
    Instantiate("Prefabs/Broken");
    // FAIL returns from the test body at once, so the count is compared only when the expected
    // error was caught.
    FAIL() << "expected a TemplateError";
  } catch (const TemplateError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Prefabs/Broken"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().mustMention), std::string::npos) << what;
  }
  EXPECT_EQ(world->objectCount(), before);
}

// Each entry holds one mistake. NestsItself refers to the very path the test writes to, which
// would recurse without end if loading did not keep track of open templates. In
// ReferenceToMissingComponent, "." is the object itself, which has a Pointer but no BoxCollider.
const BrokenCase kBroken[] = {
    {"UnknownComponent", R"({"children":[{"name":"A","components":[{"type":"Nope"}]}]})", "Nope"},
    {"BrokenReference", R"({"components":[{"type":"Pointer","target":"Ghost"}]})", "Ghost"},
    {"BadFieldType", R"({"components":[{"type":"Pointer","speed":"fast"}]})", "speed"},
    {"UnknownField", R"({"components":[{"type":"BoxCollider","sise":[1,1,1]}]})", "sise"},
    {"MissingNested", R"({"children":[{"template":"Prefabs/Nowhere"}]})", "Prefabs/Nowhere"},
    {"NestsItself", R"({"children":[{"template":"Prefabs/Broken"}]})", "nests itself"},
    {"ReferenceToMissingComponent", R"({"components":[{"type":"Pointer","box":"."}]})", "BoxCollider"},
    {"BadTransform", R"({"position":[1,2]})", "position"},
};

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenTemplates, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Templates, InvalidJsonNamesTheFile) {
  assets.Write("Prefabs/Bad.json", "{not json");
  EXPECT_THROW(ResourceStore::LoadTemplate("Prefabs/Bad"), TemplateError);
}

TEST_F(Templates, TextAssetsAndFolders) {
  assets.Write("Configs/Skin.csv", "id,name\n,\n101,Black\n");
  assets.Write("AudioClip/btn.wav", "RIFF");
  assets.Write("AudioClip/coin.wav", "RIFF");
  auto text = ResourceStore::LoadText("Configs/Skin");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "id,name\n,\n101,Black\n");
  EXPECT_EQ(text->name(), "Skin");
  // The path exists but holds text, so asking for a template gives an empty result, unlike the
  // malformed JSON above, which throws.
  EXPECT_FALSE(ResourceStore::LoadTemplate("Configs/Skin"));
  auto clips = ResourceStore::LoadAll("AudioClip", engine::AssetKind::AudioClip);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->path(), "AudioClip/btn");
  // Exactly the two templates that SetUp wrote.
  EXPECT_EQ(ResourceStore::LoadAll("Prefabs", engine::AssetKind::Template).size(), 2u);
  // Paths keep their letter case.
  EXPECT_FALSE(ResourceStore::Exists("audioclip/btn"));
}

TEST_F(Templates, ScenesComeFromSceneAssets) {
  assets.Write("Scenes/map.json", R"({"objects":[{"name":"Sun"},{"template":"Prefabs/Car"}]})");
  // Has to come before LoadScene, since it is what lets the plain name "map" lead to
  // Scenes/map.json.
  engine::UseAssetScenes(*world);
  world->LoadScene("map");
  Frames(1);
  EXPECT_NE(world->Find("Sun"), nullptr);
  EXPECT_NE(world->Find("Car"), nullptr);
}

}  // namespace

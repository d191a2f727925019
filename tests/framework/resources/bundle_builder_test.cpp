// The bundle builder (tools/bundles/build.py) and what the game reads from
// its bundles.
#include "bundle_fixture.h"
#include "engine/assets/bundle_file.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resource_store.h"
#include "engine/core/world.h"
#include "framework/resources/bundle_asset_source.h"
#include "support/temp_assets.h"

namespace {

namespace fs = std::filesystem;
using bundle_tests::BundleTest;
using bundle_tests::ReadBytes;
using bundle_tests::RunBuilder;
using vorn::SAssetBundleManager;

// Reads a built manifest back through the engine's own bundle reader, as bundle file name to
// direct dependencies. A failure is recorded in the test and gives an empty map, which the
// caller's comparison then rejects too.
std::map<std::string, std::vector<std::string>> ManifestOf(const fs::path& folder) {
  std::string error;
  auto bundle =
      engine::BundleFile::Open((folder / vorn::SPathTools::GetPlatformFolderName()).string(), error);
  // EXPECT with an early return is used because ASSERT works only in functions that return void.
  EXPECT_TRUE(bundle) << error;
  if (!bundle) return {};
  auto tmpl = std::dynamic_pointer_cast<const engine::Template>(bundle->Load("AssetBundleManifest", error));
  EXPECT_TRUE(tmpl) << error;
  if (!tmpl) return {};
  return tmpl->root().at("bundles").get<std::map<std::string, std::vector<std::string>>>();
}

// A small game's worth of assets of every kind, naming each other.
class SmallContent : public BundleTest {
 public:
  void SetUp() override {
    BundleTest::SetUp();
    // The hole names a template in Prefabs/Parts and a picture in Textures/UI, which gives its
    // bundle two dependencies. Base carries a folder name in its tag, which must give none.
    assets.Write("Prefabs/Holes/Hole.json",
                 R"({"children": [{"template": "Prefabs/Parts/Rim"}],
                     "components": [{"type": "MeshRenderer", "texture": "Textures/UI/ring"}]})");
    assets.Write("Prefabs/Parts/Rim.json", R"({"name": "Rim"})");
    assets.Write("Prefabs/Parts/Base.json", R"({"name": "Base", "tag": "Prefabs/Holes"})");
    assets.Write("Textures/UI/ring.png", std::string("\x89PNG\r\n\x1a\n fake picture", 21));
    // The length is passed because the text contains zero bytes. Without it the string would end
    // after the 4 letters of RIFF instead of holding all 12 bytes.
    assets.Write("AudioClip/btn.wav", std::string("RIFF\0\0\0\0WAVE", 12));
    assets.Write("Configs/Skin.csv", "id,name\nx,y\n101,Red\n");
    // The include leaves out the Shaders folder, and the builder must still resolve it to
    // Shaders/Internal/Common.
    assets.Write("Shaders/Mobile/Diffuse.glsl", "@include Internal/Common\nvoid main() {}\n");
    assets.Write("Shaders/Internal/Common.glsl", "// shared\n");
    assets.Write("Scenes/start.json", R"({"objects": [{"name": "Start"}]})");
    assets.Write("Readme.md", "not an asset");
  }
  // Builds below the fixture's root, so the output is removed with it. Separate names keep two
  // builds side by side.
  fs::path Build(const std::string& name = "bundles") {
    const fs::path out = root / name;
    EXPECT_EQ(RunBuilder(assets.dir(), out), 0);
    return out;
  }
  testing_support::TempAssets assets;
};

TEST_F(SmallContent, TheBuilderGroupsByFolderAndFindsWhatAssetsName) {
  const fs::path out = Build();
  const auto manifest = ManifestOf(out);
  using Deps = std::vector<std::string>;
  // A bundle is named after its folder, lower-cased and with dots for slashes, so Textures/UI
  // becomes textures.ui.ld. Scenes get the .u3d ending instead, and Readme.md appears nowhere.
  EXPECT_EQ(manifest, (std::map<std::string, Deps>{
                          {"audioclip.ld", {}},
                          {"configs.ld", {}},
                          {"prefabs.holes.ld", {"prefabs.parts.ld", "textures.ui.ld"}},
                          // a text that only looks like a folder is no reference
                          {"prefabs.parts.ld", {}},
                          {"scenes.u3d", {}},
                          {"shaders.internal.ld", {}},
                          {"shaders.mobile.ld", {"shaders.internal.ld"}},
                          {"textures.ui.ld", {}},
                      }));
  std::string error;
  auto parts = engine::BundleFile::Open((out / "prefabs.parts.ld").string(), error);
  ASSERT_TRUE(parts) << error;
  EXPECT_EQ(parts->AssetNames(), (std::vector<std::string>{"base", "rim"}));
}

TEST_F(SmallContent, BuildingTwiceGivesTheSameBytes) {
  const fs::path first = Build("first");
  // Newer file times must not show in the bundles.
  fs::last_write_time(assets.dir() / "Prefabs/Parts/Rim.json", fs::file_time_type::clock::now());
  const fs::path second = Build("second");
  int files = 0;
  for (const auto& e : fs::directory_iterator(first)) {
    EXPECT_EQ(ReadBytes(e.path()), ReadBytes(second / e.path().filename())) << e.path().filename();
    ++files;
  }
  // The count keeps an empty first folder from passing, since the loop would then compare nothing.
  EXPECT_EQ(files, 9);  // eight bundles and the manifest
}

TEST_F(SmallContent, TheBuilderRefusesContentItCannotBundle) {
  // In the first case rim.txt and the existing Rim.json both become "rim" in prefabs.parts. In the
  // second, Loop makes prefabs.parts need prefabs.holes, which already needs prefabs.parts for
  // Rim.
  struct Case {
    const char* what;
    const char* file;
    const char* content;
  } cases[] = {
      {"two assets of one name in a bundle", "Prefabs/Parts/rim.txt", "clash"},
      {"bundles that need each other", "Prefabs/Parts/Loop.json", R"({"template": "Prefabs/Holes/Hole"})"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh copy of the good content, so a refusal can come only from the one
    // file added to it.
    testing_support::TempAssets broken;
    for (const auto& e : fs::recursive_directory_iterator(assets.dir())) {
      if (e.is_regular_file())
        broken.Write(fs::relative(e.path(), assets.dir()).string(), ReadBytes(e.path()));
    }
    broken.Write(c.file, c.content);
    EXPECT_NE(RunBuilder(broken.dir(), root / "broken"), 0) << c.what;
  }
}

// Whatever the store gives for a path, the bundle gives the same.
void ExpectSameAsset(const engine::Asset& store, const engine::Asset& bundle) {
  // typeid on a reference to a polymorphic object gives its actual class, so this compares the
  // concrete asset kinds.
  EXPECT_EQ(typeid(store), typeid(bundle)) << store.path();
  EXPECT_EQ(store.path(), bundle.path());
  if (auto* t = dynamic_cast<const engine::Template*>(&store)) {
    EXPECT_EQ(t->root(), static_cast<const engine::Template&>(bundle).root()) << store.path();
  } else if (auto* x = dynamic_cast<const engine::TextAsset*>(&store)) {
    EXPECT_EQ(x->text(), static_cast<const engine::TextAsset&>(bundle).text()) << store.path();
  } else if (auto* s = dynamic_cast<const engine::ShaderAsset*>(&store)) {
    EXPECT_EQ(s->source(), static_cast<const engine::ShaderAsset&>(bundle).source()) << store.path();
  } else {
    // Whatever is not a template, text or shader must be encoded data. The ASSERTs stop before a
    // null pointer is used.
    auto* e = dynamic_cast<const engine::EncodedAsset*>(&store);
    ASSERT_TRUE(e) << store.path();
    const auto a = e->Bytes();
    const auto b = static_cast<const engine::EncodedAsset&>(bundle).Bytes();
    ASSERT_TRUE(a && b) << store.path();
    EXPECT_EQ(*a, *b) << store.path();
  }
}

TEST_F(BundleTest, EveryAssetOfTheGameLoadsFromItsBundleAsFromTheStore) {
  const fs::path out = root / "game";
  ASSERT_EQ(RunBuilder(SINKHOLE_ASSET_DIR, out), 0);
  // Replaces the empty shipped folder set up by the fixture, so the manifest and bundles now come
  // from this build.
  vorn::SAssetBundleManager::SetShippedBundlePath(out.string());
  int count = 0;
  for (const std::string& path : engine::ResourceStore::Paths(engine::AssetKind::Any)) {
    const auto store = engine::ResourceStore::Load(path);
    ASSERT_TRUE(store) << path;
    std::string bundle, res;
    // Splits the store path into a bundle name and an asset name, the same two parts the bundles
    // are built by.
    vorn::SResources::GetBundleNameAndResNameByResPath(path, bundle, res);
    const auto fromBundle =
        SAssetBundleManager::LoadAssetFromBundleFile(SAssetBundleManager::GetBundleFileName(bundle), res);
    ASSERT_TRUE(fromBundle) << path;
    ExpectSameAsset(*store, *fromBundle);
    ++count;
  }
  // Guards against a store that lists few or no paths, where the loop would pass without comparing
  // much.
  EXPECT_GT(count, 200);
  EXPECT_EQ(Count("[Error]"), 0);
}

// With bundles in use, what a template names comes from the bundles too:
// nested templates, and the scenes of the scene bundle.
TEST_F(SmallContent, TheEngineFindsNestedTemplatesAndScenesInTheBundles) {
  // The hole has a component given by its type name, so the component types must be registered
  // before it is instantiated.
  engine::RegisterEngineComponents();
  const fs::path out = Build();
  // With the store pointed at a folder that has no assets, a successful load below can only have
  // come from a bundle.
  engine::ResourceStore::SetRoot((root / "empty").string());  // nothing left to find elsewhere
  ASSERT_TRUE(vorn::UseAssetBundles(out.string(), persistent.string()));
  engine::UseAssetScenes(*world);

  const auto hole = vorn::SResources::Load<engine::Template>("Prefabs/Holes/Hole");
  ASSERT_TRUE(hole);
  EXPECT_TRUE(Open("prefabs.parts.ld"));  // opened as a dependency
  // Instantiating follows the child's template path to Rim. The check that "rim" is cached shows
  // that this nested load went through the bundle manager.
  engine::SceneObject* made = engine::Instantiate(*hole);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->FindChild("Rim"), nullptr);
  EXPECT_TRUE(vorn::SAssetBundleManager::FindBundleRes("prefabs.parts.ld")->IsLoadRes("rim"));

  vorn::SResources::LoadScene("Scenes/start");
  // The scene's objects are looked for only after a frame has run.
  Frames(1);
  EXPECT_TRUE(Open("scenes.u3d"));
  EXPECT_NE(world->Find("Start"), nullptr);
  const auto shader = vorn::SResources::LoadShader("Mobile/Diffuse");
  ASSERT_TRUE(shader);
  EXPECT_EQ(shader->path(), "Shaders/Mobile/Diffuse");

  // Going back to the built-in source sends the same path to the store, which is still empty, so a
  // null result proves that the switch took effect.
  vorn::UseBuiltInResources();
  EXPECT_FALSE(vorn::SResources::Load("Prefabs/Holes/Hole"));  // the empty store again
  engine::ResourceStore::SetRoot(assets.dir().string());
}

}  // namespace

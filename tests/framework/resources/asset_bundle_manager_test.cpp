/*
 * Runs the bundle manager's static interface against small zip bundles written to a temporary
 * folder. Tests write bundles and a manifest that names their dependencies, load and release
 * assets by bundle and asset name, then check the open bundles and the log lines. Log lines stand
 * in for events that leave no other trace, such as the order of opening or a second opening, so
 * their wording matters here. A bundle stays open while its own cached assets or a loaded
 * dependent need it, and many tests trace that rule from the first load to the last release.
 * Asynchronous loads move forward when a test runs frames.
 */
#include <functional>

#include "bundle_fixture.h"
#include "engine/routine/routine.h"

namespace {

using bundle_tests::BundleTest;
using bundle_tests::Json;
using bundle_tests::WriteManifest;
using bundle_tests::WriteZip;
using vorn::AssetPtr;
using vorn::SAssetBundleManager;

// ui.a depends on textures.b (its panel shows b's picture); ui.c too.
class Dependencies : public BundleTest {
 public:
  // The base SetUp must come first, because it creates the folder that shipped names. The manifest
  // gives two chains, ui.a -> textures.b -> textures.z and ui.c -> textures.b -> textures.z, and
  // lists direct dependencies only.
  void SetUp() override {
    BundleTest::SetUp();
    WriteZip(shipped / "ui.a.ld", {{"UI/A/Panel.json", Json("Panel")}, {"UI/A/Other.json", Json("Other")}});
    WriteZip(shipped / "ui.c.ld", {{"UI/C/Panel.json", Json("C")}});
    WriteZip(shipped / "textures.b.ld", {{"Textures/B/Pic.txt", "b"}});
    WriteZip(shipped / "textures.z.ld", {{"Textures/Z/Deep.txt", "z"}});
    WriteManifest(shipped, {{"ui.a.ld", {"textures.b.ld"}},
                            {"ui.c.ld", {"textures.b.ld"}},
                            {"textures.b.ld", {"textures.z.ld"}},
                            {"textures.z.ld", {}}});
  }
};

TEST_F(Dependencies, ADependencyOpensFirstAndClosesWithItsOnlyDependent) {
  const AssetPtr panel = SAssetBundleManager::LoadAsset("ui.a", "panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->path(), "UI/A/Panel");
  // IndexOf gives -1 for a line that was never logged, and -1 would pass as "before a". The check
  // that b is at least 0 therefore has to come before the comparison.
  const int b = IndexOf("AassetBundle File Load : " + (shipped / "textures.b.ld").string());
  const int a = IndexOf("AassetBundle File Load : " + (shipped / "ui.a.ld").string());
  ASSERT_GE(b, 0);
  EXPECT_LT(b, a);
  // A needs z through b: both open with A as their dependent.
  EXPECT_EQ(Dependents("textures.b.ld"), std::vector<std::string>{"ui.a.ld"});
  EXPECT_EQ(Dependents("textures.z.ld"), std::vector<std::string>{"ui.a.ld"});

  // The panel is the only asset in use, so its release brings down ui.a and then the two bundles
  // it held open. The exact count of 1 also catches a bundle that is closed twice.
  SAssetBundleManager::UnLoadAssetBundleRes("ui.a", "panel");
  for (const char* f : {"ui.a.ld", "textures.b.ld", "textures.z.ld"}) {
    EXPECT_FALSE(Open(f)) << f;
    EXPECT_EQ(Count(std::string("AssetBundle UnLoad ") + f), 1) << f;
  }
}

TEST_F(Dependencies, TwoAssetsOfABundleAreReleasedOneByOne) {
  ASSERT_TRUE(SAssetBundleManager::LoadAsset("ui.a", "panel"));
  ASSERT_TRUE(SAssetBundleManager::LoadAsset("ui.a", "other"));
  // ResCount is the number of cached assets, not of entries loaded so far by name. It goes from 2
  // to 1 with the first release, which must leave ui.a and its dependency open, and the second
  // release closes both.
  EXPECT_EQ(SAssetBundleManager::FindBundleRes("ui.a.ld")->ResCount(), 2);
  SAssetBundleManager::UnLoadAssetBundleRes("ui.a", "panel");
  EXPECT_TRUE(Open("ui.a.ld"));
  EXPECT_TRUE(Open("textures.b.ld"));
  SAssetBundleManager::UnLoadAssetBundleRes("ui.a", "other");
  EXPECT_FALSE(Open("ui.a.ld"));
  EXPECT_FALSE(Open("textures.b.ld"));
}

// Whoever still needs a dependency keeps it open: another dependent, or the
// dependency's own assets in use.
TEST_F(Dependencies, ADependencyStaysOpenWhileAnyLoadedBundleNeedsIt) {
  // Each case supplies a second reason to keep textures.b open, and the way to take that reason
  // away again.
  struct Case {
    const char* what;
    std::function<void()> load;     // after ui.a's panel is loaded
    std::function<void()> release;  // after ui.a's panel is released
  } cases[] = {
      {"a second dependent", [] { SAssetBundleManager::LoadAsset("ui.c", "panel"); },
       [] { SAssetBundleManager::UnLoadAssetBundleRes("ui.c", "panel"); }},
      {"its own asset", [] { SAssetBundleManager::LoadAsset("textures.b", "pic"); },
       [] { SAssetBundleManager::UnLoadAssetBundleRes("textures.b", "pic"); }},
  };
  // The cases share one world, so each must end with everything closed. The last two checks of a
  // round are also the starting condition of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SAssetBundleManager::LoadAsset("ui.a", "panel"));
    c.load();
    SAssetBundleManager::UnLoadAssetBundleRes("ui.a", "panel");
    EXPECT_FALSE(Open("ui.a.ld"));
    EXPECT_TRUE(Open("textures.b.ld"));
    // textures.z has to stay as long as textures.b does, although ui.a, which first pulled both
    // in, is gone.
    EXPECT_TRUE(Open("textures.z.ld"));
    c.release();
    EXPECT_FALSE(Open("textures.b.ld"));
    EXPECT_FALSE(Open("textures.z.ld"));
  }
}

// Here the dependency is opened for its own asset first and gains a dependent afterwards. Dropping
// its last cached asset must then not close it.
TEST_F(Dependencies, ReleasingADependencysOwnAssetKeepsItOpenForItsDependent) {
  ASSERT_TRUE(SAssetBundleManager::LoadAsset("textures.b", "pic"));
  ASSERT_TRUE(SAssetBundleManager::LoadAsset("ui.a", "panel"));
  SAssetBundleManager::UnLoadAssetBundleRes("textures.b", "pic");
  EXPECT_TRUE(Open("textures.b.ld"));
  EXPECT_EQ(Dependents("textures.b.ld"), std::vector<std::string>{"ui.a.ld"});
  // Still there for ui.a: loading from it opens nothing again.
  const int opened = Count("AassetBundle File Load");
  // The number of load lines is taken just before this call, so a bundle that had been closed and
  // reopened would raise it.
  EXPECT_TRUE(SAssetBundleManager::LoadAsset("textures.b", "pic"));
  EXPECT_EQ(Count("AassetBundle File Load"), opened);
  // This takes away the own asset and the next line the dependent. With both reasons gone
  // textures.b closes.
  SAssetBundleManager::UnLoadAssetBundleRes("textures.b", "pic");
  SAssetBundleManager::UnLoadAssetBundleRes("ui.a", "panel");
  EXPECT_FALSE(Open("textures.b.ld"));
}

TEST_F(Dependencies, LoadAllAfterOneLoadGivesOnlyTheCachedAsset) {
  const AssetPtr panel = SAssetBundleManager::LoadAsset("ui.a", "panel");
  // ui.a holds two entries, but once one asset is cached the answer is the cached set, here just
  // the panel. A caller that needs the whole bundle must ask before loading single assets from it.
  const auto all = SAssetBundleManager::LoadAllAssets("ui.a");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], panel);
}

TEST_F(Dependencies, LoadAllOfAFreshBundleGivesAndCachesEveryAssetInEntryOrder) {
  // The bundle name works with the .ld ending as well as without it, as the later calls with
  // "ui.a" show.
  const auto all = SAssetBundleManager::LoadAllAssets("ui.a.ld");
  ASSERT_EQ(all.size(), 2u);
  // Panel was written to the zip before Other, so this order is that of the entries and not
  // alphabetical.
  EXPECT_EQ(all[0]->path(), "UI/A/Panel");
  EXPECT_EQ(all[1]->path(), "UI/A/Other");
  EXPECT_EQ(SAssetBundleManager::LoadAsset("ui.a", "OTHER"), all[1]);  // the cached one, by lower-cased name
  // The type argument filters the result. Both entries are templates, so asking for templates
  // gives 2, while asking for text gives an empty list, or null for a single asset, even though
  // the asset exists.
  EXPECT_TRUE(SAssetBundleManager::LoadAllAssets<engine::Template>("ui.a").size() == 2u);
  EXPECT_TRUE(SAssetBundleManager::LoadAllAssets<engine::TextAsset>("ui.a").empty());
  EXPECT_FALSE(SAssetBundleManager::LoadAsset<engine::TextAsset>("ui.a", "panel"));
}

TEST_F(Dependencies, UnLoadAssetReleasesOnlyTheFirstCachedOfTheGivenAssets) {
  const AssetPtr panel = SAssetBundleManager::LoadAsset("ui.a", "panel");
  const AssetPtr other = SAssetBundleManager::LoadAsset("ui.a", "other");
  // Both assets are passed, yet only the panel, the first cached one, is released. Releasing
  // several takes one call for each.
  SAssetBundleManager::UnLoadAsset({panel, other});
  EXPECT_EQ(Count("UnLoadAsset:UI/A/Panel --- UI/A/Panel"), 1);
  EXPECT_FALSE(SAssetBundleManager::FindBundleRes("ui.a.ld")->IsLoadRes("panel"));
  EXPECT_TRUE(SAssetBundleManager::FindBundleRes("ui.a.ld")->IsLoadRes("other"));
  // An asset of the same name that is not the cached one releases nothing.
  const auto impostor =
      std::make_shared<engine::Template>("UI/A/Other", "elsewhere", nlohmann::json::object());
  // The impostor has the path of the cached asset but is another object. The match must therefore
  // be on the object itself, or a stray copy could release an asset still in use.
  SAssetBundleManager::UnLoadAsset({impostor});
  EXPECT_TRUE(SAssetBundleManager::FindBundleRes("ui.a.ld")->IsLoadRes("other"));
  // This is the last cached asset of ui.a, so the bundle closes and takes its dependency with it.
  SAssetBundleManager::UnLoadAsset({other});
  EXPECT_FALSE(Open("ui.a.ld"));
  EXPECT_FALSE(Open("textures.b.ld"));
}

TEST_F(Dependencies, UnloadingEverythingTwiceIsSafe) {
  ASSERT_TRUE(SAssetBundleManager::LoadAsset("ui.a", "panel"));
  // The second call meets an empty manager. The single unload line expected below shows that it
  // closes nothing again.
  SAssetBundleManager::UnLoadAllAssetBundle();
  SAssetBundleManager::UnLoadAllAssetBundle();
  for (const char* f : {"ui.a.ld", "textures.b.ld", "textures.z.ld"}) EXPECT_FALSE(Open(f)) << f;
  EXPECT_EQ(Count("AssetBundle UnLoad ui.a.ld"), 1);
  // The manifests went too, as everything else did.
  EXPECT_FALSE(SAssetBundleManager::LoadAsset("ui.a", "panel"));
  // With the manifest gone, ui.a counts as an unlisted bundle, and that is what gets reported
  // instead of a missing file.
  EXPECT_EQ(Count("ui.a.ld ManifestAsset Is Not Load..."), 1);
  world.reset();  // and the manager's own end after it
}

// The asynchronous loads call back at once with a cached asset, with
// (nothing, progress) while the request runs, and with the asset at the end.
TEST_F(Dependencies, AsynchronousLoadsReportProgressThenTheAsset) {
  std::vector<std::pair<AssetPtr, float>> calls;
  // The callback writes to calls by reference and runs during later frames, so calls must outlive
  // the requests.
  auto record = [&](AssetPtr a, float p) { calls.emplace_back(std::move(a), p); };

  SAssetBundleManager::LoadAssetAnync("ui.a", "panel", record);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(AssetPtr(), 0.0f));
  // Starting a request registers no cached resources for the bundle. They appear once the request
  // ends, here after one frame.
  EXPECT_FALSE(SAssetBundleManager::FindBundleRes("ui.a.ld"));
  Frames(1);
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_TRUE(calls[1].first);
  EXPECT_EQ(calls[1].second, 1.0f);
  EXPECT_EQ(SAssetBundleManager::LoadAsset("ui.a", "panel"), calls[1].first);  // cached at the end

  calls.clear();
  // A cached asset does not cancel the request. The callback runs twice before any frame, first
  // with (asset, 1.0) and then with (nothing, 0.0), and once more at the end with the same asset,
  // so a caller must cope with getting it twice.
  SAssetBundleManager::LoadAssetAnync("ui.a", "panel", record);
  ASSERT_EQ(calls.size(), 2u);  // the cached asset at once, and the request under way
  EXPECT_EQ(calls[0].first, SAssetBundleManager::LoadAsset("ui.a", "panel"));
  EXPECT_EQ(calls[0].second, 1.0f);
  EXPECT_EQ(calls[1], std::make_pair(AssetPtr(), 0.0f));
  Frames(1);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].first, calls[0].first);

  // An asset the bundle lacks is answered at once, not never.
  calls.clear();
  // Progress 1.0 with no asset means finished without a result. A caller must test the asset and
  // not rely on the progress alone.
  SAssetBundleManager::LoadAssetAnync("ui.a", "missing", record);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(AssetPtr(), 1.0f));
  SAssetBundleManager::LoadAssetAnync<engine::TextAsset>("ui.a", "panel", nullptr);  // no callback: nothing
}

TEST_F(Dependencies, ARequestOutlivesItsUnloadedBundleAndCachesNothing) {
  std::vector<std::pair<AssetPtr, float>> calls;
  // ui.c is still loading when everything is unloaded below, so its request has to finish without
  // the manager's bookkeeping for that bundle.
  SAssetBundleManager::LoadAssetAnync("ui.c", "panel", [&](AssetPtr a, float p) { calls.emplace_back(a, p); });
  ASSERT_TRUE(SAssetBundleManager::LoadAsset("ui.a", "panel"));  // something cached, so that all can go
  SAssetBundleManager::UnLoadAllAssetBundle();
  Frames(1);
  // The two calls are the start report and the end report. No call is lost or added because of the
  // unload.
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_TRUE(calls[1].first);  // the request kept its own hold on the file
  EXPECT_EQ(calls[1].first->path(), "UI/C/Panel");
  // The late result goes to the callback alone. Were it cached, a bundle would come back after
  // everything had been unloaded, with nobody left to release it.
  EXPECT_FALSE(Open("ui.c.ld"));
  EXPECT_FALSE(SAssetBundleManager::FindBundleRes("ui.c.ld"));
}

TEST_F(Dependencies, OpeningABundleAsynchronouslyAnswersAtOnce) {
  std::vector<bool> answers;
  auto* manager = SAssetBundleManager::Instance();
  // No frame is run before the answers are compared, so both callbacks must have been called
  // inside these calls. The listed bundle answers true, the unlisted one false.
  manager->LoadAssetBundleAsync("ui.a.ld", [&](bool open) { answers.push_back(open); });
  manager->LoadAssetBundleAsync("ui.unlisted.ld", [&](bool open) { answers.push_back(open); });
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  // Opening a bundle this way opens its dependencies too, without any asset being loaded.
  EXPECT_TRUE(Open("textures.b.ld"));
}

TEST_F(BundleTest, LoadingAWholeBundleAsynchronouslyReportsRisingProgress) {
  bundle_tests::Entries entries;
  for (int i = 0; i < 20; ++i) entries.emplace_back("UI/Many/P" + std::to_string(i) + ".json", Json("P"));
  WriteZip(shipped / "ui.many.ld", entries);
  WriteManifest(shipped, {{"ui.many.ld", {}}});
  std::vector<float> progress;
  std::vector<AssetPtr> last;
  SAssetBundleManager::LoadAllAssetsAsync("ui.many", [&](std::vector<AssetPtr> assets, float p) {
    progress.push_back(p);
    // Each report replaces the one before, so last ends up with the list from the final report,
    // which must hold all 20 assets.
    last = std::move(assets);
  });
  Frames(5);
  // The values fit steps of 8 assets: 8 / 20 = 0.4, 16 / 20 = 0.8, and the last 4 complete 1.0.
  // Five frames leave room beyond the end, so a repeated final report would show up as an extra
  // value.
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.4f, 0.8f, 1.0f}));
  EXPECT_EQ(last.size(), 20u);
  EXPECT_EQ(SAssetBundleManager::FindBundleRes("ui.many.ld")->ResCount(), 20);
}

TEST_F(BundleTest, ABundleInThePersistentFolderReplacesTheShippedOne) {
  WriteZip(shipped / "configs.ld", {{"Configs/Skin.txt", "shipped"}});
  WriteManifest(shipped, {{"configs.ld", {}}});
  // The manifest exists in the shipped folder only, yet the persistent copy is used. The choice of
  // folder is made for the bundle file, not by where the manifest lies.
  WriteZip(persistent / "configs.ld", {{"Configs/Skin.txt", "downloaded"}});
  const auto table = SAssetBundleManager::LoadAsset<engine::TextAsset>("configs", "skin");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->text(), "downloaded");
}

TEST_F(BundleTest, ADownloadedBundleThatDoesNotOpenLeavesTheShippedOneInUse) {
  WriteZip(shipped / "configs.ld", {{"Configs/Skin.txt", "shipped"}});
  WriteManifest(shipped, {{"configs.ld", {}}});
  // These bytes are not a zip, so the persistent copy is found but cannot be opened.
  bundle_tests::WriteFile(persistent / "configs.ld", "half a download");
  const auto table = SAssetBundleManager::LoadAsset<engine::TextAsset>("configs", "skin");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->text(), "shipped");
  // One report is expected, for the persistent copy. The shipped file then opens without a second
  // one.
  EXPECT_EQ(Count("bundle file is not exist == configs.ld"), 1);
}

// Every report of the failure table, each with its neutral answer.
TEST_F(BundleTest, EveryFailureIsReportedAndAnsweredWithNothing) {
  WriteZip(shipped / "ui.a.ld", {{"UI/A/Panel.json", Json("Panel")}});
  WriteManifest(shipped, {{"ui.a.ld", {}}, {"ui.gone.ld", {}}});
  struct Case {
    const char* report;
    std::function<bool()> act;  // true when the answer was neutral
  } cases[] = {
      {"ui.unlisted.ld ManifestAsset Is Not Load...",
       [] { return !SAssetBundleManager::LoadAsset("ui.unlisted", "x"); }},
      {"SAssetBundleRelationManager have contain bundle name == ui.a.ld",
       [] {
         // The second load is reported as already known but still gives the same answer as the
         // first, so callers need not check beforehand.
         return SAssetBundleManager::LoadAssetBundle("ui.a.ld") ==
                SAssetBundleManager::LoadAssetBundle("ui.a.ld");
       }},
      {"bundle file is not exist == ui.gone.ld",
       [] { return !SAssetBundleManager::LoadAsset("ui.gone", "x"); }},
      {"res not contain", [] { return !SAssetBundleManager::LoadAsset("ui.a", "nothing"); }},
      {"release object name is not exit == nothing",
       [] {
         // The panel keeps the bundle in use. Releasing a name that was never loaded must leave
         // that use, and so the open bundle, alone.
         SAssetBundleManager::LoadAsset("ui.a", "panel");
         SAssetBundleManager::UnLoadAssetBundleRes("ui.a", "nothing");
         return Open("ui.a.ld");
       }},
  };
  for (const auto& c : cases) {
    // The log is emptied for each case so that the count covers its act alone. Bundles are not
    // closed in between: ui.a.ld stays open from the second case on, which makes the order of the
    // cases matter.
    lines.clear();
    EXPECT_TRUE(c.act()) << c.report;
    EXPECT_EQ(Count(c.report), 1) << c.report;
  }
  EXPECT_FALSE(Open("ui.gone.ld"));  // nothing half-loaded stays behind
}

// Broken bundles are reported as unopenable, with their own error, and the
// rest of the content keeps working.
TEST_F(BundleTest, BrokenBundlesAreReportedAndTheRestStillLoads) {
  WriteZip(shipped / "ui.good.ld", {{"UI/Good/Panel.json", Json("Good")}});
  // The file begins like a zip but has no valid archive behind that, so a look at the first bytes
  // would not be enough to reject it.
  bundle_tests::WriteFile(shipped / "ui.notzip.ld", "PK\x03\x04 but not really a zip");
  bundle_tests::WriteFile(shipped / "ui.empty.ld", "");
  // This zip is well formed and only its entry is bad. It is still expected to be reported as a
  // bundle that cannot be opened.
  WriteZip(shipped / "ui.badjson.ld", {{"UI/BadJson/Panel.json", "{ not json"}});
  WriteZip(shipped / "ui.cycle1.ld", {{"UI/Cycle1/Panel.json", Json("C1")}});
  WriteZip(shipped / "ui.cycle2.ld", {{"UI/Cycle2/Panel.json", Json("C2")}});
  WriteManifest(shipped, {{"ui.good.ld", {}},
                          {"ui.notzip.ld", {}},
                          {"ui.empty.ld", {}},
                          {"ui.badjson.ld", {}},
                          {"ui.cycle1.ld", {"ui.cycle2.ld"}},
                          {"ui.cycle2.ld", {"ui.cycle1.ld"}}});
  struct Case {
    const char* bundle;
    const char* ownError;
  } cases[] = {
      {"ui.notzip", "ui.notzip.ld: Not a zip archive"},
      {"ui.empty", "an empty file is not a zip"},
      {"ui.badjson", "is not a JSON object"},
      {"ui.cycle1", "bundles depend on each other in a circle: ui.cycle1.ld -> ui.cycle2.ld -> ui.cycle1.ld"},
  };
  for (const auto& c : cases) {
    lines.clear();
    EXPECT_FALSE(SAssetBundleManager::LoadAsset(c.bundle, "panel")) << c.bundle;
    // A failure leaves two lines: the general one that names the bundle file, and one with the
    // actual cause. Each must appear once.
    EXPECT_EQ(Count(std::string("bundle file is not exist == ") + c.bundle + ".ld"), 1) << c.bundle;
    EXPECT_EQ(Count(c.ownError), 1) << c.bundle;
  }
  // Loading ui.cycle1 reaches ui.cycle2 as its dependency, so the failed attempt must not leave
  // that one open.
  EXPECT_FALSE(Open("ui.cycle2.ld"));
  EXPECT_TRUE(SAssetBundleManager::LoadAsset("ui.good", "panel"));
}

TEST_F(BundleTest, NamesThatWouldLeaveTheBundleAreRefused) {
  // Three entries are unacceptable: one climbs out with "..", one is absolute and one uses
  // backslashes. The fourth is ordinary and must survive beside them.
  WriteZip(shipped / "ui.evil.ld", {{"../../UI/Evil/Up.json", Json("Up")},
                                    {"/UI/Evil/Absolute.json", Json("Abs")},
                                    {"UI\\Evil\\Back.json", Json("Back")},
                                    {"UI/Evil/Fine.json", Json("Fine")}});
  // A manifest may not name files outside its folder either.
  WriteManifest(shipped,
                {{"ui.evil.ld", {}}, {"../outside.ld", {}}, {"ui.needsoutside.ld", {"../outside.ld"}}});
  // Assets are looked up by lower-cased file name without folder or ending, so an entry that had
  // slipped in would be found under these names.
  for (const char* name : {"up", "absolute", "back"})
    EXPECT_FALSE(SAssetBundleManager::LoadAsset("ui.evil", name));
  EXPECT_TRUE(SAssetBundleManager::LoadAsset("ui.evil", "fine"));
  // Four loads were made from the bundle but there are only three refusals, one for each bad
  // entry. They are not repeated with every load.
  EXPECT_EQ(Count("ui.evil.ld: refused entry"), 3);
  EXPECT_EQ(Count("refused bundle '../outside.ld'"), 1);
  // A bundle whose dependency is refused is refused as well, since it could not be opened
  // completely. Afterwards it counts as unlisted, as the next two checks show.
  EXPECT_EQ(Count("refused bundle 'ui.needsoutside.ld'"), 1);
  EXPECT_FALSE(SAssetBundleManager::LoadAsset("ui.needsoutside", "x"));
  EXPECT_EQ(Count("ui.needsoutside.ld ManifestAsset Is Not Load..."), 1);
}

// A manifest in a folder of its own lists bundles of that folder.
TEST_F(BundleTest, AManifestInAFolderFindsItsBundlesThere) {
  const std::string platform = vorn::SPathTools::GetPlatformFolderName();
  // The default manifest is left empty, so extra.levels can be known only through the manifest in
  // Extra.
  WriteManifest(shipped, {});
  WriteManifest(persistent / "Extra", {{"extra.levels.ld", {}}});
  WriteZip(persistent / "Extra" / "extra.levels.ld", {{"Extra/Levels/One.json", Json("One")}});
  SAssetBundleManager::SetAssetBundlePath(persistent.string());
  EXPECT_EQ(Count("AssetBundle Path: " + persistent.string()), 1);
  // The name is a path below the bundle folder, and its last part is the platform name, which is
  // also the manifest's file name.
  ASSERT_TRUE(SAssetBundleManager::LoadManifestAsset("Extra/" + platform));
  // The manifest's folder is remembered for each bundle it lists, and the bundle file is then
  // sought there. A bundle that no manifest lists gives an empty path.
  EXPECT_EQ(SAssetBundleManager::GetManifestAssetResPath("extra.levels.ld"), "Extra");
  EXPECT_EQ(SAssetBundleManager::GetManifestAssetResPath("unlisted.ld"), "");
  EXPECT_TRUE(SAssetBundleManager::LoadAsset("extra.levels", "one"));
  EXPECT_EQ(SAssetBundleManager::LoadManifestAsset("Extra/" + platform),
            SAssetBundleManager::LoadManifestAsset("Extra/" + platform));  // read once
}

TEST_F(BundleTest, WithoutAManifestNothingIsListed) {
  EXPECT_FALSE(SAssetBundleManager::LoadAsset("ui.a", "panel"));
  EXPECT_FALSE(SAssetBundleManager::IsManifestLoaded());
  // The manifest is itself a bundle, so its absence is reported like that of any other. The
  // requested bundle then gets its own line as unlisted.
  EXPECT_EQ(Count("bundle file is not exist == " + vorn::SPathTools::GetPlatformFolderName()), 1);
  EXPECT_EQ(Count("ui.a.ld ManifestAsset Is Not Load..."), 1);
  // A manifest that arrives later is read on the next try.
  WriteManifest(shipped, {{"ui.a.ld", {}}});
  EXPECT_TRUE(SAssetBundleManager::LoadManifestAsset(vorn::SPathTools::GetPlatformFolderName()));
  EXPECT_TRUE(SAssetBundleManager::IsManifestLoaded());
}

}  // namespace

/*
 * Fills a sliding sheet with one promoted game, drawing at once what VornAdManager already holds
 * and the rest as it arrives. Set stores the package id, shows the sheet and starts the loaders;
 * their callbacks find the results in the manager's dictionaries, and ShowDescription and
 * FillSlots read them back by PkgName. closing_ separates the two uses of Hide: the first call
 * starts the slide, and a call made while closing does the real hiding.
 */
#include "services/promotion/ui_introduction_panel.h"

#include <map>
#include <vector>

#include "engine/platform/language.h"
#include "engine/platform/url_opener.h"
#include "engine/tween/tween.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "services/promotion/show_picture.h"
#include "services/promotion/vorn_ad_manager.h"
#include "services/um_manager.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

namespace {

// Strips line breaks and spaces, but not tabs, from both ends. The result is a view into the
// caller's text, so it must not outlive that text.
std::string_view TrimLines(std::string_view s) {
  while (!s.empty() && (s.front() == '\n' || s.front() == '\r' || s.front() == ' ')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

// Gives one of the codes that DescriptionFor compares with its section markers; a system language
// without its own case reads English.
const char* PlayerLanguage() {
  switch (engine::Language::System()) {
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified:
    case engine::SystemLanguage::ChineseTraditional:
      return "zh";
    case engine::SystemLanguage::Japanese:
      return "ja";
    default:
      return "en";
  }
}

}  // namespace

// Splits the text at its marker lines, then picks a section. For "#en\nHi\n#ja\nYo" the sections
// are en = "Hi\n" and ja = "Yo\n"; asking for "zh" finds no match, falls to "en" and returns "Hi".
std::string UiIntroductionPanel::DescriptionFor(std::string_view des, std::string_view language) {
  std::vector<std::pair<std::string, std::string>> sections;
  size_t start = 0;
  std::string* body = nullptr;
  std::string lead;
  while (start <= des.size()) {
    size_t end = des.find('\n', start);
    if (end == std::string_view::npos) end = des.size();
    const std::string_view line = des.substr(start, end - start);
    // Only the trimmed form is tested, so "#zh\r" from a file with Windows line ends still counts
    // as a marker; the untrimmed line is what goes into the section.
    const std::string_view bare = TrimLines(line);
    if (bare == "#zh" || bare == "#en" || bare == "#ja") {
      sections.emplace_back(std::string(bare.substr(1)), std::string());
      // Adding a section can move the earlier ones in memory, so body is pointed at the new last
      // element after each insertion.
      body = &sections.back().second;
    } else {
      std::string& into = body ? *body : lead;
      into.append(line);
      into.push_back('\n');
    }
    // Steps over the line break. On the last line end equals des.size(), so start becomes size + 1
    // and the loop ends.
    start = end + 1;
  }
  if (sections.empty()) return std::string(TrimLines(des));
  for (const std::string_view want : {language, std::string_view("en")}) {
    for (const auto& [code, text] : sections) {
      // The first section with the wanted code wins, even when its text is empty; a later
      // duplicate is not reached.
      if (code == want) return std::string(TrimLines(text));
    }
  }
  return std::string(TrimLines(sections.front().second));
}

void UiIntroductionPanel::OnCreate() {
  UiPanel::OnCreate();
  SceneObject& root = object();
  TrBottom = SE::FindChildByName(&root, "TrBottom");
  TrItemGrid = SE::FindChildByName(&root, "H_ItemGrid");
  if (SceneObject* o = SE::FindChildByName(&root, "IconImg")) IconImg = o->GetComponent<engine::RawImage>();
  if (SceneObject* o = SE::FindChildByName(&root, "NameLab")) NameLab = o->GetComponent<engine::Text>();
  DesLab = GetUiComponent<engine::Text>("Lab_Des");
  // Parks the sheet at the hidden height so that the first Show has a distance to slide.
  if (SceneObject* bottom = TrBottom.get()) bottom->transform().SetLocalPosition({0, kHiddenY, 0});
}

void UiIntroductionPanel::Show() {
  // Showing during a slide-out calls off the close: the flag is what the slide's completion
  // handler checks before closing.
  closing_ = false;
  UiPanel::Show();
  if (SceneObject* bottom = TrBottom.get()) {
    // Stops a slide still under way, which would otherwise pull the sheet against the new one.
    engine::tween::Kill(*bottom);
    engine::tween::LocalMove(*bottom, {0, 0, 0}, kSlide);
  }
}

void UiIntroductionPanel::Hide() {
  // Closing hides the panel through this same call: that one is the plain hide.
  if (closing_) {
    UiPanel::Hide();
    return;
  }
  // Must be set before CloseImmediate runs, because the Hide call coming from there has to take
  // the plain branch above instead of starting another slide.
  closing_ = true;
  SceneObject* bottom = TrBottom.get();
  if (!bottom) {
    CloseImmediate();
    return;
  }
  // The slide can outlast the panel, so its handler holds a Ref and tests it rather than keeping a
  // bare this.
  const engine::Ref<UiIntroductionPanel> self(this);
  engine::tween::Kill(*bottom);
  engine::tween::LocalMove(*bottom, {0, kHiddenY, 0}, kSlide).OnComplete([self] {
    if (UiIntroductionPanel* p = self.get(); p && p->closing_) p->CloseImmediate();
  });
}

void UiIntroductionPanel::Set(const std::string& pkgName) {
  // Stored before anything is loaded or drawn, since the loaders and both drawing methods take the
  // game from PkgName.
  PkgName = pkgName;
  Show();
  VornAdManager* mgr = VornAdManager::Instance();
  const AdConfig* local = mgr->LocalDict.Find(pkgName);
  if (auto found = mgr->IconDict.find(pkgName); found != mgr->IconDict.end())
    ShowPicture(IconImg.get(), found->second);
  if (engine::Text* name = NameLab.get()) name->text = local ? local->GameName : "";
  // An empty text in a known entry means it has not been loaded yet. Once loaded it stays in
  // LocalDict, so opening the same game again draws it directly.
  if (local && local->Des.empty()) {
    LoadDescription();
  } else {
    ShowDescription();
  }
  // The mere presence of an entry counts, even an empty one: LoadScreenshots creates it before its
  // first request, so the pictures are requested once per game.
  if (mgr->DesImgDict.count(pkgName)) {
    FillSlots();
  } else {
    LoadScreenshots();
  }
}

void UiIntroductionPanel::ShowDescription() {
  const AdConfig* local = VornAdManager::Instance()->LocalDict.Find(PkgName);
  if (engine::Text* des = DesLab.get()) des->text = local ? DescriptionFor(local->Des, PlayerLanguage()) : "";
}

void UiIntroductionPanel::LoadDescription() {
  VornAdManager* mgr = VornAdManager::Instance();
  const AdConfig* local = mgr->LocalDict.Find(PkgName);
  const AdConfig* up = mgr->UpDict.Find(PkgName);
  if (!local) return;
  const engine::Ref<UiIntroductionPanel> self(this);
  // A lower local code means the cached text is outdated: with 1 here and 2 on the server the file
  // is downloaded. With equal codes the cached file is read below.
  if (up && local->DesCode < up->DesCode) {
    const int code = up->DesCode;
    StartRoutine(mgr->DownLoadSaveBytes(mgr->url, PkgName, "des", ".txt",
                                        [self, code](const std::string& dir, const std::string&) {
                                          UiIntroductionPanel* p = self.get();
                                          if (!p) return;
                                          // The text itself is already in the entry by now, put
                                          // there by Keep during the download; only the code is
                                          // left to record.
                                          if (AdConfig* l = VornAdManager::Instance()->LocalDict.Find(dir))
                                            l->DesCode = code;
                                          p->ShowDescription();
                                        }));
    return;
  }
  StartRoutine(
      mgr->LocalLoadTxt(VornAdManager::PersistentDataPath, PkgName, "des",
                        [self](const std::string& dir, const std::string&, std::optional<std::string> text) {
                          UiIntroductionPanel* p = self.get();
                          if (!p) return;
                          AdConfig* l = VornAdManager::Instance()->LocalDict.Find(dir);
                          // A missing text leaves Des alone, because LocalLoadTxt may have fetched
                          // the file from the server instead, and then Keep has filled Des
                          // already.
                          if (l && text && !text->empty()) l->Des = *text;
                          p->ShowDescription();
                        }));
}

void UiIntroductionPanel::LoadScreenshots() {
  VornAdManager* mgr = VornAdManager::Instance();
  mgr->DesImgDict[PkgName];
  const AdConfig* local = mgr->LocalDict.Find(PkgName);
  const AdConfig* up = mgr->UpDict.Find(PkgName);
  const engine::Ref<UiIntroductionPanel> self(this);
  if (local && up && local->JietuCode < up->JietuCode) {
    const int code = up->JietuCode;
    for (int k = 1; k <= kScreenshots; ++k) {
      ++loadCnt;
      StartRoutine(mgr->DownLoadSaveBytes(mgr->url, PkgName, std::to_string(k), ".jpg",
                                          [self, code](const std::string& dir, const std::string&) {
                                            UiIntroductionPanel* p = self.get();
                                            if (!p) return;
                                            --p->loadCnt;
                                            p->FillSlots();
                                            // The code covers the whole set, so it waits for the
                                            // last callback: loadCnt rises to 5 and falls by one
                                            // per finished download. Recording it at the first
                                            // would mark the other four as current too early.
                                            if (p->loadCnt != 0) return;
                                            if (AdConfig* l = VornAdManager::Instance()->LocalDict.Find(dir))
                                              l->JietuCode = code;
                                          }));
    }
    return;
  }
  for (int k = 1; k <= kScreenshots; ++k) {
    StartRoutine(
        mgr->LocalLoadPic(VornAdManager::PersistentDataPath, PkgName, std::to_string(k), ".jpg",
                          [self, k](const std::string& dir, const std::string&, VornAdManager::Picture img) {
                            UiIntroductionPanel* p = self.get();
                            if (!p) return;
                            // A null picture can still mean success through the fallback download,
                            // which stores its result in DesImgDict itself. Hence FillSlots is
                            // called either way.
                            if (img)
                              VornAdManager::Instance()->DesImgDict[dir].try_emplace(k, std::move(img));
                            p->FillSlots();
                          }));
  }
}

void UiIntroductionPanel::FillSlots() {
  SceneObject* grid = TrItemGrid.get();
  const VornAdManager* mgr = VornAdManager::Instance();
  auto shots = mgr->DesImgDict.find(PkgName);
  if (!grid || shots == mgr->DesImgDict.end()) return;
  // Picture numbers start at 1 and children at 0, so child 0 shows picture 1. Pictures that are
  // not there yet are skipped, which lets each callback call this again to fill in what has
  // arrived.
  for (int k = 1; k <= grid->childCount(); ++k) {
    auto found = shots->second.find(k);
    if (found == shots->second.end() || !found->second) continue;
    SceneObject* slot = SE::FindChildByName(grid->child(k - 1), "Image");
    if (slot) ShowPicture(slot->GetComponent<engine::RawImage>(), found->second);
  }
}

void UiIntroductionPanel::BtnClick(SceneObject* btn) {
  if (!btn) return;
  if (btn->name() == "Btn_Close") {
    Hide();
  } else if (btn->name() == "Btn_Down") {
    if (const AdConfig* local = VornAdManager::Instance()->LocalDict.Find(PkgName))
      engine::OpenURL(local->Url);
    // Counted for each press, even when LocalDict has no entry and no link is opened.
    UMManager::Event("VornAdDownLoad");
  }
}

}  // namespace sinkhole

#include "game/screens/ui_arena_play_panel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/resources/sresources.h"
#include "framework/ui/joystick.h"
#include "framework/ui/ui_manager.h"
#include "game/arena/arena_director.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/screens/ui_arena_result_panel.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/language/mul_language.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec3;
namespace SE = vorn::SceneExtend;

namespace {
// Text is drawn anew whenever it changes: only write what differs.
void Write(engine::Text* label, const std::string& text) {
  if (label && label->text != text) label->text = text;
}

void WriteChild(SceneObject* row, std::string_view child, const std::string& text) {
  if (!row) return;
  if (SceneObject* o = row->FindChild(child)) Write(o->GetComponent<engine::Text>(), text);
}

std::string Hex(const engine::Color& c) {
  const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

void Tint(SceneObject& o, const engine::Color& c) {
  if (auto* img = o.GetComponent<engine::Image>(); img && !(img->color == c)) img->color = c;
}

std::string Clock(float seconds) {
  const int s = static_cast<int>(std::ceil(std::max(0.0f, seconds)));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

std::string LevelText(int level) {
  return MulLanguage::GetStr({"等级 ", "Lv ", "Lv "}) + std::to_string(level);
}

const BaseHole* HoleOf(const std::any& a) {
  if (const auto* h = std::any_cast<BaseHole*>(&a)) return *h;
  return nullptr;
}

int IntOf(const vorn::EventArgs& args) {
  if (args.empty()) return 0;
  const int* v = std::any_cast<int>(&args[0]);
  return v ? *v : 0;
}
}  // namespace

UiArenaPlayPanel* UiArenaPlayPanel::Open() {
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  auto* panel = win ? win->NewChildPanel<UiArenaPlayPanel>(kPath) : nullptr;
  if (panel) panel->Show();
  return panel;
}

void UiArenaPlayPanel::OnCreate() {
  UiPanel::OnCreate();
  BindWidgets();
  indicatorTemplate_ = vorn::SResources::Load<engine::Template>(kIndicatorPath);
  if (vorn::Joystick* stick = Stick.get()) {
    const engine::Ref<UiArenaPlayPanel> self(this);
    stick->OnTouchMove = [self](const vorn::JoystickData& d) {
      if (UiArenaPlayPanel* p = self.get()) p->OnJoystickMove(d);
    };
  }
  vorn::EventControl::AddListener(this, EventMesg::Game_HoleUpLevel,
                                  vorn::Handler(this, &UiArenaPlayPanel::HoleUpHandler));
  vorn::EventControl::AddListener(this, EventMesg::Game_AddScore,
                                  vorn::Handler(this, &UiArenaPlayPanel::AddScoreHandler));
  vorn::EventControl::AddListener(this, EventMesg::GAME_KILLPLAYER,
                                  vorn::Handler(this, &UiArenaPlayPanel::KillPlayerHandler));
  vorn::EventControl::AddListener(this, EventMesg::GAME_ISDEAD,
                                  vorn::Handler(this, &UiArenaPlayPanel::IsDeadHandler));
  vorn::EventControl::AddListener(this, EventMesg::Game_Over,
                                  vorn::Handler(this, &UiArenaPlayPanel::GameOverHandler));
  UMManager::Event(UMEvent::Play);
}

void UiArenaPlayPanel::BindWidgets() {
  SceneObject& root = object();
  Lab_Time = ChildText(root, "Lab_Time");
  Lab_Count = ChildText(root, "Lab_Count");
  Lab_Level = ChildText(root, "Lab_Level");
  Lab_LevelUp = ChildText(root, "Lab_LevelUp");
  Lab_Dead = ChildText(root, "Lab_Dead");
  Lab_Revive = ChildText(root, "Lab_Revive");
  Lab_Gain = ChildText(root, "Lab_Gain");
  Lab_Kill = ChildText(root, "Lab_Kill");
  Img_Exp = ChildImage(root, "Img_Exp");
  TrTop = FindChild(root, "TrTop");
  TrCountdown = FindChild(root, "TrCountdown");
  TrHint = FindChild(root, "TrHint");
  TrLevelUp = FindChild(root, "TrLevelUp");
  TrDead = FindChild(root, "TrDead");
  TrKill = FindChild(root, "TrKill");
  TrRank = FindChild(root, "TrRank");
  TrFeed = FindChild(root, "TrFeed");
  TrIndicators = FindChild(root, "TrIndicators");
  if (SceneObject* base = FindChild(root, "StickBase")) Stick = base->GetComponent<vorn::Joystick>();
  for (int i = 0; i <= kRankRows; ++i) rankRows_.emplace_back(FindChild(root, "Row" + std::to_string(i)));
}

void UiArenaPlayPanel::OnDestroy() {
  UiPanel::OnDestroy();
  vorn::EventControl::RemvoeListener(this);
}

void UiArenaPlayPanel::Show() {
  UiPanel::Show();
  if (SceneObject* top = TrTop.get()) {
    engine::tween::Kill(*top);
    engine::tween::LocalMove(*top, {0, 0, 0}, 0.3f).SetEase(engine::Ease::OutCirc);
  }
  SSoundManager::PlayBgSound(ClipsManager::BgClip);
  RefreshRanking();
  ShowTimeAndLevel();
  ShowCountdown();
}

float UiArenaPlayPanel::Now() const { return static_cast<float>(object().world().time().time); }

void UiArenaPlayPanel::Update() {
  ShowCountdown();
  ShowTimeAndLevel();
  SteerWithKeys();
  if (Now() >= rankingDue_) {
    rankingDue_ = Now() + 0.25f;
    RefreshRanking();
  }
  RefreshFeed();
  const bool gainShown = Now() - gainShownAt_ < 1.0f;
  if (engine::Text* gain = Lab_Gain.get()) gain->object().SetActive(gainShown);
  if (!gainShown) gain_ = 0;
  const float revive = reviveUntil_ - Now();
  const Player* player = PlayerPool::Player();
  SetActive(TrDead.get(), player && player->IsDead);
  if (player && player->IsDead) {
    Write(Lab_Revive.get(), CommonData::GameMode == 3
                                ? std::string()
                                : MulLanguage::GetStr({"复活倒计时 ", "Back in ", "復活まで "}) +
                                      std::to_string(std::max(0, static_cast<int>(std::ceil(revive)))));
  }
}

// After the holes have worked out where they are on screen this frame.
void UiArenaPlayPanel::LateUpdate() { RefreshIndicators(); }

void UiArenaPlayPanel::ShowCountdown() {
  const ArenaDirector* director = ArenaDirector::Instance();
  const int count = director->CountdownValue();
  const bool go = director->phase() == ArenaDirector::Phase::Running && Now() < goUntil_;
  if (count > 0) goUntil_ = Now() + 0.7f;
  SetActive(TrCountdown.get(), count > 0 || go);
  Write(Lab_Count.get(), count > 0 ? std::to_string(count) : MulLanguage::GetStr({"开始！", "GO!", "GO!"}));
}

void UiArenaPlayPanel::ShowTimeAndLevel() {
  const ArenaDirector* director = ArenaDirector::Instance();
  Write(Lab_Time.get(), Clock(director->phase() == ArenaDirector::Phase::Countdown ? director->Length()
                                                                                   : director->TimeLeft()));
  if (const Player* player = PlayerPool::Player()) {
    Write(Lab_Level.get(), LevelText(player->RoleLevel));
    if (engine::Image* ring = Img_Exp.get())
      ring->SetFillAmount(std::min(1.0f, player->CurExp / player->NeedExp));
  }
}

void UiArenaPlayPanel::OnJoystickMove(const vorn::JoystickData& data) {
  HideHint();
  if (Player* player = PlayerPool::Player()) player->OnJoystickMove(data);
}

void UiArenaPlayPanel::HideHint() { SetActive(TrHint.get(), false); }

// The arrow keys and W, A, S, D hold the stick in their direction.
void UiArenaPlayPanel::SteerWithKeys() {
  const engine::Input& in = object().world().input();
  using engine::Key;
  const float x = static_cast<float>((in.KeyHeld(Key::Right) || in.KeyHeld(Key::D)) -
                                     (in.KeyHeld(Key::Left) || in.KeyHeld(Key::A)));
  const float y = static_cast<float>((in.KeyHeld(Key::Up) || in.KeyHeld(Key::W)) -
                                     (in.KeyHeld(Key::Down) || in.KeyHeld(Key::S)));
  if (x == 0 && y == 0) return;
  vorn::JoystickData data;
  data.radians = std::atan2(y, x);
  data.angle = data.radians * engine::kRad2Deg;
  data.angle360 = data.angle < 0 ? data.angle + 360 : data.angle;
  data.power = 1;
  data.x = std::cos(data.radians);
  data.y = std::sin(data.radians);
  OnJoystickMove(data);
}

void UiArenaPlayPanel::RefreshRanking() {
  const auto& holes = PlayerPool::PlayerBuffer;
  const int rank = PlayerPool::GetPlayerRank();
  const bool crown = CommonData::GameMode != 2;
  int rows = 0;
  for (int i = 0; i <= kRankRows; ++i) {
    SceneObject* row = rankRows_[static_cast<size_t>(i)].get();
    if (!row) continue;
    // The last row is the player's own, when it is not among the first five.
    const int index = i < kRankRows ? i : rank;
    const bool shown = index >= 0 && static_cast<size_t>(index) < holes.size() &&
                       holes[static_cast<size_t>(index)] && (i < kRankRows || rank >= kRankRows);
    if (row->activeSelf() != shown) row->SetActive(shown);
    if (!shown) continue;
    const BaseHole& h = *holes[static_cast<size_t>(index)];
    // Place, colour and name are one label: a row costs the picture two draws.
    // A swallowed hole keeps its place by score, greyed until it is back.
    const std::string name = h.IsDead ? "<color=#adb5bd>" + h.RoleName + "</color>" : h.RoleName;
    WriteChild(row, "Label",
               "<color=#ffe066>" + std::to_string(index + 1) + "</color>  <color=#" + Hex(h.SkinColor) +
                   ">\u25CF</color> " + name);
    WriteChild(row, "Level", LevelText(h.RoleLevel));
    if (SceneObject* c = row->FindChild("Crown"); c && c->activeSelf() != (crown && index == 0)) {
      c->SetActive(crown && index == 0);
    }
    if (SceneObject* mark = row->FindChild("Mine"); mark && mark->activeSelf() != (index == rank)) {
      mark->SetActive(index == rank);
    }
    ++rows;
  }
  // The card ends below its last row.
  if (SceneObject* card = TrRank.get()) {
    if (auto* rect = SE::GetRectTransform(card)) {
      const float height = 74 + 46.0f * static_cast<float>(rows) + (rank >= kRankRows ? 10.0f : 0.0f);
      if (rect->sizeDelta().y != height) rect->SetSizeDelta({rect->sizeDelta().x, height});
    }
  }
}

void UiArenaPlayPanel::RefreshFeed() {
  const auto& swallows = ArenaDirector::Instance()->Swallows();
  const std::string you = MulLanguage::GetStr({"你", "You", "あなた"});
  for (; swallowsSeen_ < swallows.size(); ++swallowsSeen_) {
    const auto& s = swallows[swallowsSeen_];
    const std::string hunter = s.byPlayer ? "<color=#ffd43b>" + you + "</color>" : s.hunter;
    const std::string prey = s.ofPlayer ? "<color=#ff8787>" + you + "</color>" : s.prey;
    feed_.push_back(
        {hunter + MulLanguage::GetStr({" 吞掉了 ", " swallowed ", " が飲み込んだ "}) + prey, Now()});
  }
  std::erase_if(feed_, [this](const FeedLine& l) { return Now() - l.shownAt > kFeedSeconds; });
  if (feed_.size() > static_cast<size_t>(kFeedLines)) feed_.erase(feed_.begin(), feed_.end() - kFeedLines);
  SceneObject* panel = TrFeed.get();
  if (!panel) return;
  if (panel->activeSelf() != !feed_.empty()) panel->SetActive(!feed_.empty());
  std::string lines;
  for (auto it = feed_.rbegin(); it != feed_.rend(); ++it) lines += (lines.empty() ? "" : "\n") + it->text;
  if (SceneObject* label = panel->FindChild("Lab_Feed")) Write(label->GetComponent<engine::Text>(), lines);
  // The card ends below the last line.
  if (auto* back = SE::GetRectTransform(panel->FindChild("Back"))) {
    const float height = 18 + kFeedLineHeight * static_cast<float>(feed_.size());
    if (back->sizeDelta().y != height) back->SetSizeDelta({back->sizeDelta().x, height});
  }
}

void UiArenaPlayPanel::RefreshIndicators() {
  SceneObject* parent = TrIndicators.get();
  const Player* player = PlayerPool::Player();
  if (!parent || !player) return;
  // Every rival out of sight, the nearest first: they matter soonest and
  // carry their name and level; the others show their arrow alone.
  std::vector<std::pair<float, const BaseHole*>> away;
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    const BaseHole* h = ref.get();
    if (!h || h == player || h->IsDead || h->IsInScreen) continue;
    away.emplace_back(glm::distance(h->transform().position(), player->transform().position()), h);
  }
  std::stable_sort(away.begin(), away.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The ranking and the feed are solid cards in the top corner: an arrow
  // that lands under one slides on along the edge like one that lands on
  // another arrow.
  std::vector<Placed> placed;
  SceneObject* feed = TrFeed.get();
  for (SceneObject* card : {TrRank.get(), feed ? feed->FindChild("Back") : nullptr}) {
    if (std::optional<Placed> covered = Covered(card)) placed.push_back(*covered);
  }
  const size_t cards = placed.size();
  // The arrows along the top run below the ranking, which grows with its rows.
  rankingBottom_ = cards > 0 && TrRank.get() && TrRank->activeInHierarchy()
                       ? std::optional<float>(placed.front().at.y - placed.front().half.y)
                       : std::nullopt;
  for (size_t i = 0; i < away.size(); ++i) {
    if (i == indicators_.size()) {
      indicators_.emplace_back(SE::CreateLocalChildByTemplate(parent, indicatorTemplate_));
    }
    SceneObject* indicator = indicators_[i].get();
    if (!indicator) continue;
    if (!indicator->activeSelf()) indicator->SetActive(true);
    placed.push_back(
        PlaceIndicator(*indicator, *away[i].second, i < static_cast<size_t>(kLabelled), placed, cards));
  }
  for (size_t i = away.size(); i < indicators_.size(); ++i) {
    if (SceneObject* o = indicators_[i].get(); o && o->activeSelf()) o->SetActive(false);
  }
}

std::optional<UiArenaPlayPanel::Placed> UiArenaPlayPanel::Covered(SceneObject* card) const {
  if (!card || !card->activeInHierarchy()) return std::nullopt;
  const auto* rect = SE::GetRectTransform(card);
  if (!rect) return std::nullopt;
  const engine::Vec2 size =
      vorn::UiManager::FixedSize.x > 0 ? vorn::UiManager::FixedSize : engine::Vec2(720, 1280);
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (const engine::Vec2& c : rect->GetCanvasCorners()) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  // Canvas corners start at the bottom left; the indicators sit about the
  // middle of the screen.
  constexpr float kMargin = 6;
  return Placed{(lo + hi) / 2.0f - size / 2.0f, (hi - lo) / 2.0f + engine::Vec2(kMargin)};
}

// On the edge of the free part of the screen, in the rival's direction,
// the arrow turned towards it; slid along the edge while it would cover one
// placed before it.
UiArenaPlayPanel::Placed UiArenaPlayPanel::PlaceIndicator(SceneObject& indicator, const BaseHole& hole,
                                                          bool labelled, const std::vector<Placed>& placed,
                                                          size_t cards) const {
  const engine::Vec2 size =
      vorn::UiManager::FixedSize.x > 0 ? vorn::UiManager::FixedSize : engine::Vec2(720, 1280);
  constexpr float kSide = 60, kBottom = 110, kTop = 340;
  // What it covers, about its arrow: a labelled one has its name below; a
  // small arrow turned on its corner reaches 32 from its middle.
  const engine::Vec2 half = labelled ? engine::Vec2(88, 50) : engine::Vec2(32, 32);
  const engine::Vec2 middle = labelled ? engine::Vec2(0, -16) : engine::Vec2(0);
  const engine::Vec2 dir(hole.ScreenPosition.x, hole.ScreenPosition.y);
  const float halfW = size.x / 2 - kSide;
  float top = size.y / 2 - kTop;
  if (rankingBottom_) top = std::min(top, *rankingBottom_ - (half.y + middle.y));
  const float bottom = size.y / 2 - kBottom;
  const float tx = std::fabs(dir.x) > 1e-4f ? halfW / std::fabs(dir.x) : 1e9f;
  const float ty = std::fabs(dir.y) > 1e-4f ? (dir.y > 0 ? top : bottom) / std::fabs(dir.y) : 1e9f;
  engine::Vec2 at = dir * std::min(tx, ty);
  // Along a side edge it slides up or down, along the top or bottom
  // sideways, never off the edge.
  const bool sideEdge = tx < ty;
  const engine::Vec2 along =
      sideEdge ? engine::Vec2(0, at.y > 0 ? -1.0f : 1.0f) : engine::Vec2(at.x > 0 ? -1.0f : 1.0f, 0);
  // Whether it would cover one of the first `n` things placed.
  const auto covers = [&placed, &half, &middle](const engine::Vec2& p, size_t n) {
    const engine::Vec2 c = p + middle;
    return std::any_of(
        placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(std::min(n, placed.size())),
        [&](const Placed& q) {
          return std::fabs(q.at.x - c.x) < q.half.x + half.x && std::fabs(q.at.y - c.y) < q.half.y + half.y;
        });
  };
  // The nearest free place along the edge, towards the middle first; on a
  // crowded edge the nearest one clear of the cards at least, else where it
  // was.
  if (covers(at, placed.size())) {
    const float step = sideEdge ? 2 * half.y + 4 : 2 * half.x + 4;
    std::optional<engine::Vec2> room, clearOfCards;
    for (int k = 1; k <= kEdgeSteps && !room; ++k) {
      for (const float way : {1.0f, -1.0f}) {
        engine::Vec2 p = at + along * (way * static_cast<float>(k) * step);
        p = {std::clamp(p.x, -halfW, halfW), std::clamp(p.y, -bottom, top)};
        if (!covers(p, placed.size())) {
          room = p;
          break;
        }
        if (!clearOfCards && !covers(p, cards)) clearOfCards = p;
      }
    }
    if (room) {
      at = *room;
    } else if (clearOfCards && covers(at, cards)) {
      at = *clearOfCards;
    }
  }
  if (auto* rect = SE::GetRectTransform(&indicator)) rect->SetAnchoredPosition(at);
  if (SceneObject* arrow = indicator.FindChild("Arrow")) {
    arrow->transform().SetLocalEulerAngles({0, 0, -hole.ScreenEulerAngles});
    arrow->transform().SetLocalScale(labelled ? 1.0f : 0.7f);
    Tint(*arrow, hole.SkinColor);
  }
  if (labelled) WriteChild(&indicator, "Name", hole.RoleName + " " + LevelText(hole.RoleLevel));
  // The label stays whole on screen even when its arrow sits in a corner.
  constexpr float kHalfLabel = 88;
  const float shift = std::clamp(at.x, -size.x / 2 + kHalfLabel, size.x / 2 - kHalfLabel) - at.x;
  for (const char* part : {"Back", "Name"}) {
    SceneObject* o = indicator.FindChild(part);
    if (!o) continue;
    if (o->activeSelf() != labelled) o->SetActive(labelled);
    if (auto* rect = SE::GetRectTransform(o)) rect->SetAnchoredPosition({shift, rect->anchoredPosition().y});
  }
  return {at + middle, half};
}

void UiArenaPlayPanel::Banner(SceneObject* banner, float seconds) {
  if (!banner) return;
  engine::tween::Kill(*banner);
  banner->transform().SetLocalScale(0.6f);
  banner->SetActive(true);
  engine::tween::Scale(*banner, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
  const engine::Ref<SceneObject> ref(banner);
  SE::Invoke(&object(), seconds, [ref] {
    if (SceneObject* b = ref.get()) b->SetActive(false);
  });
}

void UiArenaPlayPanel::HoleUpHandler(const vorn::EventArgs& args) {
  Write(Lab_LevelUp.get(), LevelText(IntOf(args)));
  Banner(TrLevelUp.get(), 1.2f);
}

void UiArenaPlayPanel::AddScoreHandler(const vorn::EventArgs& args) {
  gain_ += IntOf(args);
  gainShownAt_ = Now();
  Write(Lab_Gain.get(), "+" + std::to_string(gain_));
  SDKManager::Instance()->Vibrate(20);
}

void UiArenaPlayPanel::KillPlayerHandler(const vorn::EventArgs& args) {
  const BaseHole* prey = args.size() > 1 ? HoleOf(args[1]) : nullptr;
  if (!prey) return;
  Write(Lab_Kill.get(),
        MulLanguage::GetStr({"吞掉了 ", "You swallowed ", "飲み込んだ: "}) + prey->RoleName + "!");
  Banner(TrKill.get(), 1.5f);
  SSoundManager::PlayOnce(ClipsManager::CoinClip);
}

void UiArenaPlayPanel::IsDeadHandler(const vorn::EventArgs& args) {
  const BaseHole* hunter = args.empty() ? nullptr : HoleOf(args[0]);
  const std::string name = hunter ? hunter->RoleName : std::string("?");
  Write(Lab_Dead.get(), MulLanguage::GetStr({"被 " + name + " 吞掉了！", "Swallowed by " + name + "!",
                                             name + " に飲み込まれた!"}));
  // The hole's own countdown brings it back after Player::ReviveDelay - 1 s.
  reviveUntil_ = Now() + Player::ReviveDelay - 1;
  SDKManager::Instance()->Vibrate(200);
  SSoundManager::PlayOnce(ClipsManager::LoseClip);
}

void UiArenaPlayPanel::GameOverHandler() {
  if (leaving_) return;
  leaving_ = true;
  SetActive(TrDead.get(), false);
  const engine::Ref<UiArenaPlayPanel> self(this);
  SE::Invoke(&object(), kResultDelay, [self] {
    UiArenaPlayPanel* p = self.get();
    if (!p) return;
    UiArenaResultPanel::Open();
    p->CloseImmediate();
  });
}

}  // namespace sinkhole

/*
 * Runs the screen of an arena match, partly by polling and partly by events. OnCreate binds the
 * widgets, the stick and the bus listeners; Update then reads the director and the player pool
 * each frame, and LateUpdate draws the ranking and the marks. Touch and keys both end in
 * OnJoystickMove, which passes the steering to the player's hole. A fall in a royale sets out_,
 * and Watch then sets watching_, from where the camera follows a hole still in. GameOverHandler,
 * ShowResultNow and LeaveMatch are the ways out, and each takes leaving_ first, so that only one
 * of them runs.
 */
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
#include "framework/ui/joystick.h"
#include "framework/ui/ui_manager.h"
#include "game/arena/arena_director.h"
#include "game/holes/follow_camera.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/match/scene_mgr.h"
#include "game/screens/ui_arena_pause_panel.h"
#include "game/screens/ui_arena_result_panel.h"
#include "game/screens/ui_menu_panel.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/language/mul_language.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace SE = vorn::SceneExtend;

namespace {
// Gives six hex digits for a rich text colour tag. The clamp keeps each channel to two digits, so
// the text and its end mark fit the buffer: 0.5 becomes 127.5, is rounded to 128 and is written as
// 80.
std::string Hex(const engine::Color& c) {
  const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

std::string Clock(float seconds) {
  const int s = static_cast<int>(std::ceil(std::max(0.0f, seconds)));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

// The pointer form of any_cast gives null on a mismatch instead of throwing. The type must match
// exactly: an argument published as a pointer to a derived class, not as BaseHole*, also comes out
// as null.
BaseHole* HoleOf(const std::any& a) {
  if (const auto* h = std::any_cast<BaseHole*>(&a)) return *h;
  return nullptr;
}

// Reads the first argument of an event. No arguments, or one that is not exactly an int, count as
// 0.
int IntOf(const vorn::EventArgs& args) {
  if (args.empty()) return 0;
  const int* v = std::any_cast<int>(&args[0]);
  return v ? *v : 0;
}

// Takes the number of holes placed below the player. Zero and one have wordings of their own,
// since "You outlasted 0 holes" and "1 holes" would read badly.
std::string Outlasted(int holes) {
  if (holes == 0) return MulLanguage::GetStr({"第一个出局", "The first to fall", "最初に脱落"});
  const std::string n = std::to_string(holes);
  if (holes == 1)
    return MulLanguage::GetStr(
        {"你比 1 个黑洞坚持得更久", "You outlasted 1 hole", "1つのホールより長く生き残った"});
  return MulLanguage::GetStr({"你比 " + n + " 个黑洞坚持得更久", "You outlasted " + n + " holes",
                              n + "つのホールより長く生き残った"});
}

FollowCamera* Rig() { return SceneMgr::Exists() ? SceneMgr::Instance()->FollowCameraRig.get() : nullptr; }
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
  // Needs TrIndicators, so it has to come after BindWidgets.
  marks_ = std::make_unique<RivalMarks>(TrIndicators.get());
  if (vorn::Joystick* stick = Stick.get()) {
    // The callback is kept by the stick, not by the panel, so it holds a Ref and tests it on each
    // call instead of capturing this.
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
  // Only the first pair spells out its type and the rest of the list takes it from there, so every
  // field in one list must have the same type. That is why texts and scene objects are bound in
  // separate loops.
  for (auto [field, name] : {std::pair{&Lab_Time, "Lab_Time"},
                             {&Lab_Count, "Lab_Count"},
                             {&Lab_Level, "Lab_Level"},
                             {&Lab_LevelUp, "Lab_LevelUp"},
                             {&Lab_Dead, "Lab_Dead"},
                             {&Lab_Revive, "Lab_Revive"},
                             {&Lab_Gain, "Lab_Gain"},
                             {&Lab_Kill, "Lab_Kill"},
                             {&Lab_OutBy, "Lab_OutBy"},
                             {&Lab_OutPlace, "Lab_OutPlace"},
                             {&Lab_Outlasted, "Lab_Outlasted"},
                             {&Lab_Watch, "Lab_Watch"}}) {
    *field = ChildText(root, name);
  }
  for (auto [field, name] : {std::pair{&TrTop, "TrTop"},
                             {&TrCountdown, "TrCountdown"},
                             {&TrHint, "TrHint"},
                             {&TrLevelUp, "TrLevelUp"},
                             {&TrDead, "TrDead"},
                             {&TrKill, "TrKill"},
                             {&TrRank, "TrRank"},
                             {&TrFeed, "TrFeed"},
                             {&TrIndicators, "TrIndicators"},
                             {&TrOut, "TrOut"},
                             {&TrWatch, "TrWatch"}}) {
    *field = FindChild(root, name);
  }
  Img_Exp = ChildImage(root, "Img_Exp");
  SceneObject* stick = FindChild(root, "StickBase");
  if (stick) Stick = stick->GetComponent<vorn::Joystick>();
  // Runs to kRankRows inclusive, for the player's own row. An entry is stored even when the row is
  // not found, so that the index in rankRows_ stays the row's number; RefreshRanking skips the
  // empty ones.
  for (int i = 0; i <= kRankRows; ++i) {
    SceneObject* row = FindChild(root, "Row" + std::to_string(i));
    const auto text = [row](const char* part) {
      SceneObject* o = row ? row->FindChild(part) : nullptr;
      return engine::Ref<engine::Text>(o ? o->GetComponent<engine::Text>() : nullptr);
    };
    rankRows_.push_back({row, row ? row->FindChild("Crown") : nullptr, row ? row->FindChild("Mine") : nullptr,
                         text("Label"), text("Level")});
  }
  SceneObject* feed = TrFeed.get();
  // Some of these may be null or hidden. They are listed all the same, since Covered gives nothing
  // for them and is asked anew each frame, so TrOut and TrWatch count only while they are up.
  for (SceneObject* card :
       {TrRank.get(), feed ? feed->FindChild("Back") : nullptr, FindChild(root, "TimePill"),
        FindChild(root, "TrLevel"), FindChild(root, "Btn_Pause"), stick, TrOut.get(), TrWatch.get()}) {
    cards_.emplace_back(card);
  }
}

void UiArenaPlayPanel::OnDestroy() {
  UiPanel::OnDestroy();
  // The listeners were added with this panel as their owner, and the same pointer takes them off
  // the bus, so that no event calls into a destroyed panel.
  vorn::EventControl::RemvoeListener(this);
}

void UiArenaPlayPanel::Show() {
  UiPanel::Show();
  if (SceneObject* top = TrTop.get()) {
    // A slide still running from an earlier Show would pull the same object about, so it is
    // stopped before the new one starts.
    engine::tween::Kill(*top);
    engine::tween::LocalMove(*top, {0, 0, 0}, 0.3f).SetEase(engine::Ease::OutCirc);
  }
  // Out of a royale the player may stay to watch the rest: the match goes on.
  ArenaDirector::Instance()->playOnAfterFall = true;
  SSoundManager::PlayBgSound(ClipsManager::BgClip);
  ShowTimeAndLevel();
  ShowCountdown();
  LateUpdate();  // the first frame drawn already shows the ranking and the marks
}

// The one clock of this screen: the times kept in gainShownAt_, goUntil_, reviveUntil_ and the
// feed lines are all set from it and compared with it.
float UiArenaPlayPanel::Now() const { return static_cast<float>(object().world().time().time); }

void UiArenaPlayPanel::Update() {
  ShowCountdown();
  ShowTimeAndLevel();
  SteerWithKeys();
  RefreshFeed();
  // Gains less than a second apart add up in one label: +2 and then +3 half a second later show as
  // +5. After a full second without a gain the label hides and the sum starts again from 0. The
  // initial -10 of gainShownAt_ keeps the label hidden at the start.
  const bool gainShown = Now() - gainShownAt_ < 1.0f;
  if (engine::Text* gain = Lab_Gain.get()) WriteActive(&gain->object(), gainShown);
  if (!gainShown) gain_ = 0;
  ShowRevive();
  // Comes before the camera step and after ShowRevive, which handles the modes where holes come
  // back; the two split the player's death by GameMode, 3 being the royale.
  NoticeFall();
  if (watching_ && !leaving_) FollowWatched();
}

// The ranking and the marks of the rivals are drawn from the holes at the
// same moment, after everything has moved this frame.
void UiArenaPlayPanel::LateUpdate() {
  // The ranking goes first because it sets the height of its card, and RefreshMarks measures that
  // card to place the arrows below it.
  RefreshRanking();
  RefreshMarks();
}

void UiArenaPlayPanel::ShowCountdown() {
  const ArenaDirector* director = ArenaDirector::Instance();
  const int count = director->CountdownValue();
  const bool go = director->phase() == ArenaDirector::Phase::Running && Now() < goUntil_;
  // Pushed forward on every counting frame, so it ends up 0.7 s past the last count. If the last
  // counting frame is at 10.0 s, the start word stays until 10.7 s once the phase is Running.
  if (count > 0) goUntil_ = Now() + 0.7f;
  WriteActive(TrCountdown.get(), count > 0 || go);
  WriteText(Lab_Count.get(),
            count > 0 ? std::to_string(count) : MulLanguage::GetStr({"开始！", "GO!", "GO!"}));
}

void UiArenaPlayPanel::ShowTimeAndLevel() {
  const ArenaDirector* director = ArenaDirector::Instance();
  // During the countdown the clock stands at the full length of the match instead of the time
  // left.
  WriteText(Lab_Time.get(),
            Clock(director->phase() == ArenaDirector::Phase::Countdown ? director->Length()
                                                                       : director->TimeLeft()));
  // With no player in the pool the level and the ring keep what they last showed. The ring is
  // capped at full, so 120 of 100 needed gives 1 and not 1.2.
  if (const Player* player = PlayerPool::Player()) {
    WriteText(Lab_Level.get(), LevelText(player->RoleLevel));
    if (engine::Image* ring = Img_Exp.get())
      ring->SetFillAmount(std::min(1.0f, player->CurExp / player->NeedExp));
  }
}

// Swallowed in a match where holes come back: the countdown to it.
void UiArenaPlayPanel::ShowRevive() {
  const Player* player = PlayerPool::Player();
  const bool down = player && player->IsDead && CommonData::GameMode != 3 && !leaving_;
  WriteActive(TrDead.get(), down);
  if (!down) return;
  // Rounded up and held at 0: 2.3 s left shows 3, and a hole that is not back by the deadline
  // shows 0 instead of a negative number.
  const int left = std::max(0, static_cast<int>(std::ceil(reviveUntil_ - Now())));
  WriteText(Lab_Revive.get(),
            MulLanguage::GetStr({"复活倒计时 ", "Back in ", "復活まで "}) + std::to_string(left));
}

// The common end of touch and keys. The first steering of either kind hides the hint, even when
// the player has no hole to steer.
void UiArenaPlayPanel::OnJoystickMove(const vorn::JoystickData& data) {
  WriteActive(TrHint.get(), false);
  if (out_) return;  // a hole out of the royale goes nowhere
  if (Player* player = PlayerPool::Player()) player->OnJoystickMove(data);
}

// The arrow keys and W, A, S, D hold the stick in their direction.
void UiArenaPlayPanel::SteerWithKeys() {
  const engine::Input& in = object().world().input();
  using engine::Key;
  // Each axis comes out as -1, 0 or 1. Opposite keys cancel each other, and holding both the arrow
  // and the letter of one direction counts once.
  const float x = static_cast<float>((in.KeyHeld(Key::Right) || in.KeyHeld(Key::D)) -
                                     (in.KeyHeld(Key::Left) || in.KeyHeld(Key::A)));
  const float y = static_cast<float>((in.KeyHeld(Key::Up) || in.KeyHeld(Key::W)) -
                                     (in.KeyHeld(Key::Down) || in.KeyHeld(Key::S)));
  // Without a direction nothing is sent, not even a stop, so that the idle keyboard does not
  // override the touch stick each frame.
  if (x == 0 && y == 0) return;
  vorn::JoystickData data;
  // Builds what the stick would report at full tilt. Up and left give x -1 and y 1, so an angle of
  // 135 degrees and a direction of about (-0.71, 0.71): a diagonal is no longer than a straight
  // push. Down alone gives -90, which angle360 turns into 270.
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
  // Counted from 0, as an index into PlayerBuffer; the label adds 1 for the place.
  const int rank = PlayerPool::GetPlayerRank();
  int rows = 0;
  for (int i = 0; i <= kRankRows; ++i) {
    const RankRow& r = rankRows_[static_cast<size_t>(i)];
    SceneObject* row = r.row.get();
    if (!row) continue;
    // The last row is the player's own, when it is not among the first five.
    const int index = i < kRankRows ? i : rank;
    // With the player at index 7, the rows 0 to 4 show the first five and the last row shows index
    // 7 as place 8. With the player at index 2 the last row is hidden, as it would repeat the
    // third. The range test also covers a negative rank and a buffer with fewer holes than rows.
    const bool shown = index >= 0 && static_cast<size_t>(index) < holes.size() &&
                       holes[static_cast<size_t>(index)] && (i < kRankRows || rank >= kRankRows);
    WriteActive(row, shown);
    if (!shown) continue;
    const BaseHole& h = *holes[static_cast<size_t>(index)];
    // Place, colour and name are one label: a row costs the picture two draws.
    // A swallowed hole is greyed until it is back.
    const std::string name = h.IsDead ? "<color=#adb5bd>" + h.RoleName + "</color>" : h.RoleName;
    WriteText(r.label.get(), "<color=#ffe066>" + std::to_string(index + 1) + "</color>  <color=#" +
                                 Hex(h.SkinColor) + ">\u25CF</color> " + name);
    // The column is narrow, and "Lv" reads in every language.
    WriteText(r.level.get(), "Lv " + std::to_string(h.RoleLevel));
    // The crown of the ranking is the one the leader wears in the city.
    const SceneObject* worn = h.TrHuangguan.get();
    WriteActive(r.crown.get(), worn && worn->activeSelf());
    WriteActive(r.mine.get(), index == rank);
    ++rows;
  }
  // The card ends below its last row.
  if (auto* rect = SE::GetRectTransform(TrRank.get())) {
    // A frame of 74 and 46 for each row, with 10 more when the player's own row is there: five
    // rows make 304, six with the player's make 360.
    const float height = 74 + 46.0f * static_cast<float>(rows) + (rank >= kRankRows ? 10.0f : 0.0f);
    if (rect->sizeDelta().y != height) rect->SetSizeDelta({rect->sizeDelta().x, height});
  }
}

void UiArenaPlayPanel::RefreshFeed() {
  const auto& swallows = ArenaDirector::Instance()->Swallows();
  const std::string you = MulLanguage::GetStr({"你", "You", "あなた"});
  // swallowsSeen_ marks how far the director's list has been read, so each swallow enters the feed
  // once. This relies on the list only growing at its end while the screen is open.
  for (; swallowsSeen_ < swallows.size(); ++swallowsSeen_) {
    const auto& s = swallows[swallowsSeen_];
    const std::string hunter = s.byPlayer ? "<color=#ffd43b>" + you + "</color>" : s.hunter;
    const std::string prey = s.ofPlayer ? "<color=#ff8787>" + you + "</color>" : s.prey;
    feed_.push_back(
        {hunter + MulLanguage::GetStr({" 吞掉了 ", " swallowed ", " が飲み込んだ "}) + prey, Now()});
  }
  std::erase_if(feed_, [this](const FeedLine& l) { return Now() - l.shownAt > kFeedSeconds; });
  // Keeps the newest lines, which are at the end: of six lines with four allowed, the first two
  // go. It follows the removal by age, so expired lines do not take up room.
  if (feed_.size() > static_cast<size_t>(kFeedLines)) feed_.erase(feed_.begin(), feed_.end() - kFeedLines);
  SceneObject* panel = TrFeed.get();
  if (!panel) return;
  WriteActive(panel, !feed_.empty());
  std::string lines;
  // Walks backwards, so the newest swallow stands on top.
  for (auto it = feed_.rbegin(); it != feed_.rend(); ++it) lines += (lines.empty() ? "" : "\n") + it->text;
  WriteChildText(panel, "Lab_Feed", lines);
  // The card ends below the last line.
  if (auto* back = SE::GetRectTransform(panel->FindChild("Back"))) {
    // Three lines give 18 + 3 * 32 = 114.
    const float height = 18 + kFeedLineHeight * static_cast<float>(feed_.size());
    if (back->sizeDelta().y != height) back->SetSizeDelta({back->sizeDelta().x, height});
  }
}

void UiArenaPlayPanel::RefreshMarks() {
  if (!marks_) return;
  std::vector<IndicatorLayout::Box> cards;
  for (const auto& card : cards_) {
    if (std::optional<IndicatorLayout::Box> covered = Covered(card.get())) cards.push_back(*covered);
  }
  // FixedSize may still be zero, in which case 720 by 1280 stands in. Covered makes the same
  // choice, and the two must agree, or the cards and the arrows would be measured against
  // different screens.
  const Vec2 screen = vorn::UiManager::FixedSize.x > 0 ? vorn::UiManager::FixedSize : Vec2(720, 1280);
  // The arrows along the top run below the ranking, which grows with its rows.
  float top = screen.y / 2 - 300;
  if (std::optional<IndicatorLayout::Box> rank = Covered(TrRank.get())) {
    // Here y grows upwards from the middle of the screen, so the lower of the two heights is the
    // smaller. On a 1280 high canvas the arrows run at 340 or, if the ranking reaches further
    // down, half an arrow below its lower edge.
    top = std::min(top, rank->at.y - rank->half.y - IndicatorLayout::kArrowHalf.y);
  }
  marks_->Refresh(cards, top, out_ ? RivalMarks::Mode::Watching : RivalMarks::Mode::Playing);
}

std::optional<IndicatorLayout::Box> UiArenaPlayPanel::Covered(SceneObject* card) const {
  if (!card || !card->activeInHierarchy()) return std::nullopt;
  const auto* rect = SE::GetRectTransform(card);
  if (!rect) return std::nullopt;
  const Vec2 size = vorn::UiManager::FixedSize.x > 0 ? vorn::UiManager::FixedSize : Vec2(720, 1280);
  // The bounds start inside out, so the first corner replaces both. Taking the least and greatest
  // of the corners also gives an upright box around a card that is turned.
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec2& c : rect->GetCanvasCorners()) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  // Canvas corners start at the bottom left; the marks sit about the middle
  // of the screen.
  constexpr float kMargin = 6;
  // On a 720 by 1280 canvas a card from (20, 1000) to (220, 1240) has its centre at (120, 1120),
  // which becomes (-240, 480) from the middle, with half sizes 106 by 126 including the margin.
  return IndicatorLayout::Box{(lo + hi) / 2.0f - size / 2.0f, (hi - lo) / 2.0f + Vec2(kMargin)};
}

// Pops a banner up from 0.6 of its size, stopping any tween still running on it first. With
// seconds at 0 or less no hiding is scheduled, and the caller has to take the banner down, as
// Watch and GameOverHandler do with TrOut.
void UiArenaPlayPanel::Banner(SceneObject* banner, float seconds) {
  if (!banner) return;
  engine::tween::Kill(*banner);
  banner->transform().SetLocalScale(0.6f);
  banner->SetActive(true);
  engine::tween::Scale(*banner, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
  if (seconds <= 0) return;
  const engine::Ref<SceneObject> ref(banner);
  SE::Invoke(&object(), seconds, [ref] {
    if (SceneObject* b = ref.get()) b->SetActive(false);
  });
}

void UiArenaPlayPanel::HoleUpHandler(const vorn::EventArgs& args) {
  WriteText(Lab_LevelUp.get(), LevelText(IntOf(args)));
  Banner(TrLevelUp.get(), 1.2f);
}

void UiArenaPlayPanel::AddScoreHandler(const vorn::EventArgs& args) {
  gain_ += IntOf(args);
  // Restarts the second for which Update shows the label; Update alone switches it on and off and
  // clears the sum.
  gainShownAt_ = Now();
  WriteText(Lab_Gain.get(), "+" + std::to_string(gain_));
  SDKManager::Instance()->Vibrate(20);
}

void UiArenaPlayPanel::KillPlayerHandler(const vorn::EventArgs& args) {
  // The swallowed hole is the second argument. Without it there is no name to show, so the event
  // is dropped with neither banner nor sound.
  const BaseHole* prey = args.size() > 1 ? HoleOf(args[1]) : nullptr;
  if (!prey) return;
  WriteText(Lab_Kill.get(),
            MulLanguage::GetStr({"吞掉了 ", "You swallowed ", "飲み込んだ: "}) + prey->RoleName + "!");
  Banner(TrKill.get(), 1.5f);
  SSoundManager::PlayOnce(ClipsManager::CoinClip);
}

// Only a hole that comes back publishes "IsDead"; a royale's fall is seen
// in the update.
void UiArenaPlayPanel::IsDeadHandler(const vorn::EventArgs& args) {
  // The hunter is the first argument here. If it is absent the card is still filled in, with "?"
  // for the name.
  const BaseHole* hunter = args.empty() ? nullptr : HoleOf(args[0]);
  const std::string name = hunter ? hunter->RoleName : std::string("?");
  WriteText(Lab_Dead.get(), MulLanguage::GetStr({"被 " + name + " 吞掉了！", "Swallowed by " + name + "!",
                                                 name + " に飲み込まれた!"}));
  // The hole's own countdown brings it back after Player::ReviveDelay - 1 s.
  reviveUntil_ = Now() + Player::ReviveDelay - 1;
  SDKManager::Instance()->Vibrate(200);
  SSoundManager::PlayOnce(ClipsManager::LoseClip);
}

void UiArenaPlayPanel::GameOverHandler() {
  if (leaving_) return;
  // Taken at once although the result comes kResultDelay later: in between, the buttons,
  // NoticeFall and the other ways out find it set and do nothing.
  leaving_ = true;
  WriteActive(TrOut.get(), false);
  WriteActive(TrWatch.get(), false);
  const engine::Ref<UiArenaPlayPanel> self(this);
  SE::Invoke(&object(), kResultDelay, [self] {
    UiArenaPlayPanel* p = self.get();
    // The panel may have been closed during the delay, and then no result is opened.
    if (!p) return;
    UiArenaResultPanel::Open();
    p->CloseImmediate();
  });
}

// Out of a royale: who swallowed the player, the place the fall gave and how
// many holes fell before; the stick goes, and the player may watch the rest.
void UiArenaPlayPanel::NoticeFall() {
  const Player* player = PlayerPool::Player();
  // Asked every frame, so out_ makes the rest run only once per screen. A match already on its way
  // out is left alone.
  if (out_ || leaving_ || !player || !player->IsDead || CommonData::GameMode != 3) return;
  out_ = true;
  ShowStick(false);
  WriteActive(TrHint.get(), false);
  SDKManager::Instance()->Vibrate(200);
  SSoundManager::PlayOnce(ClipsManager::LoseClip);
  BaseHole* hunter = player->AttackPlayer.get();
  const std::string name = hunter ? hunter->RoleName : std::string("?");
  WriteText(Lab_OutBy.get(), MulLanguage::GetStr({"被 " + name + " 吞掉了", "Swallowed by " + name,
                                                  name + " に飲み込まれた"}));
  // The royale's ranking puts the holes still in first: the fall decides the place.
  PlayerPool::GetSortPlayers();
  // The sort just before makes this index current. With ten holes of which six are still in, a
  // player just behind them has index 6, so place 7, and has outlasted 10 - 7 = 3.
  outPlace_ = PlayerPool::GetPlayerRank() + 1;
  WriteText(Lab_OutPlace.get(), PlaceText(outPlace_));
  WriteText(Lab_Outlasted.get(), Outlasted(static_cast<int>(PlayerPool::PlayerBuffer.size()) - outPlace_));
  // Watching begins with the hole that swallowed the player; a null here is settled by
  // FollowWatched.
  watched_ = hunter;
  const engine::Ref<UiArenaPlayPanel> self(this);
  SE::Invoke(&object(), kOutCardDelay, [self] {
    UiArenaPlayPanel* p = self.get();
    // The match may have ended or the watching begun during the delay, and the card would then
    // cover the wrong view. It is shown with 0 seconds, so it stays until a choice is made.
    if (p && !p->leaving_ && !p->watching_) p->Banner(p->TrOut.get(), 0);
  });
}

void UiArenaPlayPanel::Watch() {
  if (!out_ || watching_) return;
  watching_ = true;
  WriteActive(TrOut.get(), false);
  WriteActive(TrWatch.get(), true);
  // In colour again: the player watches a match, not their own fall.
  FollowCamera::ActiveCameraGrey(false);
  // Called here as well as from Update, so the camera moves over in the same frame as the button
  // is pressed.
  FollowWatched();
}

// The camera follows the watched hole; when it falls, the one that
// swallowed it, else the leader.
void UiArenaPlayPanel::FollowWatched() {
  // If the watched hole A was swallowed by B, B is next. Only one step is taken along that chain:
  // if B is down too, the first living hole in ranking order is chosen. With none alive nothing
  // changes, and the camera stays where it was.
  BaseHole* target = watched_.get();
  if (!target || target->IsDead) {
    target = target ? target->AttackPlayer.get() : nullptr;
    if (!target || target->IsDead) {
      const auto& holes = PlayerPool::PlayerBuffer;
      auto alive = std::find_if(holes.begin(), holes.end(),
                                [](const engine::Ref<BaseHole>& h) { return h && !h->IsDead; });
      target = alive != holes.end() ? alive->get() : nullptr;
    }
  }
  FollowCamera* rig = Rig();
  if (!target || !rig) return;
  // The rig is moved only when its target differs, as this runs every frame. Clearing
  // watchedLevel_ then makes the test below call Change for the new hole, even when it has the
  // same level as the last one.
  if (rig->Target.get() != &target->object()) {
    rig->SetParent(&target->object());
    watchedLevel_ = 0;
  }
  watched_ = target;
  if (watchedLevel_ != target->RoleLevel) {
    watchedLevel_ = target->RoleLevel;
    rig->Change(watchedLevel_);
  }
  WriteText(Lab_Watch.get(), MulLanguage::GetStr({"观战 ", "Watching ", "観戦中 "}) + target->RoleName +
                                 " · " + PlaceText(outPlace_));
}

const BaseHole* UiArenaPlayPanel::Watched() const { return watched_.get(); }

void UiArenaPlayPanel::ShowStick(bool shown) {
  if (vorn::Joystick* stick = Stick.get()) {
    stick->SetStickEnabled(shown);
    stick->SetVisible(shown);
  }
}

void UiArenaPlayPanel::ShowResultNow() {
  if (leaving_) return;
  leaving_ = true;
  // leaving_ is already set, so if End publishes Game_Over, GameOverHandler returns at once and no
  // second result is scheduled. End comes before the result panel opens, because that panel reads
  // the final ranking from the director.
  ArenaDirector::Instance()->End();
  UiArenaResultPanel::Open();
  CloseImmediate();
}

void UiArenaPlayPanel::LeaveMatch() {
  if (leaving_) return;
  leaving_ = true;
  // The result panel is where coins are paid, and this way out never opens it.
  ArenaDirector::Instance()->Leave();
  UiMenuPanel::ShowAgain();
  CloseImmediate();
}

void UiArenaPlayPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  // The click still sounds, but once a way out has been taken the button does nothing more.
  if (!btn || leaving_) return;
  const std::string& name = btn->name();
  if (name == "Btn_Pause") {
    UiArenaPausePanel::Open();
  } else if (name == "Btn_Watch") {
    Watch();
  } else if (name == "Btn_Results") {
    ShowResultNow();
  }
}

}  // namespace sinkhole

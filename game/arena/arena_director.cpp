/*
 * Runs an arena match from the line-up to the payout. Begin clears the last match's records, sends
 * the role texts out with Game_Ready and starts the countdown; Update then moves the phase to
 * Running and, when the clock runs out or a royale is decided, calls End. During play the static
 * BaseHole hooks feed the swallow log and the level times. End freezes the ranking and the place,
 * from which the coins are worked out, so PayCoins belongs after End and before the next Begin.
 */
#include "game/arena/arena_director.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/random.h"
#include "framework/core/log.h"
#include "game/holes/base_hole.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/state/common_data.h"
#include "presentation/language/mul_language.h"

namespace sinkhole {
namespace {

using Names = std::array<const char*, 24>;
// Each table has to fill all 24 places: a missing entry would be a null pointer, which RoleTexts
// would then compare and copy as text.
constexpr Names kChineseNames{"小黑", "旋风", "闪电", "团子", "咕噜", "大胃王", "星星", "布丁",
                              "阿飞", "豆豆", "小虎", "火箭", "月亮", "泡泡",   "可乐", "饭团",
                              "麻薯", "奶糖", "西瓜", "雷霆", "小鱼", "糖果",   "跳跳", "毛球"};
constexpr Names kEnglishNames{"Ace",    "Blaze",  "Cosmo", "Dash",  "Echo",   "Fizz",  "Gizmo", "Halo",
                              "Indy",   "Jinx",   "Koda",  "Luna",  "Milo",   "Nova",  "Orbit", "Pixel",
                              "Quasar", "Rocket", "Sunny", "Tango", "Vortex", "Whirl", "Yoyo",  "Zippy"};
constexpr Names kJapaneseNames{"ソラ",     "ハヤテ", "モチ", "ポチ", "ユキ", "リュウ", "サクラ", "ミカン",
                               "コタロウ", "ヒカリ", "タマ", "ルナ", "ケン", "ナナ",   "ハル",   "カゼ",
                               "ユメ",     "ミロ",   "ジン", "アオ", "モモ", "ロック", "ピコ",   "トラ"};

const Names& NamesInPlayersLanguage() {
  if (MulLanguage::IsChinese()) return kChineseNames;
  if (MulLanguage::IsJapan()) return kJapaneseNames;
  return kEnglishNames;
}

template <class T>
void Shuffle(std::vector<T>& items) {
  // Works from the back, swapping slot i - 1 with a random slot j from 0 to i - 1, which relies on
  // Range leaving out its upper bound. With three items, j is drawn from 0 to 2, then from 0 to 1.
  for (size_t i = items.size(); i > 1; --i) {
    const size_t j = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i)));
    std::swap(items[i - 1], items[j]);
  }
}

std::vector<int> AllSkins() {
  std::vector<int> ids = CommonData::ClassisList;
  ids.insert(ids.end(), CommonData::CoinList.begin(), CommonData::CoinList.end());
  ids.insert(ids.end(), CommonData::TeshuList.begin(), CommonData::TeshuList.end());
  return ids;
}

// "name|ArenaHole_N|skin_<id>|RRGGBB|effect" from the skin's table row. The
// arena's hole templates are the level's, sized for a diameter of one.
std::string RoleText(const std::string& name, int skinId) {
  const auto* row = ConfigMgr::SkinRow(skinId);
  if (!row || row->size() < 4) return name;  // refused, with its error line, by the loader
  // For the name Ace and skin 12, with Hole_2, 33AAFF and glow in columns 1 to 3, this gives
  // "Ace|ArenaHole_2|skin_12|33AAFF|glow".
  return name + "|Arena" + (*row)[1] + "|skin_" + std::to_string(skinId) + "|" + (*row)[2] + "|" + (*row)[3];
}

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  // For "  Al Bo " the first letter is at 2 and the last at 6, so 5 characters are kept, the inner
  // space included.
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::vector<std::string> ArenaDirector::RoleTexts(ArenaKind matchKind) {
  const UserData& save = CommonData::UserData;
  // "|" would split the player's name into fields of its own.
  std::string playerName = Trimmed(save.RoleName);
  std::replace(playerName.begin(), playerName.end(), '|', ' ');
  // The record's own default is a placeholder: the player is called so in their language.
  if (playerName.empty() || playerName == UserData{}.RoleName) {
    playerName = MulLanguage::GetStr({"玩家", "Player", "プレイヤー"});
  }
  std::vector<std::string> texts{RoleText(playerName, save.CurSkinId)};

  std::vector<std::string> names;
  for (const char* n : NamesInPlayersLanguage()) {
    // Level times are filed by name, so a rival called like the player would share the player's
    // list.
    if (playerName != n) names.emplace_back(n);
  }
  std::vector<int> skins;
  for (int id : AllSkins()) {
    if (id != save.CurSkinId) skins.push_back(id);
  }
  Shuffle(names);
  Shuffle(skins);
  // The player takes one of the holes, so 10 holes mean 9 rivals; fewer come if the names or skins
  // run out first.
  const size_t rivals = static_cast<size_t>(RulesOf(matchKind).holes - 1);
  for (size_t i = 0; i < rivals && i < names.size() && i < skins.size(); ++i) {
    texts.push_back(RoleText(names[i], skins[i]));
  }
  return texts;
}

void ArenaDirector::OnCreate() {
  SceneSingleton::OnCreate();
  if (_instance.get() != this) return;
  const engine::Ref<ArenaDirector> self(this);
  BaseHole::OnSwallow = [self](BaseHole& hunter, BaseHole& prey) {
    if (ArenaDirector* d = self.get()) d->OnSwallow(hunter, prey);
  };
  BaseHole::OnLevelUp = [self](BaseHole& hole) {
    if (ArenaDirector* d = self.get()) d->OnLevelUp(hole);
  };
}

void ArenaDirector::OnDestroy() {
  // A second director that was refused as the instance never set the hooks, and must not clear
  // those of the first.
  if (_instance.get() != this) return;
  BaseHole::OnSwallow = nullptr;
  BaseHole::OnLevelUp = nullptr;
}

void ArenaDirector::Begin(ArenaKind matchKind) {
  // Has to come before the resets below: Leave may call End, which fills ranking_ and place_
  // again.
  if (phase_ != Phase::Idle) Leave();
  kind = matchKind;
  length_ = matchSeconds > 0 ? matchSeconds : RulesOf(kind).seconds;
  place_ = 0;
  paid_ = false;
  played_ = 0;
  frames_ = 0;
  ranking_.clear();
  swallows_.clear();
  playOnAfterFall = false;
  levelSeconds_.clear();
  vorn::EventArgs args;
  for (std::string& text : RoleTexts(kind)) args.emplace_back(std::move(text));
  vorn::EventControl::Dispatch(this, EventMesg::Game_Ready, args);
  phase_ = Phase::Countdown;
  countdown_ = CountdownSeconds;
  timeLeft_ = length_;
}

int ArenaDirector::CountdownValue() const {
  if (phase_ != Phase::Countdown) return 0;
  // Rounds up, so 1.2 seconds left shows 2 and 0.4 shows 1; the lower bound keeps 0 for "not
  // counting down".
  return std::clamp(static_cast<int>(std::ceil(countdown_)), 1, static_cast<int>(CountdownSeconds));
}

void ArenaDirector::Update() {
  const float dt = object().world().time().deltaTime;
  if (phase_ == Phase::Countdown) {
    countdown_ -= dt;
    if (countdown_ <= 0) Start();
    return;
  }
  if (phase_ != Phase::Running) return;
  played_ += dt;
  ++frames_;
  timeLeft_ = std::max(0.0f, length_ - static_cast<float>(played_));
  if (timeLeft_ <= 0 || RoyaleDecided()) End();
}

void ArenaDirector::Start() {
  // Set before the event goes out, so that a swallow or level-up caused by a listener is already
  // recorded.
  phase_ = Phase::Running;
  vorn::EventControl::Dispatch(this, EventMesg::Game_Start, vorn::EventArgs{});
}

// A royale ends when one hole is left, and when the player is swallowed
// unless they stay to watch.
bool ArenaDirector::RoyaleDecided() const {
  if (CommonData::GameMode != 3) return false;
  const Player* player = PlayerPool::Player();
  if (!player || (player->IsDead && !playOnAfterFall)) return true;
  const auto alive = std::count_if(PlayerPool::PlayerBuffer.begin(), PlayerPool::PlayerBuffer.end(),
                                   [](const engine::Ref<BaseHole>& h) { return h && !h->IsDead; });
  return alive <= 1;
}

void ArenaDirector::End() {
  if (phase_ != Phase::Running && phase_ != Phase::Countdown) return;
  // Sorted before the results are read, because Standings lists the holes in the order
  // PlayerBuffer has at that moment.
  PlayerPool::GetSortPlayers();
  phase_ = Phase::Over;
  vorn::EventControl::Dispatch(this, EventMesg::Game_Over);
  // Filled only after Game_Over has been dispatched; a listener that calls PayCoins during the
  // event still finds place 0 and gets nothing.
  ranking_ = Standings();
  place_ = PlayerPool::GetPlayerRank() + 1;
  vorn::Log::Info("arena match over: place ", place_, " of ", ranking_.size());
}

std::vector<ArenaDirector::Standing> ArenaDirector::Standings() {
  std::vector<Standing> out;
  const Player* player = PlayerPool::Player();
  for (const engine::Ref<BaseHole>& ref : PlayerPool::PlayerBuffer) {
    const BaseHole* h = ref.get();
    if (!h) continue;
    out.push_back({h->RoleName, h->Score, h->RoleLevel, h->KillCount, h == player, h->IsDead, h->SkinColor});
  }
  return out;
}

void ArenaDirector::OnSwallow(BaseHole& hunter, BaseHole& prey) {
  if (phase_ != Phase::Running) return;
  const Player* player = PlayerPool::Player();
  swallows_.push_back({hunter.RoleName, prey.RoleName, &hunter == player, &prey == player, played_});
}

void ArenaDirector::OnLevelUp(const BaseHole& hole) {
  if (phase_ == Phase::Running) levelSeconds_[hole.RoleName].push_back(played_);
}

// An unknown name gets a shared empty list and adds no entry. A reference to a real list holds
// only until Begin clears the map.
const std::vector<double>& ArenaDirector::LevelSeconds(const std::string& name) const {
  static const std::vector<double> none;
  const auto it = levelSeconds_.find(name);
  return it == levelSeconds_.end() ? none : it->second;
}

int ArenaDirector::CoinsWon() const {
  const auto mine =
      std::find_if(ranking_.begin(), ranking_.end(), [](const Standing& s) { return s.isPlayer; });
  return ArenaCoins(kind, place_, mine != ranking_.end() ? mine->score : 0);
}

int ArenaDirector::PayCoins() {
  // Pays once per match and not before End has set a place. Leave keeps the result, so the coins
  // can still be collected after it.
  if (paid_ || place_ < 1) return 0;
  paid_ = true;
  const int coins = CoinsWon();
  CommonData::UserData.Coin += coins;
  return coins;
}

void ArenaDirector::Leave() {
  if (phase_ == Phase::Idle) return;
  // Leaving a match still running ends it first, so that play stops.
  if (phase_ == Phase::Running || phase_ == Phase::Countdown) End();
  // Idle is set first, so a listener that calls Leave again returns at once instead of sending the
  // event twice.
  phase_ = Phase::Idle;
  vorn::EventControl::Dispatch(this, EventMesg::Game_GoToMenu, vorn::EventArgs{});
}

}  // namespace sinkhole

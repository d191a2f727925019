/*
 * Plays one online match as a component, from waiting for the "map" scene to the result, a failure
 * or the player's leaving. Each Update pumps the link and then lets Play pass events and states to
 * the mirror. LateUpdate sends the frame's push as a numbered stick and keeps the move it made in
 * unapplied_; Reconcile drops the moves the server has applied and replays the rest from the
 * server's position. mirrored_ marks that a seat was given, over_ that the match has ended, and
 * done that Update has no more work.
 */
#include "game/netplay/online_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/notice.h"
#include "framework/core/event.h"
#include "game/arena/arena_bot.h"
#include "game/arena/arena_director.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/match/match_report.h"
#include "game/match/scene_mgr.h"
#include "game/online/codec.h"
#include "game/online/quantise.h"
#include "game/state/common_data.h"

namespace sinkhole {

using namespace online;

namespace {

// The value below which `share` of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Ranks count from 1: of 10 samples, a share of 0.5 takes the 5th and 0.99 the 10th, since 9.9
  // rounds up. The clamp keeps a share of 0 from indexing before the first.
  const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(samples.size())));
  return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

// A correction this large is a jump (the hole came back elsewhere): taken at once, not smoothed.
constexpr float kSnapDistance = 4;

}  // namespace

// The fields are filled in after AddComponent, which is early enough because Begin reads them only
// later, from Update.
OnlineRun* OnlineRun::PlayWithScreens(MatchKind kind) {
  auto* run = engine::SceneObject::Create("[OnlineRun]")->AddComponent<OnlineRun>();
  run->kind = kind;
  run->host = ServerHost;
  run->port = ServerPort;
  run->withScreens = true;
  const UserData& save = CommonData::UserData;
  // A save still holding the default name counts as unnamed, and the run keeps its own default.
  if (IsPlayerName(save.RoleName) && save.RoleName != UserData{}.RoleName) run->name = save.RoleName;
  run->skin = static_cast<int16_t>(save.CurSkinId);
  return run;
}

// The run may be created in another scene and has to outlive the change to "map", which Update
// waits for.
void OnlineRun::OnCreate() { object().MarkPersistent(); }

// Leave may have been called already by Finish or Fail; the link then returns at once, as it is no
// longer connected.
void OnlineRun::OnDestroy() {
  if (link_) link_->Leave();
}

// Seconds since the run was made. The link's milliseconds and the mirror's sample times both come
// from here, and Show and Place have to share one clock for the interpolation to hold.
double OnlineRun::Now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void OnlineRun::Update() {
  if (done) return;
  if (!started_) {
    if (SceneMgr::Exists() && object().world().sceneName() == "map") Begin();
    return;
  }
  // Pumped before Play, so that what arrives this frame is also acted on this frame.
  link_->Pump(static_cast<int64_t>(Now() * 1000));
  Play();
}

void OnlineRun::Begin() {
  started_ = true;
  link_ = std::make_unique<OnlineLink>(name, skin);
  // The returned bool can be ignored: a failed start leaves the link in Phase::Failed, which Play
  // sees on the next frame.
  link_->Start(host, port, kind);
}

void OnlineRun::Play() {
  ArenaDirector* director = ArenaDirector::Instance();
  if (!mirrored_ && link_->joined()) {
    // Set before the mirror begins, so that a failure there is treated as a match under way. It
    // also keeps the second Joined of a resumed connection from starting the match over.
    mirrored_ = true;
    joinedAt_ = Clock::now();
    // The screens stand above: they hear it and open as after the menu's arena choice.
    if (withScreens) vorn::EventControl::Dispatch(this, EventMesg::Game_RunLeaveMenu);
    if (!mirror_.Begin(*link_->joined())) {
      Fail("the match's holes did not all load here");
      return;
    }
    if (withScreens) vorn::EventControl::Dispatch(this, EventMesg::Game_RunShowArena);
    if (useBot) object().AddComponent<ArenaBot>();
    const Joined& joined = *link_->joined();
    if (print) {
      print("match " + std::to_string(joined.matchId) + ": seat " + std::to_string(joined.seat) + " of " +
            std::to_string(joined.seats.size()));
    }
  }
  if (mirrored_ && !over_) {
    // The player left the match (the pause's quit): so does the run.
    if (director->phase() == ArenaDirector::Phase::Idle) {
      // With done set, LateUpdate sends no further stick in this frame.
      done = true;
      link_->Leave();
      object().Destroy();
      return;
    }
    // Events go before Reconcile, because Show marks fallen holes dead and Tell skips a dead prey:
    // the other way round, the kill count, AttackPlayer and OnSwallow would be missed.
    for (const Event& e : link_->TakeEvents()) mirror_.Tell(e);
    Reconcile();
    mirror_.Place(Now());
    const auto& swallows = director->Swallows();
    // printed_ is the index of the first swallow not yet handled, and it advances even when there
    // is no print.
    for (; printed_ < swallows.size(); ++printed_) {
      if (print) print(swallows[printed_].hunter + " swallowed " + swallows[printed_].prey);
    }
  }
  if (over_) {
    // Behind the screens the result stays up until the player leaves it.
    if (director->phase() == ArenaDirector::Phase::Idle) object().Destroy();
  } else if (link_->phase() == OnlineLink::Phase::Over) {
    // Events that came along with the result were told above, so the last swallows are in before
    // the ranking is made.
    Finish();
  } else if (link_->phase() == OnlineLink::Phase::Failed) {
    Fail(link_->failure());
  }
}

// A new state from the server: the player's hole is where the server put it
// plus every push the server has not applied yet.
void OnlineRun::Reconcile() {
  const WorldState* state = link_->Latest();
  // Each state is shown once. Showing it every frame would fill the mirror's few samples with
  // copies of one position under new times.
  if (!state || state->tick == shownTick_) return;
  shownTick_ = state->tick;
  mirror_.Show(*state, Now());
  while (!unapplied_.empty() && unapplied_.front().first <= link_->LastApplied()) unapplied_.pop_front();
  Player* player = PlayerPool::Player();
  if (!player || player->IsDead) return;
  engine::Vec3 predicted = mirror_.OwnServerPosition();
  // If the server has the hole at x = 10 with input 7 applied, and inputs 8 and 9 moved it 0.2
  // each, predicted is 10.4. A hole standing at 10.6 is off by -0.2 and moves half of that, to
  // 10.5.
  for (const auto& [seq, move] : unapplied_) predicted += move;
  const engine::Vec3 at = player->transform().position();
  // The server's positions carry no height, so y is left out of the error and kept as it is below.
  const engine::Vec3 error = predicted - engine::Vec3(at.x, 0, at.z);
  // Small errors are halved at each state, so that a correction never shows as a jump.
  const engine::Vec3 step = glm::length(error) > kSnapDistance ? error : error * 0.5f;
  player->transform().SetPosition({at.x + step.x, at.y, at.z + step.z});
}

void OnlineRun::LateUpdate() {
  if (!link_ || done || over_) return;
  Player* player = PlayerPool::Player();
  engine::Vec3 push(0);
  // Taken and zeroed together, so that one push is not sent again on the next frame.
  if (player) push = std::exchange(player->LastPush, engine::Vec3(0));
  const Stick stick = QuantiseStick({push.x, push.z});
  // A frame without a push still sends a zero stick and uses up a number. 0 comes back while the
  // link is not playing or is resuming; nothing will be acknowledged then, so nothing is
  // remembered.
  const int32_t seq = link_->SendStick(stick, ++tick_);
  if (seq == 0 || !player) return;
  // Left in place, the old high numbers at the front would block Reconcile, which stops dropping
  // at the first number not yet applied.
  if (link_->Joins() > 1 && seq == 1) unapplied_.clear();  // a seat taken back numbers its inputs afresh
  // What the push moved the hole here, as the server's rules move it there.
  const bool moved = CommonData::GameStart && !player->IsDead && glm::length(push) > 0;
  const float speed = player->MoveSpeed * (player->ReviveTime > 0 ? 2.0f : 1.0f);
  // A push of length 1 at speed 5 over 0.02 s is a move of 0.1, or 0.2 while ReviveTime lasts.
  unapplied_.emplace_back(seq, moved ? push * speed * object().world().time().deltaTime : engine::Vec3(0));
  // A bound for when the server stops acknowledging: about four seconds at sixty frames a second.
  if (unapplied_.size() > 240) unapplied_.pop_front();
}

// Only for Phase::Over, which the link enters after storing the result that is dereferenced here.
void OnlineRun::Finish() {
  over_ = true;
  overAt_ = Clock::now();
  // Behind the screens Update has to keep running, so that Play can notice the player leaving.
  done = !withScreens;
  ArenaDirector* director = ArenaDirector::Instance();
  const Result& result = *link_->result();
  std::vector<ArenaDirector::Standing> ranking;
  int place = 0, coins = 0;
  for (const Placing& p : result.ranking) {
    const BaseHole* hole = mirror_.Hole(p.seat);
    const bool mine = p.seat == mirror_.OwnSeat();
    // A seat whose hole is gone falls back on the server's name, counts as not dead and gets a
    // default colour.
    ranking.push_back({hole ? hole->RoleName : p.name, p.score, p.level, p.kills, mine, hole && hole->IsDead,
                       hole ? hole->SkinColor : engine::Color()});
    if (mine) {
      place = p.place;
      coins = p.coins;
    }
  }
  director->EndWith(std::move(ranking), place, coins);
  if (print) {
    for (const Placing& p : result.ranking) {
      print(std::to_string(p.place) + ". " + p.name + (p.seat == mirror_.OwnSeat() ? " (you)" : "") +
            ": score " + std::to_string(p.score) + ", level " + std::to_string(p.level) + ", " +
            std::to_string(p.kills) + " swallowed");
    }
  }
  link_->Leave();
}

// Ends the run and keeps `why` for failure(). Behind the screens it also tells the player; then a
// match under way is closed with the local standings, while a run without a seat removes its
// object.
void OnlineRun::Fail(const std::string& why) {
  failure_ = why;
  done = true;
  if (withScreens) {
    const std::array<std::string, 3> words =
        mirrored_ ? std::array<std::string, 3>{"在线比赛中断了，本场不发金币。",
                                               "The online match was cut short; it pays no coins.",
                                               "オンライン対戦が途中で終わりました。コインはもらえません。"}
                  : std::array<std::string, 3>{"现在无法进行在线比赛。", "No online match can be played now.",
                                               "今はオンライン対戦ができません。"};
    engine::TellPlayer({words, why + " (" + host + ":" + std::to_string(port) + ")"});
    // A match under way ends as it stands, and pays nothing: only a server's result pays.
    ArenaDirector* director = ArenaDirector::Instance();
    if (mirrored_) director->EndWith(ArenaDirector::Standings(), PlayerPool::GetPlayerRank() + 1, 0);
    over_ = mirrored_;
    if (!mirrored_) object().Destroy();
  }
  // The connection may still be up, as when the mirror did not load, and the server then gets a
  // goodbye.
  if (link_) link_->Leave();
}

// Works without a result too: the ranking is then empty, and place and coins are 0.
std::string OnlineRun::ReportJson() const {
  const ArenaDirector* director = ArenaDirector::Instance();
  const Result* result = link_ && link_->result() ? &*link_->result() : nullptr;
  nlohmann::ordered_json j;
  j["kind"] = NameOf(kind);
  j["GameMode"] = CommonData::GameMode;
  j["holes"] = mirror_.Seats();
  nlohmann::ordered_json ranking = nlohmann::ordered_json::array();
  int place = 0, coins = 0;
  for (const Placing& p : result ? result->ranking : std::vector<Placing>{}) {
    const BaseHole* hole = mirror_.Hole(p.seat);
    // Level times are looked up by the hole's RoleName, while the "name" field below is the
    // server's.
    const nlohmann::ordered_json levels = LevelSecondsJson(hole ? hole->RoleName : p.name);
    ranking.push_back({{"name", p.name},
                       {"score", p.score},
                       {"level", p.level},
                       {"kills", p.kills},
                       {"levels", levels},
                       {"seat", p.seat},
                       {"coins", p.coins}});
    if (p.seat == mirror_.OwnSeat()) {
      place = p.place;
      coins = p.coins;
    }
  }
  j["ranking"] = ranking;
  j["place"] = place;
  j["length"] = link_ && link_->joined() ? Hundredths(link_->joined()->lengthMs / 1000.0) : 0.0;
  j["seconds"] = Hundredths(director->SecondsPlayed());
  j["frames"] = director->FramesPlayed();
  j["swallows"] = SwallowsJson();
  j["city_at_60_s"] = nullptr;
  j["coins"] = coins;
  nlohmann::ordered_json online;
  if (link_) {
    const auto& traffic = link_->traffic();
    // Only Finish sets overAt_. Without a result it stays at its default, and the time runs up to
    // now.
    const auto until = overAt_ > joinedAt_ ? overAt_ : Clock::now();
    // The floor of a millisecond keeps the rates below from dividing by zero.
    const double seconds = std::max(1e-3, std::chrono::duration<double>(until - joinedAt_).count());
    online["match"] = link_->joined() ? link_->joined()->matchId : 0;
    online["seat"] = mirror_.OwnSeat();
    online["reason"] = result ? static_cast<int>(result->reason) : 0;
    online["round_trip_ms"] = {{"median", Percentile(traffic.roundTripsMs, 0.5)},
                               {"p99", Percentile(traffic.roundTripsMs, 0.99)},
                               {"samples", traffic.roundTripsMs.size()}};
    online["down_bytes_per_s"] = std::lround(static_cast<double>(traffic.bytesDown) / seconds);
    online["up_bytes_per_s"] = std::lround(static_cast<double>(traffic.bytesUp) / seconds);
  }
  // Without a link nothing was added to `online`, and the field is written as null.
  j["online"] = online;
  return j.dump();
}

}  // namespace sinkhole

#include "game/netplay/online_run.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/core/event.h"
#include "game/arena/arena_bot.h"
#include "game/arena/arena_director.h"
#include "game/holes/player_pool.h"
#include "game/match/arena_run.h"
#include "game/match/scene_mgr.h"
#include "game/online/quantise.h"
#include "game/state/common_data.h"

namespace sinkhole {

using namespace online;

namespace {

double Hundredths(double seconds) { return std::round(seconds * 100) / 100; }

// The value below which `share` of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(samples.size())));
  return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

}  // namespace

void OnlineRun::OnCreate() {
  object().MarkPersistent();
  vorn::EventControl::AddListener(this, EventMesg::Game_BotSteer, vorn::Handler(this, &OnlineRun::OnBotSteer));
}

void OnlineRun::OnDestroy() {
  vorn::EventControl::RemvoeListener(this);
  if (link_) link_->Leave();
}

int64_t OnlineRun::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

void OnlineRun::Update() {
  if (done) return;
  if (!started_) {
    if (SceneMgr::Exists() && object().world().sceneName() == "map") Begin();
    return;
  }
  link_->Pump(NowMs());
  Play();
}

void OnlineRun::Begin() {
  started_ = true;
  link_ = std::make_unique<OnlineLink>(name, skin);
  link_->Start(host, port, kind);
}

void OnlineRun::Play() {
  if (!mirrored_ && link_->joined()) {
    mirrored_ = true;
    joinedAt_ = Clock::now();
    if (!mirror_.Begin(*link_->joined())) {
      failure_ = "the match's holes did not all load here";
      link_->Leave();
      done = true;
      return;
    }
    if (useBot) object().AddComponent<ArenaBot>();
    const Joined& joined = *link_->joined();
    if (print) {
      print("match " + std::to_string(joined.matchId) + ": seat " + std::to_string(joined.seat) + " of " +
            std::to_string(joined.seats.size()));
    }
  }
  if (mirrored_) {
    for (const Event& e : link_->TakeEvents()) mirror_.Tell(e);
    if (const WorldState* state = link_->Latest()) mirror_.Show(*state);
    const auto& swallows = ArenaDirector::Instance()->Swallows();
    for (; printed_ < swallows.size(); ++printed_) {
      if (print) print(swallows[printed_].hunter + " swallowed " + swallows[printed_].prey);
    }
  }
  if (link_->phase() == OnlineLink::Phase::Over) {
    Finish();
  } else if (link_->phase() == OnlineLink::Phase::Failed) {
    failure_ = link_->failure();
    done = true;
  }
}

void OnlineRun::OnBotSteer(BotThumb* thumb) {
  if (!thumb || thumb->taken) return;
  // The server moves the hole; here it only shows where the server put it.
  thumb_ = QuantiseStick({thumb->data.x * thumb->data.power, thumb->data.y * thumb->data.power});
  thumb->taken = true;
}

void OnlineRun::LateUpdate() {
  if (!link_ || done) return;
  link_->SendStick(thumb_.value_or(Stick{}), ++tick_);
  thumb_.reset();
}

void OnlineRun::Finish() {
  overAt_ = Clock::now();
  done = true;
  ArenaDirector* director = ArenaDirector::Instance();
  director->End();
  if (print) {
    for (const Placing& p : link_->result()->ranking) {
      print(std::to_string(p.place) + ". " + p.name + (p.seat == mirror_.OwnSeat() ? " (you)" : "") +
            ": score " + std::to_string(p.score) + ", level " + std::to_string(p.level) + ", " +
            std::to_string(p.kills) + " swallowed");
    }
  }
  link_->Leave();
}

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
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (double second : director->LevelSeconds(p.name)) levels.push_back(Hundredths(second));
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
  nlohmann::ordered_json swallows = nlohmann::ordered_json::array();
  for (const auto& s : director->Swallows()) {
    swallows.push_back({{"hunter", s.hunter}, {"prey", s.prey}, {"second", Hundredths(s.second)}});
  }
  j["swallows"] = swallows;
  j["city_at_60_s"] = nullptr;
  j["coins"] = coins;
  nlohmann::ordered_json online;
  if (link_) {
    const auto& traffic = link_->traffic();
    const double seconds =
        std::max(1e-3, std::chrono::duration<double>((overAt_ > joinedAt_ ? overAt_ : Clock::now()) - joinedAt_)
                           .count());
    online["match"] = link_->joined() ? link_->joined()->matchId : 0;
    online["seat"] = mirror_.OwnSeat();
    online["reason"] = result ? static_cast<int>(result->reason) : 0;
    online["round_trip_ms"] = {{"median", Percentile(traffic.roundTripsMs, 0.5)},
                               {"p99", Percentile(traffic.roundTripsMs, 0.99)},
                               {"samples", traffic.roundTripsMs.size()}};
    online["down_bytes_per_s"] = std::lround(static_cast<double>(traffic.bytesDown) / seconds);
    online["up_bytes_per_s"] = std::lround(static_cast<double>(traffic.bytesUp) / seconds);
  }
  j["online"] = online;
  return j.dump();
}

}  // namespace sinkhole

/*
 * Forwards ad requests to the Android ad service and runs the one pending completion action when
 * an ad is reported finished. A report on the main thread runs the action at once; one from
 * another thread is only counted in AdReports, and Update drains that count on the next frame. On
 * desktop ShowAd completes the request itself.
 */
#include "services/ad_manager.h"

#include "engine/platform/platform.h"
#include "framework/core/log.h"
#include "services/um_manager.h"

namespace sinkhole {

namespace {
using engine::PlatformKind;

PlatformKind Kind() { return engine::Platform::Current(); }

// The slot is emptied before the action runs, so an action that asks for
// another ad keeps the callback it hands over.
void RunPending() {
  std::function<void()> action = std::move(AdManager::AdCallback);
  // A moved-from std::function is in an unspecified state, so the slot is cleared explicitly; a
  // second report then finds nothing to run.
  AdManager::AdCallback = nullptr;
  if (action) action();
}
}  // namespace

void AdReports::Add() {
  std::lock_guard lock(mutex_);
  ++pending_;
}

int AdReports::Take() {
  std::lock_guard lock(mutex_);
  // Reading and zeroing happen under one lock, so a report arriving meanwhile is counted in the
  // next call instead of being lost.
  const int n = pending_;
  pending_ = 0;
  return n;
}

AdListener::AdListener(std::shared_ptr<AdReports> reports)
    : engine::AndroidProxy(kInterface), reports_(std::move(reports)) {}

void AdListener::Invoke(const std::string& method, const engine::AndroidArgs& args) {
  if (method != "OnRewarded") return;
  const bool* state = args.empty() ? nullptr : std::get_if<bool>(&args.front());
  OnRewarded(state ? *state : false);
}

void AdListener::OnRewarded(bool /*state*/) {
  if (reports_->OnMainThread()) {
    RunPending();
  } else {
    reports_->Add();
  }
}

void AdManager::OnCreate() {
  SceneSingleton::OnCreate();
  // A second instance stops here with reports_ still null, which is why Update checks it.
  if (_instance.get() != this) return;
  // The thread that runs OnCreate is recorded as the main thread.
  reports_ = std::make_shared<AdReports>(std::this_thread::get_id());
  if (Kind() != PlatformKind::Android) return;
  _ad = engine::AndroidClass::Bind(kClass);
  listener_ = std::make_shared<AdListener>(reports_);
  if (_ad) _ad->CallStatic("SetAdCallBack", {std::shared_ptr<engine::AndroidProxy>(listener_)});
}

void AdManager::Update() {
  if (!reports_) return;
  // The count is taken once, so reports that arrive while the actions run wait for the next frame.
  for (int n = reports_->Take(); n > 0; --n) AdHandler();
}

bool AdManager::IsReady(const std::string& key) {
  // Without Android or a bound class the answer stays true; with one, only a boolean true from the
  // service counts as ready.
  bool answer = true;
  if (Kind() == PlatformKind::Android && _ad) {
    const engine::AndroidValue got = _ad->CallStatic("IsReady", {key});
    const bool* ready = std::get_if<bool>(&got);
    answer = ready && *ready;
  }
  vorn::Log::Critical("IsReady: ", key, " -- Value: ", answer ? "True" : "False");
  return answer;
}

void AdManager::ShowAd(const std::string& key, std::function<void()> callback) {
  AdCallback = std::move(callback);
  ShowAd(key);
}

// Leaves AdCallback alone, so an action stored earlier is still the pending one.
void AdManager::ShowAd(const std::string& key) {
  vorn::Log::Critical("ShowAd:", key);
  UMManager::Event(key);
  switch (Kind()) {
    case PlatformKind::IOS:
      return;
    case PlatformKind::Android:
      if (_ad) _ad->CallStatic("ShowAd", {key});
      return;
    case PlatformKind::Desktop:
      // No ad service here: the ad counts as watched to the end.
      RunPending();
      return;
  }
}

void AdManager::CloseBanner() {
  if (Kind() == PlatformKind::Android && _ad) _ad->CallStatic("CloseBanner");
}

void AdManager::CloseNative() {
  if (Kind() == PlatformKind::Android && _ad) _ad->CallStatic("CloseNative");
}

void AdManager::AdHandler() { RunPending(); }

}  // namespace sinkhole

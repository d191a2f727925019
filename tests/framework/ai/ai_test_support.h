#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/log.h"
#include "framework/ai/behavior.h"
#include "framework/core/log.h"

namespace ai_test {

using vorn::Status;
constexpr Status I = Status::INVALID;
constexpr Status S = Status::SUSCCESS;
constexpr Status R = Status::RUNNING;
constexpr Status F = Status::FAILURE;
constexpr Status A = Status::ABORTED;

// What happened to one scripted leaf; it outlives the leaf so that tests can
// see the leaf being freed.
struct Probe {
  int initializes = 0;
  int updates = 0;
  int destroyed = 0;
  std::vector<Status> terminations;
  Status last = Status::INVALID;
};

// A leaf that reports the statuses of its script, one per update, repeating
// the last one; `onUpdate` runs inside its update.
template <class Base>
class ScriptedLeaf : public Base {
 public:
  ScriptedLeaf(std::vector<Status> script, Probe& probe) : _script(std::move(script)), _probe(probe) {}
  ~ScriptedLeaf() override { ++_probe.destroyed; }

  std::function<void()> onUpdate;

  void OnInitialize() override { ++_probe.initializes; }
  Status Update() override {
    if (onUpdate) onUpdate();
    const size_t at = std::min(static_cast<size_t>(_probe.updates), _script.size() - 1);
    ++_probe.updates;
    return _script.empty() ? Status::INVALID : _script[at];
  }
  void OnTerminate(Status status) override {
    Base::OnTerminate(status);
    _probe.terminations.push_back(status);
  }

 private:
  std::vector<Status> _script;
  Probe& _probe;
};

using ScriptedAction = ScriptedLeaf<vorn::Action>;
using ScriptedCondition = ScriptedLeaf<vorn::Condition>;

// Makes scripted leaves and keeps their probes, numbered in order of making.
class Leaves {
 public:
  std::unique_ptr<ScriptedAction> Action(std::vector<Status> script) {
    return std::make_unique<ScriptedAction>(std::move(script), _probes.emplace_back());
  }
  std::unique_ptr<ScriptedCondition> Condition(std::vector<Status> script) {
    return std::make_unique<ScriptedCondition>(std::move(script), _probes.emplace_back());
  }
  const Probe& operator[](size_t i) const { return _probes.at(i); }
  size_t size() const { return _probes.size(); }

 private:
  std::deque<Probe> _probes;  // stable addresses
};

// Captures every log line with all framework log switches on, restoring them after.
class LogCapture {
 public:
  struct Line {
    engine::LogSeverity severity;
    std::string text;
    double time;
  };

  explicit LogCapture(std::function<double()> clock = [] { return 0.0; })
      : _saved{vorn::Log::IsOpen,  vorn::Log::IsInfo,   vorn::Log::IsDebug,   vorn::Log::IsWarning,
               vorn::Log::IsError, vorn::Log::IsExcept, vorn::Log::IsCritical} {
    SetAll(true);
    _sink = engine::AddLogSink([this, clock](engine::LogSeverity severity, std::string_view line) {
      lines.push_back({severity, std::string(line), clock()});
    });
  }
  ~LogCapture() {
    engine::RemoveLogSink(_sink);
    vorn::Log::IsOpen = _saved[0];
    vorn::Log::IsInfo = _saved[1];
    vorn::Log::IsDebug = _saved[2];
    vorn::Log::IsWarning = _saved[3];
    vorn::Log::IsError = _saved[4];
    vorn::Log::IsExcept = _saved[5];
    vorn::Log::IsCritical = _saved[6];
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int Count(const std::string& fragment) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
      return l.text.find(fragment) != std::string::npos;
    }));
  }
  // The first line holding `fragment` at or after `from`; lines.size() when there is none.
  size_t Find(const std::string& fragment, size_t from = 0) const {
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].text.find(fragment) != std::string::npos) return i;
    }
    return lines.size();
  }

  std::vector<Line> lines;

 private:
  static void SetAll(bool on) {
    vorn::Log::IsOpen = vorn::Log::IsInfo = vorn::Log::IsDebug = vorn::Log::IsWarning = on;
    vorn::Log::IsError = vorn::Log::IsExcept = vorn::Log::IsCritical = on;
  }

  bool _saved[7];
  int _sink = 0;
};

}  // namespace ai_test

#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace sinkhole {

class GKPlayer;

// A signboard after a track segment: counts the blocks swallowed in the
// segment, and judges the segment when the hole reaches it.
class Paizi final : public engine::Component {
 public:
  // How far ahead of the hole a board counts its blocks aloud.
  static constexpr float kCountingDistance = 100;

  int MaxScore = 10;  // blocks needed to pass
  int SumScore = 0;   // scoring blocks of the segment
  bool IsResult = false;
  engine::Ref<GKPlayer> GkPlayer;
  engine::Ref<engine::SceneObject> TrHeiban, TrDimian, FinishLab, TongguanLab;

  void OnCreate() override;
  void Update() override;
  void TongguanTips();
  void Anim();
  void ContinueGame();
  void Fuhuo();

  // The rating texts (Chinese, English, English) for a segment's ratio.
  static const std::array<std::string, 3>& RatingFor(float ratio);

  // Reports each judgement (for the headless runner's report).
  struct Judgement {
    int index;  // 1-based signboard number
    int score;
    int sum;
    int needed;
    float ratio;
    std::string rating;
    bool passed;
  };
  static inline std::function<void(const Judgement&)> OnJudged;

 private:
  float Ratio() const;
  int Index() const;
};

// The finish line behind the last signboard.
class EndPoint final : public engine::Component {
 public:
  bool IsResult = false;
  void Update() override;
  void EndGame();
};

}  // namespace sinkhole

#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"

namespace sinkhole {

// Picks the player's language among three texts (Chinese, English,
// Japanese) by the system language: the Chinese family first, then
// Japanese, English for everything else. Read anew each time.
class MulLanguage : public engine::Component {
 public:
  static bool IsChinese();
  static bool IsJapan();
  static const std::string& GetStr(const std::array<std::string, 3>& arr);

  // Per-label translations, set in templates; the label on this object shows
  // the one for the player's language when the component starts.
  std::string ChText, EnText, JapanText;
  void OnStart() override;
};

}  // namespace sinkhole

#pragma once

#include "framework/ui/ui_panel.h"

namespace sinkhole {

// The splash screen shown over everything at start-up.
class UiSplashPanel : public vorn::UiPanel {};

}  // namespace sinkhole

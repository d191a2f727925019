/*
 * Gives UI tests a clean start by registering the component types and resetting static UI state,
 * which would otherwise carry over between tests in one process. The asset root is static too, so
 * it is swapped on the way in and put back on the way out. SetUp leaves the manager's sizes at
 * zero, so a test that needs the manager sized calls MakeUi itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/resource_store.h"
#include "engine/input/input.h"
#include "engine/ui/ui_components.h"
#include "framework/ui/input_widgets.h"
#include "framework/ui/ui_framework_components.h"
#include "framework/ui/ui_manager.h"
#include "support/world_fixture.h"

namespace framework_ui_tests {

// A fresh world with a 720 × 1280 screen and the templates of this folder.
class FrameworkUiTest : public testing_support::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterEngineComponents();
    engine::RegisterUiComponents();
    vorn::RegisterUiFrameworkComponents();
    world->screen() = engine::Screen{720, 1280};
    vorn::UiManager::_size = {0, 0};
    vorn::UiManager::FixedSize = {0, 0};
    vorn::UiPanel::GArgs.clear();
    vorn::STabButtonGroup::Clear();
    // Read before SetRoot replaces it, or TearDown would have no earlier root to restore.
    previousRoot_ = engine::ResourceStore::Root();
    engine::ResourceStore::SetRoot((std::filesystem::path(SINKHOLE_TESTS_DIR) / "framework" / "ui" / "assets").string());
  }
  void TearDown() override {
    WorldTest::TearDown();
    vorn::STabButtonGroup::Clear();
    engine::ResourceStore::SetRoot(previousRoot_);
  }

  // The game's UI: the manager at the design size 720 × 1280.
  static vorn::UiManager* MakeUi() {
    vorn::UiManager* m = vorn::UiManager::Instance();
    vorn::UiManager::SetSize({720, 1280});
    return m;
  }

 private:
  std::string previousRoot_;
};

}  // namespace framework_ui_tests

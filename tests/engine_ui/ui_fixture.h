/*
 * Sets up a small UI scene before each test and offers helpers to fill it and to queue pointer
 * input. The helpers build on each other: a button is added to an image's object, and an image to
 * a rectangle's. Input positions are screen pixels, so points relative to the canvas centre go
 * through Px first, which holds for this screen size and a scale of 1.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_components.h"
#include "support/world_fixture.h"

namespace ui_testing {

using engine::SceneObject;
using engine::Vec2;

// A world with a 720 × 1280 screen, an overlay canvas (scale 1, so canvas
// point = pixel) and an event system.
class UiTest : public testing_support::WorldTest {
 public:
  // The base class runs first because the lines below already use world.
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterEngineComponents();
    engine::RegisterUiComponents();
    world->screen() = engine::Screen{720, 1280};
    canvasObject = SceneObject::Create("Canvas");
    canvasObject->SetLayer(engine::kUiLayer);
    canvas = canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    SceneObject* es = SceneObject::Create("EventSystem");
    events = es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::PointerInputModule>();
  }

  // A rectangle centred on the parent's middle, `centre` canvas units off it.
  static SceneObject* Rect(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* r = o->AddComponent<engine::RectTransform>();
    // The anchors keep their defaults, which coincide at the parent's centre. That is why the
    // anchored position is the offset from the middle and the size delta is the size itself.
    r->SetAnchoredPosition(centre);
    r->SetSizeDelta(size);
    return o;
  }
  static engine::Image* ImageAt(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    return Rect(parent, name, centre, size)->AddComponent<engine::Image>();
  }
  static engine::Button* ButtonAt(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    engine::Image* img = ImageAt(parent, name, centre, size);
    return img->object().AddComponent<engine::Button>();
  }

  // Pixel of a canvas-centre-relative point on the scale-1 canvas.
  static Vec2 Px(Vec2 centreRelative) { return centreRelative + Vec2(360, 640); }

  // Px({50, 40}) gives (410, 680), the form of position these three expect.
  void Press(Vec2 px) { world->input().Queue(engine::PointerEvent{engine::PointerEvent::Press, px}); }
  void Move(Vec2 px) { world->input().Queue(engine::PointerEvent{engine::PointerEvent::Move, px}); }
  void Release(Vec2 px) { world->input().Queue(engine::PointerEvent{engine::PointerEvent::Release, px}); }

  // Filled in by SetUp, so they are null in a constructor. The fixture does not delete them
  // itself.
  SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;
};

}  // namespace ui_testing

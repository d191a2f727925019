/*
 * Ties type names to the UI components and, where a component has settings, to a function that
 * fills them from a FieldReader. RegisterUiComponents is the way in and runs three groups: layout
 * with canvas and events, graphics, and widgets. Values kept behind setters are copied to a local
 * that starts at the current value, read, and handed back to the setter. The order of reads
 * matters where a setter depends on other fields, as with a slider's value and its limits.
 */
#include "engine/ui/ui_components.h"

#include "engine/assets/component_registry.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The index is cast straight to the enum, so the names must be listed in the order of its
// enumerators, starting from zero: "SpriteSwap" at index 2 is Transition::SpriteSwap. Adding or
// moving an enumerator means changing the list that goes with it.
template <class E>
void ReadEnum(FieldReader& f, std::string_view key, const std::vector<std::string_view>& names, E& out) {
  int v = static_cast<int>(out);
  f.ReadChoice(key, names, v);
  out = static_cast<E>(v);
}

// Shared by Slider and Scrollbar, and bound to the order of SliderDirection.
const std::vector<std::string_view> kDirections = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                   "TopToBottom"};

// The fields that Image, RawImage and Text have in common; their loaders call this before reading
// their own.
void LoadGraphic(Graphic& g, FieldReader& f) {
  f.Read("color", g.color);
  f.Read("raycastTarget", g.raycastTarget);
  f.Read("material", g.material);
}

// The common part of the loaders for Button, Toggle, Slider, Scrollbar and InputField. A field
// added to Selectable and read here becomes available to all five.
void LoadSelectable(Selectable& s, FieldReader& f) {
  bool interactable = s.interactable();
  f.Read("interactable", interactable);
  // Runs before the target graphic and the colours are read, so it doesn't show those; a later
  // UpdateState does, such as the one in OnEnable.
  s.SetInteractable(interactable);
  ReadEnum(f, "transition", {"None", "ColorTint", "SpriteSwap"}, s.transition);
  f.ReadComponent("targetGraphic", s.targetGraphic);
  f.Read("normalColor", s.colors.normalColor);
  f.Read("highlightedColor", s.colors.highlightedColor);
  f.Read("pressedColor", s.colors.pressedColor);
  f.Read("selectedColor", s.colors.selectedColor);
  f.Read("disabledColor", s.colors.disabledColor);
  f.Read("colorMultiplier", s.colors.colorMultiplier);
  f.Read("highlightedSprite", s.spriteState.highlightedSprite);
  f.Read("pressedSprite", s.spriteState.pressedSprite);
  f.Read("selectedSprite", s.spriteState.selectedSprite);
  f.Read("disabledSprite", s.spriteState.disabledSprite);
}

void RegisterLayout() {
  ComponentRegistry::Register<RectTransform>("RectTransform", [](RectTransform& r, FieldReader& f) {
    Vec2 amin = r.anchorMin(), amax = r.anchorMax(), pivot = r.pivot(), size = r.sizeDelta();
    // The position starts from the object's own transform, while the other four values start from
    // the RectTransform.
    Vec2 pos(f.object().transform().localPosition());
    f.Read("anchorMin", amin);
    f.Read("anchorMax", amax);
    f.Read("pivot", pivot);
    f.Read("anchoredPosition", pos);
    f.Read("sizeDelta", size);
    // The five values are applied in one call, so the layout is never worked out from a mix of old
    // and new ones.
    r.SetLayout(amin, amax, pivot, pos, size);
  });
  ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
    ReadEnum(f, "renderMode", {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"}, c.renderMode);
    f.Read("sortingOrder", c.sortingOrder);
    f.Read("planeDistance", c.planeDistance);
    // Links to other components go through ReadComponent, which takes the reference to fill; plain
    // values use Read.
    f.ReadComponent("worldCamera", c.worldCamera);
  });
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, FieldReader& f) {
    ReadEnum(f, "uiScaleMode", {"ConstantPixelSize", "ScaleWithScreenSize"}, s.uiScaleMode);
    f.Read("scaleFactor", s.scaleFactor);
    f.Read("referenceResolution", s.referenceResolution);
    ReadEnum(f, "screenMatchMode", {"MatchWidthOrHeight", "Expand", "Shrink"}, s.screenMatchMode);
    f.Read("matchWidthOrHeight", s.matchWidthOrHeight);
  });
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& g, FieldReader& f) {
    f.Read("cellSize", g.cellSize);
    f.Read("spacing", g.spacing);
    ReadEnum(f, "constraint", {"Flexible", "FixedColumnCount", "FixedRowCount"}, g.constraint);
    f.Read("constraintCount", g.constraintCount);
  });
  // Registered by name alone: no fields are read for this type, nor for RectMask2D,
  // PointerInputModule and EventTrigger.
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  ComponentRegistry::Register<EventSystem>("EventSystem", [](EventSystem& e, FieldReader& f) {
    f.Read("pixelDragThreshold", e.pixelDragThreshold);
  });
  ComponentRegistry::Register<PointerInputModule>("PointerInputModule");
  ComponentRegistry::Register<EventTrigger>("EventTrigger");
}

void RegisterGraphics() {
  ComponentRegistry::Register<Image>("Image", [](Image& i, FieldReader& f) {
    LoadGraphic(i, f);
    f.Read("sprite", i.sprite);
    // The key is imageType although the member is called type. The choice also matters to a Slider
    // using this image as its fill: with Filled it sets the fill amount, with Simple it stretches
    // the anchors.
    ReadEnum(f, "imageType", {"Simple", "Filled"}, i.type);
    ReadEnum(f, "fillMethod", {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}, i.fillMethod);
    f.Read("fillOrigin", i.fillOrigin);
    float amount = i.fillAmount();
    f.Read("fillAmount", amount);
    // A slider that has this image as its fill replaces the amount whenever it updates its
    // visuals.
    i.SetFillAmount(amount);
    f.Read("fillClockwise", i.fillClockwise);
  });
  ComponentRegistry::Register<RawImage>("RawImage", [](RawImage& i, FieldReader& f) {
    LoadGraphic(i, f);
    f.Read("texture", i.texture);
    f.Read("uvRect", i.uvRect);
  });
  ComponentRegistry::Register<Text>("Text", [](Text& t, FieldReader& f) {
    LoadGraphic(t, f);
    f.Read("text", t.text);
    f.Read("font", t.font);
    f.Read("fontSize", t.fontSize);
    ReadEnum(f, "fontStyle", {"Normal", "Bold", "Italic", "BoldItalic"}, t.fontStyle);
    // Listed row by row, three to a row, to match TextAnchor: "MiddleCenter" is index 4.
    ReadEnum(f, "alignment",
             {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight"},
             t.alignment);
    f.Read("richText", t.richText);
    f.Read("lineSpacing", t.lineSpacing);
  });
}

void RegisterWidgets() {
  ComponentRegistry::Register<Button>("Button", [](Button& b, FieldReader& f) { LoadSelectable(b, f); });
  ComponentRegistry::Register<Toggle>("Toggle", [](Toggle& t, FieldReader& f) {
    LoadSelectable(t, f);
    bool on = t.isOn();
    f.Read("isOn", on);
    // Done before graphic and group are read, so on a new toggle Set finds neither a check mark to
    // show nor a group to ask. Toggle::OnCreate deals with both, starting from the isOn_ stored
    // here. Loading calls no listeners.
    t.SetIsOnWithoutNotify(on);
    f.ReadComponent("graphic", t.graphic);
    f.ReadComponent("group", t.group);
  });
  ComponentRegistry::Register<ToggleGroup>(
      "ToggleGroup", [](ToggleGroup& g, FieldReader& f) { f.Read("allowSwitchOff", g.allowSwitchOff); });
  ComponentRegistry::Register<Slider>("Slider", [](Slider& s, FieldReader& f) {
    LoadSelectable(s, f);
    f.ReadComponent("fillRect", s.fillRect);
    f.ReadComponent("handleRect", s.handleRect);
    ReadEnum(f, "direction", kDirections, s.direction);
    f.Read("minValue", s.minValue);
    f.Read("maxValue", s.maxValue);
    f.Read("wholeNumbers", s.wholeNumbers);
    // value() clamps to the limits just read, so a slider still at 0 whose minimum is 5 starts
    // from 5.
    float value = s.value();
    f.Read("value", value);
    // Must come after the limits and wholeNumbers, because Set clamps and rounds with them: 50 in
    // a range of 0 to 100 would be cut to 1 while maxValue still had its default.
    s.SetValueWithoutNotify(value);
  });
  ComponentRegistry::Register<Scrollbar>("Scrollbar", [](Scrollbar& s, FieldReader& f) {
    LoadSelectable(s, f);
    f.ReadComponent("handleRect", s.handleRect);
    ReadEnum(f, "direction", kDirections, s.direction);
    f.Read("numberOfSteps", s.numberOfSteps);
    float value = s.value(), size = s.size();
    f.Read("value", value);
    f.Read("size", size);
    s.SetSize(size);
    // Needs numberOfSteps to be in place, because Set snaps to the steps: with 3 of them, 0.3 is
    // stored as 0.5. The order of size and value doesn't matter, as each setter redraws the handle
    // from both.
    s.SetValueWithoutNotify(value);
  });
  // Not a Selectable, so the common widget fields don't apply. These are all public members
  // written directly; the scroll position isn't one of the fields.
  ComponentRegistry::Register<ScrollRect>("ScrollRect", [](ScrollRect& s, FieldReader& f) {
    f.ReadComponent("content", s.content);
    f.ReadComponent("viewport", s.viewport);
    f.Read("horizontal", s.horizontal);
    f.Read("vertical", s.vertical);
    ReadEnum(f, "movementType", {"Unrestricted", "Clamped"}, s.movementType);
    f.Read("inertia", s.inertia);
    f.Read("decelerationRate", s.decelerationRate);
    f.ReadComponent("horizontalScrollbar", s.horizontalScrollbar);
    f.ReadComponent("verticalScrollbar", s.verticalScrollbar);
  });
  ComponentRegistry::Register<InputField>("InputField", [](InputField& i, FieldReader& f) {
    LoadSelectable(i, f);
    ReadEnum(f, "contentType",
             {"Standard", "Password", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Pin"},
             i.contentType);
    f.Read("characterLimit", i.characterLimit);
    f.Read("readOnly", i.readOnly);
    std::string text = i.text();
    f.Read("text", text);
    // Comes after the content type and the character limit, so both are already set when the text
    // arrives, and like the other widgets' values it is set without notifying.
    i.SetTextWithoutNotify(text);
    f.ReadComponent("textComponent", i.textComponent);
    f.ReadComponent("placeholder", i.placeholder);
  });
}

}  // namespace

// The helpers above are local to this source, so a new UI component needs a Register call in one
// of the three groups to be reached from here.
void RegisterUiComponents() {
  RegisterLayout();
  RegisterGraphics();
  RegisterWidgets();
}

}  // namespace engine

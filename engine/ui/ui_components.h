#pragma once

namespace engine {

// Registers the UI component types with the template registry, so that
// templates under assets/ hold UI trees. Call once at start-up (and in tests
// before instantiating templates), after RegisterEngineComponents().
//
// Template fields (all optional; references name an object of the same
// template by its path from the template's root, "." for the root itself):
//
// RectTransform    anchorMin [x, y], anchorMax [x, y], pivot [x, y],
//                  anchoredPosition [x, y] (default: the object's "position"
//                  x, y; its z stays the depth), sizeDelta [w, h]
// Canvas           renderMode "ScreenSpaceOverlay" | "ScreenSpaceCamera" |
//                  "WorldSpace", sortingOrder int, planeDistance float,
//                  worldCamera (object with a Camera)
// CanvasScaler     uiScaleMode "ConstantPixelSize" | "ScaleWithScreenSize",
//                  scaleFactor, referenceResolution [w, h], screenMatchMode
//                  "MatchWidthOrHeight" | "Expand" | "Shrink",
//                  matchWidthOrHeight (0 width … 1 height)
// GraphicRaycaster, RectMask2D, PointerInputModule, EventTrigger: no fields
// EventSystem      pixelDragThreshold
// GridLayoutGroup  cellSize [w, h], spacing [x, y], constraint "Flexible" |
//                  "FixedColumnCount" | "FixedRowCount", constraintCount int
// Image            color, raycastTarget, material, sprite (texture path),
//                  imageType "Simple" | "Filled", fillMethod "Horizontal" |
//                  "Vertical" | "Radial90" | "Radial180" | "Radial360",
//                  fillOrigin int, fillAmount 0…1, fillClockwise
// RawImage         color, raycastTarget, material, texture, uvRect [x, y, w, h]
// Text             color, raycastTarget, material, text, font, fontSize int,
//                  fontStyle "Normal" | "Bold" | "Italic" | "BoldItalic",
//                  alignment "UpperLeft" | "UpperCenter" | "UpperRight" |
//                  "MiddleLeft" | "MiddleCenter" | "MiddleRight" | "LowerLeft" |
//                  "LowerCenter" | "LowerRight", richText, lineSpacing
// Button and every selectable below:
//                  interactable, transition "None" | "ColorTint" | "SpriteSwap",
//                  targetGraphic (object with a graphic), normalColor,
//                  highlightedColor, pressedColor, selectedColor,
//                  disabledColor, colorMultiplier, highlightedSprite,
//                  pressedSprite, selectedSprite, disabledSprite
// Toggle           + isOn, graphic (object with a graphic), group (object
//                  with a ToggleGroup)
// ToggleGroup      allowSwitchOff
// Slider           + fillRect, handleRect (objects), direction "LeftToRight" |
//                  "RightToLeft" | "BottomToTop" | "TopToBottom", minValue,
//                  maxValue, wholeNumbers, value
// Scrollbar        + handleRect, direction, value 0…1, size 0…1, numberOfSteps
// ScrollRect       content, viewport (objects), horizontal, vertical,
//                  movementType "Unrestricted" | "Clamped", inertia,
//                  decelerationRate, horizontalScrollbar, verticalScrollbar
// InputField       + text, textComponent (object with a Text), placeholder
//                  (object with a graphic), contentType "Standard" |
//                  "Password" | "IntegerNumber" | "DecimalNumber" |
//                  "Alphanumeric" | "Pin", characterLimit, readOnly
//
// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0…1.
void RegisterUiComponents();

}  // namespace engine

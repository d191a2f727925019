#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace sinkhole {

// Reads and writes the widgets the game's world objects carry (the labels of
// a signboard, the ring of a skin) without each caller knowing the widget types.
bool HasLabel(const engine::SceneObject& o);
std::string GetLabelText(const engine::SceneObject& o);
void SetLabelText(engine::SceneObject& o, const std::string& text);
// The first text label on the object or below it.
engine::SceneObject* FindLabelBelow(engine::SceneObject& o);

engine::Component* FindImage(engine::SceneObject& o);
void SetImageFill(engine::SceneObject& o, float amount);
void SetImageColor(engine::SceneObject& o, const engine::Color& c);

}  // namespace sinkhole

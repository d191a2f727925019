#pragma once

#include <string_view>

#include "engine/assets/asset.h"
#include "engine/core/scene_object.h"

namespace engine {

// Builds a deep copy of a template as a child of `parent` (a root of the
// current scene when null), keeping the template's local placement. Every
// component's fields are loaded and every reference resolved before any
// creation hook runs; then the hooks run, depth first.
//
// A template format fault (unknown component type, bad field, broken
// reference, missing nested template) throws TemplateError naming the
// template, the object and the field; nothing of the copy is left behind.
//
// Template JSON:
//   { "name": "Hole", "active": true, "tag": "Untagged", "layer": 0,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": s or [x, y, z],
//     "components": [ { "type": "BoxCollider", "size": [1, 1, 1], ... } ],
//     "children": [ { ... }, { "template": "Prefabs/Other", "name": ..., "position": ... } ] }
SceneObject* Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
// Looks the template up by resource path; nothing if there is no such template.
SceneObject* Instantiate(std::string_view path, SceneObject* parent = nullptr);

// Installs the scene builder that fills a loaded scene from "Scenes/<name>":
// a template whose "objects" array lists the scene's root objects.
void UseAssetScenes(class World& world);

}  // namespace engine

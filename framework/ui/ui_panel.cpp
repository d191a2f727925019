/*
 * Builds and tears down the tree of screens, each panel making, caching and removing its own
 * children by name. NewChildPanel first asks the cache, then makes the object with
 * CreatePanelObjByResPath and enters the panel with Register. Arguments travel through the static
 * GArgs, which must be filled before the new panel's OnCreate copies it. Closing runs the other
 * way: a panel asks the ParentPanel it found in OnCreate to drop it, since the parent holds the
 * cache entry.
 */
#include "framework/ui/ui_panel.h"

#include "engine/ui/rect_transform.h"
#include "framework/core/event.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/resources/sresources.h"
#include "framework/ui/ui_manager.h"

namespace vorn {

using engine::SceneObject;

void UiPanel::OnCreate() {
  UiComponent::OnCreate();
  // Kept as a copy because the next NewChildPanel call, on whichever panel, overwrites GArgs.
  args_ = GArgs;
  PanelHelper.clear();
  SceneObject* parent = object().parent();
  if (!parent) {
    Log::Error("UiPanel '", object().name(), "' has no parent object");
    return;
  }
  // Taken once, from the direct parent object. ShowDialog moves the object later but leaves this
  // link, so the panel that opened a dialog still uncaches it.
  ParentPanel = parent->GetComponent<UiPanel>();
  engine::RectTransform* rect = object().GetComponent<engine::RectTransform>();
  if (!rect) {
    Log::Error("UiPanel '", object().name(), "' is not a UI object");
    return;
  }
  rect->SetSize(UiManager::FixedSize);
}

void UiPanel::OnDestroy() {
  // A dialog it opened lives on the pop layer, out of its tree: it goes too.
  for (const auto& [name, ref] : PanelHelper) {
    if (UiPanel* p = ref.get(); p && !p->object().IsChildOf(&object())) p->object().Destroy();
  }
  if (SResources::Mode == LoadMode::Assetbundle && !ResPath.empty()) SResources::UnLoadAsset(ResPath);
}

// Gives the cache key: "ui/shop/ShopPanel" becomes "ShopPanel", and a path without a slash is its
// own name. Under one parent, two paths with the same last segment therefore share one cached
// panel.
std::string UiPanel::GetPanelNameByResPath(std::string_view resPath) {
  const size_t slash = resPath.rfind('/');
  return std::string(slash == std::string_view::npos ? resPath : resPath.substr(slash + 1));
}

SceneObject* UiPanel::CreatePanelObjByResPath(std::string_view resPath) {
  if (resPath.find('/') == std::string_view::npos)
    return SceneExtend::CreateLocalEmptyChild(&object(), resPath);
  tmpTemplate = SResources::Load<engine::Template>(resPath);
  if (!tmpTemplate) {
    Log::Error("no panel template '", resPath, "'");
    return nullptr;
  }
  return SceneExtend::CreateLocalChildByTemplate(&object(), tmpTemplate);
}

UiPanel* UiPanel::Cached(const std::string& name) {
  auto it = PanelHelper.find(name);
  if (it == PanelHelper.end()) return nullptr;
  if (it->second.isNull()) {
    // Destroyed behind the cache's back: make a fresh one rather than hand
    // out nothing for ever.
    PanelHelper.erase(it);
    return nullptr;
  }
  return it->second.get();
}

void UiPanel::Register(UiPanel* panel, const std::string& name, std::string_view resPath) {
  panel->ResPath = std::string(resPath);
  panel->PanelTemplate = tmpTemplate;
  PanelHelper[name] = panel;
}

UiPanel* UiPanel::NewChildPanel(std::string_view resPath, PanelArgs args) {
  GArgs = std::move(args);
  const std::string name = GetPanelNameByResPath(resPath);
  if (UiPanel* cached = Cached(name)) return cached;
  SceneObject* o = CreatePanelObjByResPath(resPath);
  if (!o) return nullptr;
  try {
    EventControl::Dispatch(this, EventKey(KEvent::AddLuaComponent), o);
  } catch (const std::exception& e) {
    Log::Error("AddLuaComponent: ", e.what());
  }
  if (engine::IsNull(o)) return nullptr;  // a listener threw it away
  UiPanel* panel = o->GetComponent<UiPanel>();
  if (!panel) panel = o->AddComponent<UiPanel>();
  Register(panel, name, resPath);
  return panel;
}

void UiPanel::Show() { object().SetActive(true); }

void UiPanel::ShowDialog() {
  if (UiPanel* pop = PanelRoot::PopPanel()) {
    SceneObject& layer = pop->object();
    if (object().parent() != &layer) {
      object().SetParent(&layer, false);
      // As when it was made: the whole screen, whatever its new parent's size.
      if (auto* rect = object().GetComponent<engine::RectTransform>()) rect->SetSize(UiManager::FixedSize);
    }
    // Runs also when the dialog is already on the layer, so that showing it again lifts it above
    // dialogs opened since.
    object().SetAsLastSibling();
  }
  Show();
}

void UiPanel::Hide() { object().SetActive(false); }

void UiPanel::Close() {
  Hide();
  const engine::Ref<UiPanel> self(this);
  // Show() does not cancel the wait; the callback instead finds the panel active and leaves it
  // alone. The reference covers a panel destroyed in the meantime.
  SceneExtend::Invoke(&object(), _delayTime, [self] {
    UiPanel* p = self.get();
    if (!p || p->destroying() || p->object().activeInHierarchy()) return;
    if (UiPanel* parent = p->ParentPanel.get()) {
      parent->RemovePanel(p->object().name());
    } else {
      Log::Error("UiPanel '", p->object().name(), "' closed without a parent panel");
    }
    p->object().Destroy();
  });
}

void UiPanel::CloseImmediate() {
  Hide();
  if (UiPanel* parent = ParentPanel.get()) {
    parent->RemovePanel(object().name());
  } else {
    Log::Error("UiPanel '", object().name(), "' closed without a parent panel");
  }
  object().Destroy();
}

// Callers pass the object's name, so it has to match the key used by Register; for an unknown name
// nothing happens.
void UiPanel::RemovePanel(const std::string& panelName) {
  auto it = PanelHelper.find(panelName);
  if (it == PanelHelper.end()) return;
  if (UiPanel* p = it->second.get()) p->object().Destroy();
  PanelHelper.erase(it);
}

UiPanel* UiPanel::GetChildPanel(const std::string& resName) {
  auto it = PanelHelper.find(resName);
  if (it == PanelHelper.end() || it->second.isNull()) return nullptr;
  return it->second.get();
}

void UiPanel::HideAllChildPanel() {
  // A screen's Hide may close itself and so change the cache under the walk.
  std::vector<engine::Ref<UiPanel>> children;
  for (const auto& [name, ref] : PanelHelper) children.push_back(ref);
  for (const auto& ref : children) {
    if (UiPanel* p = ref.get(); p && !p->destroying()) p->Hide();
  }
}

void PanelRoot::OnCreate() {
  // The base call comes first because it clears PanelHelper, which would otherwise drop the layers
  // just cached. The layer names have no slash, so each layer is an empty object rather than a
  // loaded template.
  UiPanel::OnCreate();
  win_ = NewChildPanel<vorn::WinPanel>("Win", {});
  pop_ = NewChildPanel<vorn::PopPanel>("Pop", {});
  tips_ = NewChildPanel<vorn::TipsPanel>("Tips", {});
}

// Looked up once, so the panel has to be on the object before the mediator is created.
void UiMediator::OnCreate() { panel_ = object().GetComponent<UiPanel>(); }

}  // namespace vorn

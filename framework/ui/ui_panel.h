#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "framework/core/log.h"
#include "framework/ui/ui_component.h"

namespace vorn {

// The arguments a panel is opened with.
using PanelArgs = std::vector<std::any>;

class UiMediator;

// A screen or a group of screens: a UI object under the canvas whose child
// panels are made from templates by resource path and cached by name (the
// path's last segment, which by convention is also the template's and the
// panel class's name).
class UiPanel : public UiComponent {
 public:
  std::string ResPath;
  std::shared_ptr<const engine::Template> PanelTemplate;
  std::map<std::string, engine::Ref<UiPanel>> PanelHelper;
  engine::Ref<UiPanel> ParentPanel;
  // Seconds a Close()d panel waits, hidden, before it is destroyed.
  float _delayTime = 60;
  std::shared_ptr<const engine::Template> tmpTemplate;

  // The arguments of the most recent NewChildPanel call.
  static inline PanelArgs GArgs;
  // The arguments this panel was created with.
  const PanelArgs& Args() const { return args_; }

  // The cached child panel for the path if it is a T (unchanged: shown or
  // hidden, with its old arguments), nothing if the name is cached under
  // another class; otherwise a new one from the template (or an empty
  // object for a path without "/"), in the active state its template was
  // stored in. Nothing, with an error line, when the template is missing.
  template <class T>
  T* NewChildPanel(std::string_view resPath, PanelArgs args = {}) {
    GArgs = std::move(args);
    const std::string name = GetPanelNameByResPath(resPath);
    if (UiPanel* cached = Cached(name)) return dynamic_cast<T*>(cached);
    engine::SceneObject* o = CreatePanelObjByResPath(resPath);
    if (!o) return nullptr;
    T* panel = o->AddComponent<T>();
    Register(panel, name, resPath);
    return panel;
  }
  // The untyped form: publishes "AddLuaComponent" with the new object, then
  // takes the UiPanel already on it or adds a plain one.
  UiPanel* NewChildPanel(std::string_view resPath, PanelArgs args = {});

  engine::SceneObject* CreatePanelObjByResPath(std::string_view resPath);
  static std::string GetPanelNameByResPath(std::string_view resPath);

  virtual void Show();
  // Show() as a dialog: drawn over everything on the screen, the pop-ups of
  // the pop layer (the promotion's banner) included, so that its backdrop
  // dims all behind it and takes every tap meant for it. Its object moves to
  // the top of the pop layer; it stays the child panel of the panel that
  // opened it (cached there, closed through it, destroyed with it).
  void ShowDialog();
  virtual void Hide();
  // Hides now; destroys and uncaches after _delayTime unless shown again.
  virtual void Close();
  // Hides, uncaches and destroys at once.
  virtual void CloseImmediate();
  void RemovePanel(const std::string& panelName);

  virtual UiPanel* GetChildPanel(const std::string& resName);
  // The cached child named like T's class; nothing (with an error line) if
  // that child is of another class.
  template <class T>
  T* GetChildPanel() {
    UiPanel* p = GetChildPanel(engine::TypeNameOf<T>());
    if (!p) return nullptr;
    T* typed = dynamic_cast<T*>(p);
    if (!typed) Log::Error("GetChildPanel: '", engine::TypeNameOf<T>(), "' is a ", p->typeName());
    return typed;
  }
  template <class T>
  T* GetMediator() {
    return object().GetComponent<T>();
  }
  template <class T>
  T* AddMediator() {
    return object().AddComponent<T>();
  }
  virtual void HideAllChildPanel();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  UiPanel* Cached(const std::string& name);
  void Register(UiPanel* panel, const std::string& name, std::string_view resPath);

  PanelArgs args_;
};

// The layers of the panel root: panels on PopPanel draw over WinPanel, and
// TipsPanel over both.
class WinPanel final : public UiPanel {};
class PopPanel final : public UiPanel {};
class TipsPanel final : public UiPanel {};

// The panel on the UI canvas; it holds the three layers "Win", "Pop", "Tips".
class PanelRoot final : public UiPanel {
 public:
  static UiPanel* WinPanel() { return win_.get(); }
  static UiPanel* PopPanel() { return pop_.get(); }
  static UiPanel* TipsPanel() { return tips_.get(); }

  void OnCreate() override;

 private:
  static inline engine::Ref<UiPanel> win_;
  static inline engine::Ref<UiPanel> pop_;
  static inline engine::Ref<UiPanel> tips_;
};

// Logic that lives beside a panel, in a component of its own.
class UiMediator : public engine::Component {
 public:
  UiPanel* Panel() const { return panel_.get(); }
  void OnCreate() override;

 private:
  engine::Ref<UiPanel> panel_;
};

}  // namespace vorn

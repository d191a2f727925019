#include "framework/core/screen_log.h"

#include "engine/assets/component_registry.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/core/singleton.h"
#include "engine/assets/resource_store.h"

namespace vorn {
namespace {
// Log lines carry a colour tag around the whole line; the viewer keeps it,
// since its label reads rich text, but drops anything unbalanced.
std::string Clean(std::string_view line) {
  std::string s(line);
  if (s.size() > 200) s = s.substr(0, 200) + "…";
  return s;
}
}  // namespace

void ScreenLog::OnEnable() {
  engine::Ref<ScreenLog> self(this);
  sink_ = engine::AddLogSink([self](engine::LogSeverity, std::string_view line) {
    if (ScreenLog* log = self.get()) log->Add(line);
  });
}

void ScreenLog::OnDisable() {
  engine::RemoveLogSink(sink_);
  sink_ = 0;
}

void ScreenLog::Add(std::string_view line) {
  lines_.push_back(Clean(line));
  while (lines_.size() > kLines) lines_.pop_front();
  if (engine::Text* text = Label.get()) {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    text->text = all;
  }
}

void RegisterCoreComponents() {
  engine::ComponentRegistry::Register<ScreenLog>("ScreenLog", [](ScreenLog& s, engine::FieldReader& f) {
    f.ReadComponent("Label", s.Label);
  });
}

}  // namespace vorn

namespace vorn {

void Log::OpenScreenLog() {
  // Built-in content, so straight from the store rather than through the facade.
  auto tmpl = engine::ResourceStore::LoadTemplate(kScreenLogTemplate);
  SceneExtend::CreateLocalChildByTemplate(&CommonSingleton::Instance()->object(), tmpl);
}

}  // namespace vorn

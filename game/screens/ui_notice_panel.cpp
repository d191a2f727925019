#include "game/screens/ui_notice_panel.h"

#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "game/widgets/screen_util.h"
#include "presentation/language/mul_language.h"

namespace sinkhole {
namespace {
// On the tips layer, over every screen and pop-up, the quit prompt included.
UiNoticePanel* Box() {
  vorn::UiPanel* tips = vorn::PanelRoot::TipsPanel();
  return tips ? tips->NewChildPanel<UiNoticePanel>(UiNoticePanel::kPath) : nullptr;
}

bool Up(const UiNoticePanel* box) { return box && box->object().activeSelf(); }
}  // namespace

void UiNoticePanel::Tell(const engine::Notice& notice) {
  waiting_.push_back(notice);
  ShowWaiting();
}

void UiNoticePanel::ShowWaiting() {
  UiNoticePanel* box = Box();
  if (!box || Up(box) || waiting_.empty()) return;
  box->Present(waiting_.front());
  waiting_.pop_front();
}

void UiNoticePanel::OnCreate() {
  UiPromptPanel::OnCreate();
  Lab_Words = ChildText(object(), "Lab_Words");
  Lab_Detail = ChildText(object(), "Lab_Detail");
  // The particulars are the system's words and the player's file names: no markup.
  if (engine::Text* detail = Lab_Detail.get()) detail->richText = false;
}

void UiNoticePanel::Present(const engine::Notice& notice) {
  SetText(Lab_Words.get(), MulLanguage::GetStr(notice.words));
  std::string detail = notice.detail;
  if (detail.size() > kShownDetail) {
    size_t cut = kShownDetail;
    while (cut > 0 && (static_cast<unsigned char>(detail[cut]) & 0xC0) == 0x80)
      --cut;  // not inside a character
    detail.resize(cut);
    detail += "\xE2\x80\xA6";  // …
  }
  SetText(Lab_Detail.get(), detail);
  vorn::SceneExtend::SetOverIndex(&object());
  Show();
}

void UiNoticePanel::BtnClick(engine::SceneObject* btn) {
  if (!btn || btn->name() != "Btn_Ok") return;
  PlayClickSound();
  Hide();
  ShowWaiting();
}

}  // namespace sinkhole

/*
 * Shows one promoted picture and turns a button press into a store visit: Set keeps the package id
 * and shows the panel, and BtnClick later reads that id, closes the panel and hands the visit to
 * VornAdManager.
 */
#include "services/promotion/ui_insert_panel.h"

#include "engine/core/scene_object.h"
#include "framework/core/scene_extend.h"
#include "services/promotion/show_picture.h"
#include "services/promotion/vorn_ad_manager.h"

namespace sinkhole {

void UiInsertPanel::OnCreate() {
  UiPanel::OnCreate();
  if (engine::SceneObject* o = vorn::SceneExtend::FindChildByName(&object(), "Img_Texture")) {
    Img_Texture = o->GetComponent<engine::RawImage>();
  }
}

void UiInsertPanel::Set(std::shared_ptr<const engine::Bitmap> image, const std::string& pkg) {
  ShowPicture(Img_Texture.get(), std::move(image));
  _appPkg = pkg;
  Show();
}

void UiInsertPanel::BtnClick(engine::SceneObject* btn) {
  if (!btn) return;
  if (btn->name() == "Btn_Close") {
    CloseImmediate();
  } else if (btn->name() == "Btn_Url") {
    // The id is copied first so that the store call after CloseImmediate needs nothing from the
    // closed panel.
    const std::string pkg = _appPkg;
    CloseImmediate();
    VornAdManager::Instance()->RateToOther(pkg, VornAdManager::kStorePackage);
  }
}

void UiInsertPanel::OnRateToApp() {
  VornAdManager::Instance()->RateToOther(VornAdManager::kAppId, VornAdManager::kStorePackage);
}

}  // namespace sinkhole

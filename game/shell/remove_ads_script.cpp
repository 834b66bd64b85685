#include "game/shell/remove_ads_script.h"

#include "mediation/common/stored_keys.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/world.h"

void RemoveAdsScript::RemoveAdsPurchased() {
  GetWorld().Prefs().SetInt(mediation_keys::kRemoveAds, 1);
  // A screen built without the mediation root has no banner to take away.
  if (CustomAdsScript* facade = CustomAdsScript::Instance.Get())
    facade->ShowBanner(BannerType::NONE, BannerPosition::BottomCenter, true);
}

void RemoveAdsScript::CloseButton() {
  if (engine::GameObject* dialogue = RemoveAdsDialogue.Get()) dialogue->SetActive(false);
}

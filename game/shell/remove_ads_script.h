#pragma once

#include "platform/engine/scene_object.h"

// The remove-ads dialogue: its confirm control removes the adverts for good
// (the stored "RemoveAds", which the ads manager reads) and takes the
// banners away at once; the dialogue stays up until its close control.
// Rewarded videos stay available: the player asks for those.
class RemoveAdsScript : public engine::Component {
 public:
  // ---- scene data
  engine::Ref<engine::GameObject> RemoveAdsDialogue;

  // ---- the dialogue's controls
  void RemoveAdsPurchased();
  void CloseButton();
};

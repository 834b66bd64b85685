#pragma once

#include <string>

#include "platform/engine/scene_object.h"

// The app's rate-us, more-games and privacy-policy links, opened in the
// phone's browser or store. The addresses are settings of the scene.
class GameLinks : public engine::Component {
 public:
  void Awake() override;

  // The first one made; a later one never replaces it.
  static engine::Ref<GameLinks> Instance;

  void OpenLink_RateUs();
  void OpenLink_MoreGames();
  void OpenLink_PrivacyPolicy();

  std::string RateUs;
  std::string MoreGames;
  std::string PrivacyPolicy;

 private:
  void Open(const std::string& link);
};

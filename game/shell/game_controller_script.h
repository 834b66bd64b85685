#pragma once

#include "platform/engine/scene_object.h"

class WeaponSelectionScript;

// The home scene's switch between its home screen and its gameplay screen.
// When "Home" was reloaded by a hand-over to gameplay ("isGameplay" 1) it
// reopens the gameplay screen with the handed-over weapon and the skin
// dialogue behind it; otherwise it starts the visit with no skin chosen.
class GameControllerScript : public engine::Component {
 public:
  void Start() override;

  // ---- scene data
  engine::Ref<engine::GameObject> homeScreen;
  engine::Ref<engine::GameObject> gameplayScreen;
  engine::Ref<WeaponSelectionScript> weaponScript;

  // The gameplay screen up, with the torch question while it is unanswered.
  void HomeToGameplay();
  void GameplaytoHome();
};

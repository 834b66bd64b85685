#pragma once

#include "platform/engine/scene_object.h"

// Watches for the internet going away once the services have started, and
// asks the player to reconnect with the system's no-internet dialog; its OK
// opens the Wi-Fi settings. It asks again, at most every TimeCheckAterTime
// seconds of game time, while the network stays away.
class InternetChecker : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

  // One check: the dialog, unless the device has a network or the dialog is
  // already up.
  void InternetConnectivity();
  void OnInternetOkButtonClicked();

  // A scene value; 5 s is what scenes without one get.
  float TimeCheckAterTime = 5;
  float LastCheckedTime = 0;  // game seconds of the last check
  bool DialogueIsOpened = false;
  // Raised by the start-up sequence once it has finished: the watcher
  // leaves the start-up alone.
  static bool StartCheckingInternetConnection;
};

#pragma once

#include <string_view>
#include <vector>

#include "mediation/notifications/notification_handler_script.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

// The splash: when it first becomes active it starts the launch reminder and
// the outside services, clears what an interrupted visit of "Home" left
// stored, and opens "Home" once the services say they are ready. It waits
// as long as that takes: a start-up that never ends keeps the splash up.
class SpalshScript : public engine::Component {
 public:
  void Start() override;

  // Scene data. The start-up does not wait for the animation.
  float SplashAnimationLengthDely = 2;
  engine::Ref<NotificationHandlerScript> notificationHandlerScript;
  // At least one entry: the notifications file refuses an empty list.
  std::vector<NotificationInfo> AllNotifications;

  // Asked of the engine; the display's refresh rate caps what it gets.
  static constexpr int kTargetFrameRate = 300;
  static constexpr std::string_view kNextScene = "Home";

 private:
  engine::Sequence StartUp();
};

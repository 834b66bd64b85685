#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

// The analytics manager's GameAnalytics reporter. It grows with the events
// the app sends to GameAnalytics; for now it has the one thing the start-up
// needs of it, the print of the service's configuration.
class GameAnalyticsEventScript : public engine::Component {
 public:
  // Five lines tagged "SDK Initialization" saying what the service's
  // settings object holds for this app: platform, organisation, studio,
  // game and version, or that each is not set. Needs no analytics manager
  // (the start-up prints it before one may exist): it reads the world's
  // GameAnalytics service, and a phone without one has nothing set.
  static void PrintGAConfigValues(engine::World& world);
};

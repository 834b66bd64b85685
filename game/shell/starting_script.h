#pragma once

#include <string_view>

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

// The ads test's start screen: starts the outside services as the splash
// does and opens the ads test scene once they are ready, however long that
// takes.
class StartingScript : public engine::Component {
 public:
  void Start() override;

  static constexpr std::string_view kNextScene = "AdsTestingScene";

 private:
  engine::Sequence StartUp();
};

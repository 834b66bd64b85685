#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/widgets.h"

namespace KelvrinMediation {

// The mediation layer's loading bar: it creeps while the services start
// and runs to the end once every start step has been issued, so the splash
// never looks stuck and never waits on a full bar.
class LoadingScript : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;

  // The first one made; a later one never replaces it.
  static engine::Ref<LoadingScript> Instance;

  engine::Ref<engine::Image> LoadingFillImage;  // may be absent
  bool IsUsingLoading = false;

  // How fast the bar fills, in bar per second of game time, before and
  // after the start-up has issued every step.
  static constexpr float kSlowRate = 0.1f;
  static constexpr float kFastRate = 1.0f;
};

}  // namespace KelvrinMediation

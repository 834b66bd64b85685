#pragma once

#include <string_view>

#include "platform/engine/scene_object.h"

// Opens "MainScene" for whatever control is bound to it, logging the count
// of loaded scenes before and after the request.
class LoadScene : public engine::Component {
 public:
  void LoadMainScene();

  static constexpr std::string_view kMainScene = "MainScene";
};

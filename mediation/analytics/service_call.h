#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "mediation/common/failure_report.h"
#include "platform/engine/guarded.h"

namespace engine {
class World;
}

// The analytics reporters' one way to call their services.
namespace analytics_detail {

// Runs one call of an analytics service. A call the service refuses (it
// throws, device::ServiceCallError) loses that one event and nothing else:
// the failure stops here, so it never reaches the ad adapter or the game
// whose report set it going, and it is one "Error In" line, written
// whatever the log switch says, naming `call`. It is never an error event:
// that would go back through the analytics path that has just failed, and
// round again if that fails too. `secrets` (the tokens the call carried)
// are cut out of the service's message, which may quote them. Says whether
// the call went through.
bool ServiceCall(engine::World& world, std::string_view call, auto&& work,
                 std::initializer_list<std::string_view> secrets = {}) {
  return engine::Guarded(std::forward<decltype(work)>(work), [&](std::string_view failure) {
    std::string message(failure);
    for (std::string_view secret : secrets)
      if (!secret.empty())
        for (size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at))
          message.replace(at, secret.size(), "(token)");
    mediation::ReportFailure(world, std::string(call) + " : " + message, mediation::ErrorEvent::kNone);
  });
}

}  // namespace analytics_detail

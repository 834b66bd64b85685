#pragma once

namespace engine {

// The app's process-wide values (SDKManager::Instance, the start-up status
// flags, the dispatcher's queue) keep their static-looking names, as the
// code that reads them expects, but they belong to the world: the first
// world alive starts from their first values, and when the last world alive
// goes it takes what it set with it. So a test or a runner that makes one
// world after another never sees the previous one's values. Worlds alive at
// the same time (a test keeping one while it makes another) share them, as
// one phone process would.
//
// Each owner registers how to put its values back, once, beside their
// definition:
//
//   engine::AppStatic reset_flags([] { Flags::Ready = false; });
class AppStatics {
 public:
  using Reset = void (*)();
  // Safe during static initialisation, in any order.
  static void Register(Reset reset);

  // Called by World's constructor and destructor only.
  static void WorldMade();
  static void WorldGone();

  // Worlds alive now.
  static int LiveWorlds();

 private:
  static void ResetAll();
};

// Registers a reset where a namespace-scope object can: beside the static
// it resets, so that linking the static links its reset.
struct AppStatic {
  explicit AppStatic(AppStatics::Reset reset) { AppStatics::Register(reset); }
};

}  // namespace engine

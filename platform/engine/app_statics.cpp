#include "platform/engine/app_statics.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {

struct Registry {
  std::mutex lock;
  std::vector<AppStatics::Reset> resets;
  int live_worlds = 0;
};

// Made on first use, so a registration from another file's static
// initialiser finds it whatever the order.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void AppStatics::Register(Reset reset) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  r.resets.push_back(reset);
}

void AppStatics::WorldMade() {
  Registry& r = TheRegistry();
  bool first = false;
  {
    std::lock_guard<std::mutex> hold(r.lock);
    first = r.live_worlds++ == 0;
  }
  if (first) ResetAll();
}

void AppStatics::WorldGone() {
  Registry& r = TheRegistry();
  bool last = false;
  {
    std::lock_guard<std::mutex> hold(r.lock);
    last = --r.live_worlds == 0;
  }
  if (last) ResetAll();
}

int AppStatics::LiveWorlds() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.live_worlds;
}

void AppStatics::ResetAll() {
  Registry& r = TheRegistry();
  std::vector<Reset> resets;
  {
    // Run outside the lock: a reset may drop objects whose teardown reaches
    // back into the app.
    std::lock_guard<std::mutex> hold(r.lock);
    resets = r.resets;
  }
  for (Reset reset : resets) reset();
}

}  // namespace engine

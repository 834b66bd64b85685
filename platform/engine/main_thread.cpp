/*
 * Names the offending operation on stderr, then aborts.
 */
#include "platform/engine/main_thread.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void MainThread::Violated(std::string_view operation) {
  // The length is passed along because a string_view need not end in a null.
  std::fprintf(stderr, "engine: %.*s called off the main thread; post it with World::PostFromAnyThread\n",
               static_cast<int>(operation.size()), operation.data());
  std::abort();
}

}  // namespace engine

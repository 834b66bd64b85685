/*
 * Books one delayed call on waking that deactivates the object.
 */
#include "tests/support/engine_demo/hide_after_delay.h"

namespace armory::demo {

void HideAfterDelay::Awake() {
  Invoke("Hide", seconds_, [this] { Object().SetActive(false); });
}

}  // namespace armory::demo

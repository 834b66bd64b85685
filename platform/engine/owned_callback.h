#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/scene_object.h"

namespace engine {

// A callback that knows whose it is. Kept by someone who calls back long
// after it was handed over (a reward that comes when the advert closes), it
// calls nothing once its owner is gone: a screen destroyed by a scene load
// must not be called into. One made from a bare function has no owner and
// is always called.
class OwnedCallback {
 public:
  OwnedCallback() = default;
  OwnedCallback(std::function<void()> call)  // NOLINT(google-explicit-constructor)
      : call_(std::move(call)) {}
  OwnedCallback(const Lifetime& owner, std::function<void()> call)
      : call_(std::move(call)), owner_(owner.Token()), owned_(true) {}

  explicit operator bool() const { return static_cast<bool>(call_); }
  bool HasOwner() const { return owned_; }
  // The owner has gone; the callback will never be called.
  bool OwnerGone() const { return owned_ && owner_.expired(); }
  // Calls it unless its owner has gone (main thread: owners die there).
  // True when it was called.
  bool operator()() const {
    if (!call_ || OwnerGone()) return false;
    call_();
    return true;
  }

 private:
  std::function<void()> call_;
  std::weak_ptr<char> owner_;
  bool owned_ = false;
};

}  // namespace engine

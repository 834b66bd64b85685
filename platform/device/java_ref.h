#pragma once

#include <string_view>

#include "platform/device/java_bridge.h"

namespace device {

// A Java local reference that is let go when it goes, on every path out,
// a throw included: the phone allows only so many live local references,
// and one leaked per call runs out in a long session.
class JavaLocal {
 public:
  JavaLocal() = default;
  JavaLocal(JavaBridge& bridge, JavaObject object) : bridge_(&bridge), object_(std::move(object)) {}
  JavaLocal(const JavaLocal&) = delete;
  JavaLocal& operator=(const JavaLocal&) = delete;
  JavaLocal(JavaLocal&& other) noexcept : bridge_(other.bridge_), object_(std::move(other.object_)) {
    other.bridge_ = nullptr;
    other.object_ = {};
  }
  JavaLocal& operator=(JavaLocal&& other) noexcept {
    if (this != &other) {
      Reset();
      bridge_ = other.bridge_;
      object_ = std::move(other.object_);
      other.bridge_ = nullptr;
      other.object_ = {};
    }
    return *this;
  }
  ~JavaLocal() { Reset(); }

  const JavaObject& Get() const { return object_; }
  // Holds a live object (not Java's null).
  explicit operator bool() const { return bridge_ && !object_.Null(); }

  // Lets go now rather than at the end of the scope.
  void Reset() {
    if (bridge_ && !object_.Null()) bridge_->Release(object_);
    bridge_ = nullptr;
    object_ = {};
  }

 private:
  JavaBridge* bridge_ = nullptr;
  JavaObject object_;
};

// What the app says when the platform has no Java side at all.
inline constexpr std::string_view kNoJavaBridge = "no Java bridge on this platform";
inline constexpr std::string_view kNoCurrentActivity = "no current activity";

// The bridge, or std::runtime_error(kNoJavaBridge): callers report that like
// any Java failure.
JavaBridge& RequireBridge(JavaBridge* bridge);

// The object a Java call returned, held; JavaException(`null_error`) when
// it returned null or no object.
JavaLocal HoldObject(JavaBridge& bridge, const JavaValue& returned, std::string_view null_error);

// The engine's current activity, read from the player class's static field
// and held. The bridge's own JavaException for a missing class or field;
// std::runtime_error(`null_error`) when the field is null.
JavaLocal CurrentActivity(JavaBridge& bridge, std::string_view null_error = kNoCurrentActivity);

}  // namespace device

/*
 * Turns what the bridge hands back into held references; each failure leaves as an exception, so a
 * returned JavaLocal holds a live object.
 */
#include "platform/device/java_ref.h"

#include <stdexcept>
#include <string>
#include <variant>

namespace device {

JavaBridge& RequireBridge(JavaBridge* bridge) {
  if (!bridge) throw std::runtime_error(std::string(kNoJavaBridge));
  return *bridge;
}

JavaLocal HoldObject(JavaBridge& bridge, const JavaValue& returned, std::string_view null_error) {
  const auto* object = std::get_if<JavaObject>(&returned);
  // get_if gives nullptr for any other alternative, monostate included, so a void result fails
  // like Java's null.
  if (!object || object->Null()) throw JavaException(std::string(null_error));
  return JavaLocal(bridge, *object);
}

JavaLocal CurrentActivity(JavaBridge& bridge, std::string_view null_error) {
  bridge.FindClass(kPlayerClass);
  const JavaValue field = bridge.GetStatic(kPlayerClass, kCurrentActivityField);
  const auto* activity = std::get_if<JavaObject>(&field);
  // Nothing is held yet, so throwing leaves nothing to release.
  if (!activity || activity->Null()) throw std::runtime_error(std::string(null_error));
  return JavaLocal(bridge, *activity);
}

}  // namespace device

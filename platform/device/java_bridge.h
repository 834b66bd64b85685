#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace device {

// What the Java side throws, with Java's own text, e.g.
// "java.lang.ClassNotFoundException: com.example.Torch".
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference to a Java object (an activity, an intent). Id 0 is Java's null.
struct JavaObject {
  std::string class_name;
  int64_t id = 0;
  bool Null() const { return id == 0; }
};

class JavaProxy;

using JavaValue = std::variant<std::monostate, bool, int32_t, std::string, JavaObject, std::shared_ptr<JavaProxy>>;

// A C++ object handed to Java as an implementation of a Java interface (a
// click listener, a Runnable): Java calls its methods by name.
class JavaProxy {
 public:
  explicit JavaProxy(std::string interface_name) : interface_(std::move(interface_name)) {}
  virtual ~JavaProxy() = default;
  const std::string& InterfaceName() const { return interface_; }
  virtual JavaValue Invoke(std::string_view method, const std::vector<JavaValue>& args) = 0;

 private:
  std::string interface_;
};

// "java.lang.Runnable" around a function: what runOnUiThread takes.
class JavaRunnable : public JavaProxy {
 public:
  explicit JavaRunnable(std::function<void()> run) : JavaProxy("java.lang.Runnable"), run_(std::move(run)) {}
  JavaValue Invoke(std::string_view method, const std::vector<JavaValue>&) override {
    if (method == "run" && run_) run_();
    return {};
  }

 private:
  std::function<void()> run_;
};

// The engine's bridge to the phone's Java side: classes by name, their static
// methods and fields, objects and their methods. Every call throws
// JavaException for a missing class, method or field, or when the Java code
// itself throws; callers catch what they must survive.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // Checks that the class exists (a handle to it, in the engine's terms).
  virtual void FindClass(std::string_view class_name) = 0;
  virtual JavaValue CallStatic(std::string_view class_name, std::string_view method,
                               const std::vector<JavaValue>& args) = 0;
  virtual JavaValue GetStatic(std::string_view class_name, std::string_view field) = 0;
  virtual JavaObject New(std::string_view class_name, const std::vector<JavaValue>& args) = 0;
  virtual JavaValue Call(const JavaObject& target, std::string_view method, const std::vector<JavaValue>& args) = 0;
  // Lets go of a local reference; never throws.
  virtual void Release(const JavaObject& object) = 0;
};

// The Java names the app relies on.
inline constexpr std::string_view kPlayerClass = "com.unity3d.player.UnityPlayer";
inline constexpr std::string_view kCurrentActivityField = "currentActivity";
inline constexpr std::string_view kIntentClass = "android.content.Intent";
inline constexpr std::string_view kWifiSettingsAction = "android.settings.WIFI_SETTINGS";
inline constexpr std::string_view kToastClass = "android.widget.Toast";
inline constexpr std::string_view kAlertDialogBuilderClass = "android.app.AlertDialog$Builder";
inline constexpr std::string_view kDialogClickListener = "android.content.DialogInterface$OnClickListener";
inline constexpr std::string_view kAdvertisingIdClientClass =
    "com.google.android.gms.ads.identifier.AdvertisingIdClient";

}  // namespace device

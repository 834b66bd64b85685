#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/java_bridge.h"
#include "platform/engine/world.h"

namespace sim {

// The phone's Java side as the app reaches it: a few named classes with their
// static methods, static fields, constructors and object methods, and the
// faults a scenario can put on any of them. Main thread only, like the
// engine's own bridge.
//
// Built in:
//  - the torch plug-in, "com.myflashlight.flashlightlib.Flashlight": static
//    "on" and "off", each taking the activity; they switch the torch and
//    record `torch` {value}.
//  - the player class (device::kPlayerClass) with the static object field
//    "currentActivity", an "android.app.Activity".
//  - the activity's "startActivity", taking an intent; records `intent`
//    {action}.
//  - "android.content.Intent", made with its action.
//  - the activity's "runOnUiThread", taking a Runnable: the simulated UI
//    thread is the main thread, so the work runs at once, inside the call,
//    which keeps runs deterministic; "onPause" and "onResume" record
//    `activity` {call}.
//  - "android.widget.Toast": static "makeText" (activity, text, duration),
//    and "show", which records `toast` {text, duration}.
//  - "android.app.AlertDialog$Builder", made with the activity: "setTitle",
//    "setMessage", "setPositiveButton" (text, a click listener),
//    "setCancelable", each returning the builder, and "create", giving an
//    "android.app.AlertDialog" whose "show" records `dialog` {action "show",
//    title, message, buttons, cancelable}. A shown dialog stays up until a
//    scenario presses one of its buttons (PressDialogButton).
//  - Google Play services' advertising identifier client: static
//    "getAdvertisingIdInfo" (activity) and the info's "getId".
//
// Every call that fails records `java_error` {class, method, error} (method
// is empty for FindClass, the field's name for GetStatic and "<init>" for a
// constructor) and throws device::JavaException with Java's own text.
class SimJavaBridge : public device::JavaBridge {
 public:
  static constexpr std::string_view kTorchClass = "com.myflashlight.flashlightlib.Flashlight";
  static constexpr std::string_view kActivityClass = "android.app.Activity";
  static constexpr std::string_view kAlertDialogClass = "android.app.AlertDialog";
  static constexpr std::string_view kAdvertisingIdInfoClass =
      "com.google.android.gms.ads.identifier.AdvertisingIdClient$Info";
  static constexpr std::string_view kDefaultAdvertisingId = "6f1c2a9e-4b7d-4e21-9a3c-5d8e0f7b2c41";
  // Java's name for a constructor, so that `java missing CLASS <init>` reads
  // as a stack trace would.
  static constexpr std::string_view kConstructor = "<init>";

  explicit SimJavaBridge(engine::World& world);
  SimJavaBridge(const SimJavaBridge&) = delete;
  SimJavaBridge& operator=(const SimJavaBridge&) = delete;

  void FindClass(std::string_view class_name) override;
  device::JavaValue CallStatic(std::string_view class_name, std::string_view method,
                               const std::vector<device::JavaValue>& args) override;
  device::JavaValue GetStatic(std::string_view class_name, std::string_view field) override;
  device::JavaObject New(std::string_view class_name, const std::vector<device::JavaValue>& args) override;
  device::JavaValue Call(const device::JavaObject& target, std::string_view method,
                         const std::vector<device::JavaValue>& args) override;
  void Release(const device::JavaObject& object) override;

  // ---- faults, as a scenario sets them
  // The whole class, or one of its members (a method, a field, "<init>").
  void MakeMissing(std::string_view class_name, std::string_view member = {});
  // Calls of the member throw JavaException with this text.
  void MakeThrow(std::string_view class_name, std::string_view member, std::string message);
  // The static object field reads as Java's null.
  void MakeNull(std::string_view class_name, std::string_view field);
  // Without a member, the class and every fault on its members.
  void Restore(std::string_view class_name, std::string_view member = {});

  // ---- the person at the phone
  // Presses the button of the dialog on top, as Android would: the dialog
  // goes, and the button's listener hears onClick. Records `dialog` {action
  // "press", title, button}. Empty when done; otherwise what was wrong (no
  // dialog up, no such button).
  std::string PressDialogButton(std::string_view button);

  // ---- what the simulated phone holds
  bool TorchOn() const { return torch_on_; }
  // The titles of the dialogs on screen, the top one last.
  std::vector<std::string> OpenDialogs() const;
  void SetAdvertisingId(std::string id) { advertising_id_ = std::move(id); }
  // Objects handed out and not yet released (the activity stays with its
  // field and does not count).
  size_t LiveObjects() const;
  // References to field-held objects (the activity) read and not yet
  // released: each read of the field hands out a reference of its own.
  size_t FieldReferences() const { return field_references_; }

  // The simulated classes and their members, sorted by name: what a
  // scenario's `java` steps may name.
  static std::vector<std::pair<std::string, std::vector<std::string>>> SimulatedClasses();

 private:
  using Args = std::vector<device::JavaValue>;
  using StaticMethod = std::function<device::JavaValue(const Args&)>;
  using Method = std::function<device::JavaValue(int64_t self, const Args&)>;
  using Constructor = std::function<void(int64_t made, const Args&)>;

  struct ClassDef {
    std::map<std::string, StaticMethod, std::less<>> statics;
    std::map<std::string, device::JavaValue, std::less<>> fields;
    std::map<std::string, Method, std::less<>> methods;
    std::optional<Constructor> constructor;
  };
  struct ObjectRecord {
    std::string class_name;
    std::string action;  // an intent's
    bool held_by_field = false;
    // A toast's text; a dialog's or its builder's title, message and button.
    std::string text, title, message, button;
    int32_t duration = 0;
    bool cancelable = true;
    std::shared_ptr<device::JavaProxy> listener;
  };
  struct ShownDialog {
    device::JavaObject dialog;
    ObjectRecord look;
  };
  struct Fault {
    bool missing = false;
    std::string message;  // thrown when not missing
    bool null = false;    // a field only: it reads as Java's null
  };

  void DefineBuiltIns();
  device::JavaObject MakeObject(std::string class_name);
  // Throws for a missing class; returns its definition otherwise.
  const ClassDef& Class(std::string_view class_name, std::string_view member);
  // Throws for a member made missing or throwing.
  void CheckFault(std::string_view class_name, std::string_view member, std::string_view missing_error);
  [[noreturn]] void Fail(std::string_view class_name, std::string_view member, std::string error);
  // The object behind an argument of the given class; throws as Java would
  // for null or another class.
  const ObjectRecord& ObjectArg(std::string_view class_name, std::string_view member, const Args& args,
                                std::string_view wanted_class);
  void SwitchTorch(bool on, std::string_view method, const Args& args);
  void DefineDialogs();
  // Arguments of the given kinds, or NoSuchMethodError as Java would give.
  void Expect(std::string_view class_name, std::string_view member, const Args& args,
              std::initializer_list<size_t> kinds);

  engine::World& world_;
  std::map<std::string, ClassDef, std::less<>> classes_;
  std::map<int64_t, ObjectRecord> objects_;
  int64_t next_id_ = 1;
  // Keyed by class; the empty member stands for the class itself.
  std::map<std::string, std::map<std::string, Fault, std::less<>>, std::less<>> faults_;
  bool torch_on_ = false;
  std::vector<ShownDialog> dialogs_;
  std::string advertising_id_{kDefaultAdvertisingId};
  size_t field_references_ = 0;
};

}  // namespace sim

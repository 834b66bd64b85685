/*
 * Stands in for the Java side of calls made by class and member name. A table of class definitions
 * holds the behaviour as lambdas, and a table of records keyed by id holds the state of live
 * objects. CallStatic, GetStatic, New and Call resolve the class, apply faults set for the member,
 * then look the member up. Errors raised here go through Fail, which traces them and throws
 * JavaException. Shown dialogs are stacked until PressDialogButton takes the top one off and runs
 * its listener.
 */
#include "platform/sim/sim_java_bridge.h"

#include <algorithm>

#include "platform/device/device_trace.h"

namespace sim {

namespace {

// Heads of error texts; the class or member name is appended, giving for example
// "java.lang.NoSuchMethodError: show".
constexpr std::string_view kClassNotFound = "java.lang.ClassNotFoundException: ";
constexpr std::string_view kNoSuchMethod = "java.lang.NoSuchMethodError: ";
constexpr std::string_view kNoSuchField = "java.lang.NoSuchFieldError: ";

// The kinds of JavaValue, by their place in the variant.
constexpr size_t kBool = 1, kInt = 2, kText = 3, kObject = 4, kProxy = 5;

std::string Join(std::string_view head, std::string_view tail) {
  std::string out(head);
  out += tail;
  return out;
}

}  // namespace

SimJavaBridge::SimJavaBridge(engine::World& world) : world_(world) { DefineBuiltIns(); }

// Fills the class table from the constructor. The lambdas capture this, so they are bound to this
// bridge. The activity reference is used again after other classes are added, so classes_ must
// keep references to its elements valid as it grows.
void SimJavaBridge::DefineBuiltIns() {
  ClassDef& torch = classes_[std::string(kTorchClass)];
  torch.statics["on"] = [this](const Args& args) {
    // The method name is passed along so that a bad argument is reported against the method really
    // called.
    SwitchTorch(true, "on", args);
    return device::JavaValue{};
  };
  torch.statics["off"] = [this](const Args& args) {
    SwitchTorch(false, "off", args);
    return device::JavaValue{};
  };

  ClassDef& activity = classes_[std::string(kActivityClass)];
  activity.methods["startActivity"] = [this](int64_t, const Args& args) {
    // Throws on anything but one live intent, so a rejected start leaves no intent entry in the
    // trace.
    const ObjectRecord& intent = ObjectArg(kActivityClass, "startActivity", args, device::kIntentClass);
    world_.Trace(device::trace::kIntent, {{device::trace::field::kAction, intent.action}});
    return device::JavaValue{};
  };

  ClassDef& intent = classes_[std::string(device::kIntentClass)];
  // New has already made the record under this id. If the arguments are refused, the throw makes
  // New remove it again.
  intent.constructor = [this](int64_t made, const Args& args) {
    if (args.size() != 1 || !std::holds_alternative<std::string>(args[0]))
      Fail(device::kIntentClass, kConstructor, Join(kNoSuchMethod, kConstructor));
    objects_[made].action = std::get<std::string>(args[0]);
  };

  activity.methods["runOnUiThread"] = [this](int64_t, const Args& args) {
    Expect(kActivityClass, "runOnUiThread", args, {kProxy});
    const auto& runnable = std::get<std::shared_ptr<device::JavaProxy>>(args[0]);
    // Expect checks the kind of argument but not the pointer inside, so null is tested here. Null
    // and a wrong interface are both reported as a missing method.
    if (!runnable || runnable->InterfaceName() != "java.lang.Runnable")
      Fail(kActivityClass, "runOnUiThread", Join(kNoSuchMethod, "runOnUiThread"));
    // Runs on the caller's stack before the call returns, so nothing is deferred and an exception
    // from the runnable reaches the caller.
    runnable->Invoke("run", {});
    return device::JavaValue{};
  };
  for (const char* call : {"onPause", "onResume"})
    activity.methods[call] = [this, call](int64_t, const Args& args) {
      Expect(kActivityClass, call, args, {});
      world_.Trace(device::trace::kActivity, {{device::trace::field::kCall, call}});
      return device::JavaValue{};
    };

  DefineDialogs();

  // The activity lives as long as the app does; the field hands out the same
  // object every time, and releasing a reference to it frees nothing.
  const device::JavaObject current = MakeObject(std::string(kActivityClass));
  // Without this mark the first Release would erase the activity, and later calls on it would fail
  // as released.
  objects_[current.id].held_by_field = true;
  classes_[std::string(device::kPlayerClass)].fields[std::string(device::kCurrentActivityField)] = current;
}

// Defines toasts, alert dialogs and the advertising id. A toast or builder gathers its settings in
// its own object record, and show or create reads them from there.
void SimJavaBridge::DefineDialogs() {
  ClassDef& toast = classes_[std::string(device::kToastClass)];
  toast.statics["makeText"] = [this](const Args& args) {
    Expect(device::kToastClass, "makeText", args, {kObject, kText, kInt});
    // ObjectArg accepts exactly one argument, so the context is passed on alone. Expect has
    // already ruled out a short list, which makes args[0] valid.
    ObjectArg(device::kToastClass, "makeText", {args[0]}, kActivityClass);
    device::JavaObject made = MakeObject(std::string(device::kToastClass));
    objects_[made.id].text = std::get<std::string>(args[1]);
    objects_[made.id].duration = std::get<int32_t>(args[2]);
    return device::JavaValue{made};
  };
  toast.methods["show"] = [this](int64_t self, const Args& args) {
    Expect(device::kToastClass, "show", args, {});
    // Call has found this id before running the method, so the lookup does not insert an empty
    // record.
    const ObjectRecord& shown = objects_[self];
    // A duration of 0 is traced as short and any other number as long.
    world_.Trace(device::trace::kToast, {{device::trace::field::kText, shown.text}, {device::trace::field::kDuration, shown.duration == 0 ? device::trace::kShort : device::trace::kLong}});
    return device::JavaValue{};
  };

  ClassDef& builder = classes_[std::string(device::kAlertDialogBuilderClass)];
  // The context is checked and not kept; the title, message and button stay at their defaults
  // until a setter runs.
  builder.constructor = [this](int64_t, const Args& args) {
    ObjectArg(device::kAlertDialogBuilderClass, kConstructor, args, kActivityClass);
  };
  // Setters return the same id, so chained calls write to one record: setTitle on object 5 gives
  // back object 5. No new object is made, and a single Release of that id ends the builder for all
  // its holders.
  auto self_value = [](int64_t self) {
    return device::JavaValue{device::JavaObject{std::string(device::kAlertDialogBuilderClass), self}};
  };
  builder.methods["setTitle"] = [this, self_value](int64_t self, const Args& args) {
    Expect(device::kAlertDialogBuilderClass, "setTitle", args, {kText});
    objects_[self].title = std::get<std::string>(args[0]);
    return self_value(self);
  };
  builder.methods["setMessage"] = [this, self_value](int64_t self, const Args& args) {
    Expect(device::kAlertDialogBuilderClass, "setMessage", args, {kText});
    objects_[self].message = std::get<std::string>(args[0]);
    return self_value(self);
  };
  builder.methods["setPositiveButton"] = [this, self_value](int64_t self, const Args& args) {
    Expect(device::kAlertDialogBuilderClass, "setPositiveButton", args, {kText, kProxy});
    const auto& listener = std::get<std::shared_ptr<device::JavaProxy>>(args[1]);
    // A null listener is accepted and gives a button that merely closes the dialog. A proxy for
    // another interface is refused before the button text is stored.
    if (listener && listener->InterfaceName() != device::kDialogClickListener)
      Fail(device::kAlertDialogBuilderClass, "setPositiveButton",
           "java.lang.ClassCastException: " + listener->InterfaceName() + " cannot be cast to " +
               std::string(device::kDialogClickListener));
    objects_[self].button = std::get<std::string>(args[0]);
    objects_[self].listener = listener;
    return self_value(self);
  };
  builder.methods["setCancelable"] = [this, self_value](int64_t self, const Args& args) {
    Expect(device::kAlertDialogBuilderClass, "setCancelable", args, {kBool});
    objects_[self].cancelable = std::get<bool>(args[0]);
    return self_value(self);
  };
  builder.methods["create"] = [this](int64_t self, const Args& args) {
    Expect(device::kAlertDialogBuilderClass, "create", args, {});
    // A copy, so changing the builder after create does not alter the dialog, and one builder can
    // create several.
    ObjectRecord look = objects_[self];
    device::JavaObject made = MakeObject(std::string(kAlertDialogClass));
    // The copy still carries the builder's class. Call picks methods by the record's class, so
    // show would not be found without this.
    look.class_name = kAlertDialogClass;
    objects_[made.id] = std::move(look);
    return device::JavaValue{made};
  };
  classes_[std::string(kAlertDialogClass)].methods["show"] = [this](int64_t self, const Args& args) {
    Expect(kAlertDialogClass, "show", args, {});
    const ObjectRecord& look = objects_[self];
    const engine::TraceValue button[] = {look.button};
    // An empty button text means no button, so the traced list is empty rather than holding one
    // blank name. The span points into the local array above, which must live until Trace returns.
    const std::span<const engine::TraceValue> buttons(button, look.button.empty() ? 0 : 1);
    world_.Trace(device::trace::kDialog, {{device::trace::field::kAction, device::trace::kShow},
                               {device::trace::field::kTitle, look.title},
                               {device::trace::field::kMessage, look.message},
                               {device::trace::field::kButtons, buttons},
                               {device::trace::field::kCancelable, look.cancelable}});
    // The stack keeps its own copy of the look, so the dialog can still be pressed after its Java
    // object is released. Showing the same dialog twice stacks it twice.
    dialogs_.push_back({device::JavaObject{std::string(kAlertDialogClass), self}, look});
    return device::JavaValue{};
  };

  ClassDef& ids = classes_[std::string(device::kAdvertisingIdClientClass)];
  ids.statics["getAdvertisingIdInfo"] = [this](const Args& args) {
    ObjectArg(device::kAdvertisingIdClientClass, "getAdvertisingIdInfo", args, kActivityClass);
    // Each call makes a separate info object for the caller to release. It holds no id itself;
    // getId reads the bridge's current one when called.
    return device::JavaValue{MakeObject(std::string(kAdvertisingIdInfoClass))};
  };
  classes_[std::string(kAdvertisingIdInfoClass)].methods["getId"] = [this](int64_t, const Args& args) {
    Expect(kAdvertisingIdInfoClass, "getId", args, {});
    return device::JavaValue{advertising_id_};
  };
}

// Requires the exact count and kinds, with no conversion. For setTitle, which wants kText (3), an
// int argument has index 2 and ends as "java.lang.NoSuchMethodError: setTitle". Once it returns,
// std::get on the checked arguments cannot fail.
void SimJavaBridge::Expect(std::string_view class_name, std::string_view member, const Args& args,
                           std::initializer_list<size_t> kinds) {
  bool match = args.size() == kinds.size();
  size_t i = 0;
  for (size_t kind : kinds) {
    // A wrong count leaves here before the first read, so the index cannot run past args.
    if (!match) break;
    match = args[i++].index() == kind;
  }
  if (!match) Fail(class_name, member, Join(kNoSuchMethod, member));
}

// Acts on the topmost dialog alone. Returns an empty string on success, otherwise a sentence
// saying why the press was not possible; a refused press changes nothing and is not traced.
std::string SimJavaBridge::PressDialogButton(std::string_view button) {
  if (dialogs_.empty()) return "no dialog is up";
  // Copied because the entry is popped before its title, button and listener are used.
  ShownDialog top = dialogs_.back();
  if (top.look.button != button)
    return "the dialog \"" + top.look.title + "\" has no button \"" + std::string(button) + "\"" +
           (top.look.button.empty() ? std::string() : "; it has \"" + top.look.button + "\"");
  // Popped before the listener runs, so a dialog opened from onClick lands on top and is not the
  // one removed.
  dialogs_.pop_back();
  world_.Trace(device::trace::kDialog,
               {{device::trace::field::kAction, device::trace::kPress}, {device::trace::field::kTitle, top.look.title}, {device::trace::field::kButton, top.look.button}});
  // Android's BUTTON_POSITIVE.
  constexpr int32_t kPositive = -1;
  if (top.look.listener) top.look.listener->Invoke("onClick", {top.dialog, kPositive});
  return {};
}

// Titles run from the oldest dialog to the newest; the last is the one PressDialogButton would act
// on.
std::vector<std::string> SimJavaBridge::OpenDialogs() const {
  std::vector<std::string> titles;
  for (const ShownDialog& d : dialogs_) titles.push_back(d.look.title);
  return titles;
}

// Ids count upward and are not reused, so a stale reference to a released object cannot reach a
// newer one.
device::JavaObject SimJavaBridge::MakeObject(std::string class_name) {
  const int64_t id = next_id_++;
  objects_[id].class_name = class_name;
  return {std::move(class_name), id};
}

// Does not return. Callers depend on that: after a failed lookup they go on to use the iterator
// with no further check. The trace entry comes before the throw, so the error is recorded even if
// the caller catches it.
void SimJavaBridge::Fail(std::string_view class_name, std::string_view member, std::string error) {
  world_.Trace(device::trace::kJavaError, {{device::trace::field::kClass, class_name}, {device::trace::field::kMethod, member}, {device::trace::field::kError, error}});
  throw device::JavaException(error);
}

const SimJavaBridge::ClassDef& SimJavaBridge::Class(std::string_view class_name, std::string_view member) {
  auto it = classes_.find(class_name);
  const auto faults = faults_.find(class_name);
  // A fault stored without a member name applies to the class itself, and whatever its kind the
  // class is then reported as not found, even though it is defined.
  const bool made_missing = faults != faults_.end() && faults->second.contains(std::string_view());
  if (it == classes_.end() || made_missing) Fail(class_name, member, Join(kClassNotFound, class_name));
  return it->second;
}

// Runs after the class is resolved and before the member is looked up, so a fault takes effect
// whether or not the member is defined. A missing fault uses the caller's usual error text; a
// throw fault uses its own message.
void SimJavaBridge::CheckFault(std::string_view class_name, std::string_view member, std::string_view missing_error) {
  const auto faults = faults_.find(class_name);
  if (faults == faults_.end()) return;
  const auto fault = faults->second.find(member);
  if (fault == faults->second.end()) return;
  if (fault->second.null) return;  // only a field read knows what to do with it
  if (fault->second.missing) Fail(class_name, member, std::string(missing_error));
  Fail(class_name, member, fault->second.message);
}

// Accepts one live object of exactly the wanted class. The checks run from argument shape to null,
// released and class, and each has its own Java exception. The returned reference points into
// objects_ and is valid until that record is erased.
const SimJavaBridge::ObjectRecord& SimJavaBridge::ObjectArg(std::string_view class_name, std::string_view member,
                                                           const Args& args, std::string_view wanted_class) {
  // Java picks a method by its argument types: the wrong count or kind of
  // argument finds no method at all.
  if (args.size() != 1 || !std::holds_alternative<device::JavaObject>(args[0]))
    Fail(class_name, member, Join(kNoSuchMethod, member));
  const device::JavaObject& given = std::get<device::JavaObject>(args[0]);
  if (given.Null())
    Fail(class_name, member, "java.lang.NullPointerException: Attempt to use a null " + std::string(wanted_class));
  const auto it = objects_.find(given.id);
  if (it == objects_.end())
    Fail(class_name, member, "java.lang.IllegalStateException: object " + std::to_string(given.id) +
                                 " was released");
  // Compares the class in the record, not the name the caller's reference carries.
  if (it->second.class_name != wanted_class)
    Fail(class_name, member, "java.lang.ClassCastException: " + it->second.class_name + " cannot be cast to " +
                                 std::string(wanted_class));
  return it->second;
}

void SimJavaBridge::SwitchTorch(bool on, std::string_view method, const Args& args) {
  ObjectArg(kTorchClass, method, args, kActivityClass);
  // Set after the activity check, so a refused call leaves the torch as it was. Switching it on
  // when already on is traced again.
  torch_on_ = on;
  world_.Trace(device::trace::kTorch, {{device::trace::field::kValue, on ? device::trace::kOn : device::trace::kOff}});
}

// Succeeds silently or throws; the resolved definition is not needed.
void SimJavaBridge::FindClass(std::string_view class_name) { Class(class_name, {}); }

device::JavaValue SimJavaBridge::CallStatic(std::string_view class_name, std::string_view method, const Args& args) {
  const ClassDef& def = Class(class_name, method);
  // Built ahead because a method made missing by a fault and one never defined must fail with the
  // same text.
  const std::string missing = Join(kNoSuchMethod, method);
  CheckFault(class_name, method, missing);
  const auto it = def.statics.find(method);
  if (it == def.statics.end()) Fail(class_name, method, missing);
  return it->second(args);
}

device::JavaValue SimJavaBridge::GetStatic(std::string_view class_name, std::string_view field) {
  const ClassDef& def = Class(class_name, field);
  const std::string missing = Join(kNoSuchField, field);
  const auto it = def.fields.find(field);
  // A null fault is handled here because CheckFault passes over it. It applies to defined fields;
  // an undefined one still fails as missing below.
  if (const auto faults = faults_.find(class_name); faults != faults_.end() && it != def.fields.end()) {
    const auto fault = faults->second.find(field);
    if (fault != faults->second.end() && fault->second.null) {
      const auto* held = std::get_if<device::JavaObject>(&it->second);
      // Keeps the class name with id 0, so an error from a later call on the null reference can
      // still name the class.
      return device::JavaObject{held ? held->class_name : std::string(), 0};
    }
  }
  CheckFault(class_name, field, missing);
  if (it == def.fields.end()) Fail(class_name, field, missing);
  // Counts references handed out, to be balanced by Release. The null answer above has already
  // returned and is not counted.
  if (const auto* held = std::get_if<device::JavaObject>(&it->second); held && !held->Null()) ++field_references_;
  return it->second;
}

device::JavaObject SimJavaBridge::New(std::string_view class_name, const Args& args) {
  const ClassDef& def = Class(class_name, kConstructor);
  const std::string missing = Join(kNoSuchMethod, kConstructor);
  CheckFault(class_name, kConstructor, missing);
  // Some classes can't be built this way: a toast has no constructor here and comes from makeText
  // instead.
  if (!def.constructor) Fail(class_name, kConstructor, missing);
  const Constructor& construct = *def.constructor;
  // The record exists before the constructor runs, because the constructor fills it in by id.
  device::JavaObject made = MakeObject(std::string(class_name));
  try {
    construct(made.id, args);
  } catch (...) {
    // A failed construction must not leave a record behind, or LiveObjects would count an object
    // that no caller holds.
    objects_.erase(made.id);
    throw;
  }
  return made;
}

device::JavaValue SimJavaBridge::Call(const device::JavaObject& target, std::string_view method, const Args& args) {
  // Null is tested before the id lookup, so it is reported as a null reference and not as a
  // released object.
  if (target.Null())
    Fail(target.class_name, method,
         "java.lang.NullPointerException: Attempt to invoke virtual method '" + std::string(method) +
             "' on a null object reference");
  const auto object = objects_.find(target.id);
  if (object == objects_.end())
    Fail(target.class_name, method,
         "java.lang.IllegalStateException: object " + std::to_string(target.id) + " was released");
  // The object knows its class; the caller's note of it may be stale.
  const std::string class_name = object->second.class_name;
  const ClassDef& def = Class(class_name, method);
  const std::string missing = Join(kNoSuchMethod, method);
  CheckFault(class_name, method, missing);
  const auto it = def.methods.find(method);
  if (it == def.methods.end()) Fail(class_name, method, missing);
  return it->second(target.id, args);
}

// Unknown or already released ids are ignored. An ordinary object goes at its first release,
// however many references share the id. One held by a field stays and lowers the count instead:
// two reads and one release leave 1, and extra releases stop at 0.
void SimJavaBridge::Release(const device::JavaObject& object) {
  const auto it = objects_.find(object.id);
  if (it == objects_.end()) return;
  if (!it->second.held_by_field)
    objects_.erase(it);
  else if (field_references_ > 0)
    --field_references_;
}

// With no member name the whole class goes missing. A fault replaces an earlier one on the same
// class and member, here and in the two setters below.
void SimJavaBridge::MakeMissing(std::string_view class_name, std::string_view member) {
  faults_[std::string(class_name)][std::string(member)] = Fault{true, {}};
}

// Has an effect on GetStatic alone; a method marked this way runs as usual.
void SimJavaBridge::MakeNull(std::string_view class_name, std::string_view field) {
  Fault fault;
  fault.null = true;
  faults_[std::string(class_name)][std::string(field)] = fault;
}

// The message becomes the entire error text, with no exception class put in front.
void SimJavaBridge::MakeThrow(std::string_view class_name, std::string_view member, std::string message) {
  faults_[std::string(class_name)][std::string(member)] = Fault{false, std::move(message)};
}

void SimJavaBridge::Restore(std::string_view class_name, std::string_view member) {
  const auto faults = faults_.find(class_name);
  if (faults == faults_.end()) return;
  // Without a member name all faults of the class are lifted, including those set on single
  // members.
  if (member.empty()) {
    faults_.erase(faults);
    return;
  }
  const auto fault = faults->second.find(member);
  if (fault != faults->second.end()) faults->second.erase(fault);
}

// Objects held by a field are left out, so a new bridge reports 0 although the activity already
// exists.
size_t SimJavaBridge::LiveObjects() const {
  return static_cast<size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& entry) { return !entry.second.held_by_field; }));
}

// Lists the classes from a throwaway bridge on its own world, so the list follows the definitions
// and touches no running simulation.
std::vector<std::pair<std::string, std::vector<std::string>>> SimJavaBridge::SimulatedClasses() {
  engine::World scratch;
  SimJavaBridge bridge(scratch);
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& [name, def] : bridge.classes_) {
    std::vector<std::string> members;
    if (def.constructor) members.emplace_back(kConstructor);
    for (const auto& entry : def.statics) members.push_back(entry.first);
    for (const auto& entry : def.fields) members.push_back(entry.first);
    for (const auto& entry : def.methods) members.push_back(entry.first);
    // Constructor, statics, fields and methods were gathered kind by kind; sorting mixes them into
    // one list ordered by name.
    std::sort(members.begin(), members.end());
    out.emplace_back(name, std::move(members));
  }
  return out;
}

}  // namespace sim

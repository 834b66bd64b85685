#include "platform/sim/sim_java_bridge.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::string_view kClassNotFound = "java.lang.ClassNotFoundException: ";
constexpr std::string_view kNoSuchMethod = "java.lang.NoSuchMethodError: ";
constexpr std::string_view kNoSuchField = "java.lang.NoSuchFieldError: ";

std::string Join(std::string_view head, std::string_view tail) {
  std::string out(head);
  out += tail;
  return out;
}

}  // namespace

SimJavaBridge::SimJavaBridge(engine::World& world) : world_(world) { DefineBuiltIns(); }

void SimJavaBridge::DefineBuiltIns() {
  ClassDef& torch = classes_[std::string(kTorchClass)];
  torch.statics["on"] = [this](const Args& args) {
    SwitchTorch(true, "on", args);
    return device::JavaValue{};
  };
  torch.statics["off"] = [this](const Args& args) {
    SwitchTorch(false, "off", args);
    return device::JavaValue{};
  };

  ClassDef& activity = classes_[std::string(kActivityClass)];
  activity.methods["startActivity"] = [this](int64_t, const Args& args) {
    const ObjectRecord& intent = ObjectArg(kActivityClass, "startActivity", args, device::kIntentClass);
    world_.Trace("intent", {{"action", intent.action}});
    return device::JavaValue{};
  };

  ClassDef& intent = classes_[std::string(device::kIntentClass)];
  intent.constructor = [this](int64_t made, const Args& args) {
    if (args.size() != 1 || !std::holds_alternative<std::string>(args[0]))
      Fail(device::kIntentClass, kConstructor, Join(kNoSuchMethod, kConstructor));
    objects_[made].action = std::get<std::string>(args[0]);
  };

  // The activity lives as long as the app does; the field hands out the same
  // object every time, and releasing a reference to it frees nothing.
  const device::JavaObject current = MakeObject(std::string(kActivityClass));
  objects_[current.id].held_by_field = true;
  classes_[std::string(device::kPlayerClass)].fields[std::string(device::kCurrentActivityField)] = current;
}

device::JavaObject SimJavaBridge::MakeObject(std::string class_name) {
  const int64_t id = next_id_++;
  objects_[id].class_name = class_name;
  return {std::move(class_name), id};
}

void SimJavaBridge::Fail(std::string_view class_name, std::string_view member, std::string error) {
  world_.Trace("java_error", {{"class", class_name}, {"method", member}, {"error", error}});
  throw device::JavaException(error);
}

const SimJavaBridge::ClassDef& SimJavaBridge::Class(std::string_view class_name, std::string_view member) {
  auto it = classes_.find(class_name);
  const auto faults = faults_.find(class_name);
  const bool made_missing = faults != faults_.end() && faults->second.contains(std::string_view());
  if (it == classes_.end() || made_missing) Fail(class_name, member, Join(kClassNotFound, class_name));
  return it->second;
}

void SimJavaBridge::CheckFault(std::string_view class_name, std::string_view member, std::string_view missing_error) {
  const auto faults = faults_.find(class_name);
  if (faults == faults_.end()) return;
  const auto fault = faults->second.find(member);
  if (fault == faults->second.end()) return;
  if (fault->second.missing) Fail(class_name, member, std::string(missing_error));
  Fail(class_name, member, fault->second.message);
}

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
  if (it->second.class_name != wanted_class)
    Fail(class_name, member, "java.lang.ClassCastException: " + it->second.class_name + " cannot be cast to " +
                                 std::string(wanted_class));
  return it->second;
}

void SimJavaBridge::SwitchTorch(bool on, std::string_view method, const Args& args) {
  ObjectArg(kTorchClass, method, args, kActivityClass);
  torch_on_ = on;
  world_.Trace("torch", {{"value", on ? "on" : "off"}});
}

void SimJavaBridge::FindClass(std::string_view class_name) { Class(class_name, {}); }

device::JavaValue SimJavaBridge::CallStatic(std::string_view class_name, std::string_view method, const Args& args) {
  const ClassDef& def = Class(class_name, method);
  const std::string missing = Join(kNoSuchMethod, method);
  CheckFault(class_name, method, missing);
  const auto it = def.statics.find(method);
  if (it == def.statics.end()) Fail(class_name, method, missing);
  return it->second(args);
}

device::JavaValue SimJavaBridge::GetStatic(std::string_view class_name, std::string_view field) {
  const ClassDef& def = Class(class_name, field);
  const std::string missing = Join(kNoSuchField, field);
  CheckFault(class_name, field, missing);
  const auto it = def.fields.find(field);
  if (it == def.fields.end()) Fail(class_name, field, missing);
  return it->second;
}

device::JavaObject SimJavaBridge::New(std::string_view class_name, const Args& args) {
  const ClassDef& def = Class(class_name, kConstructor);
  const std::string missing = Join(kNoSuchMethod, kConstructor);
  CheckFault(class_name, kConstructor, missing);
  if (!def.constructor) Fail(class_name, kConstructor, missing);
  const Constructor& construct = *def.constructor;
  device::JavaObject made = MakeObject(std::string(class_name));
  try {
    construct(made.id, args);
  } catch (...) {
    objects_.erase(made.id);
    throw;
  }
  return made;
}

device::JavaValue SimJavaBridge::Call(const device::JavaObject& target, std::string_view method, const Args& args) {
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

void SimJavaBridge::Release(const device::JavaObject& object) {
  const auto it = objects_.find(object.id);
  if (it != objects_.end() && !it->second.held_by_field) objects_.erase(it);
}

void SimJavaBridge::MakeMissing(std::string_view class_name, std::string_view member) {
  faults_[std::string(class_name)][std::string(member)] = Fault{true, {}};
}

void SimJavaBridge::MakeThrow(std::string_view class_name, std::string_view member, std::string message) {
  faults_[std::string(class_name)][std::string(member)] = Fault{false, std::move(message)};
}

void SimJavaBridge::Restore(std::string_view class_name, std::string_view member) {
  const auto faults = faults_.find(class_name);
  if (faults == faults_.end()) return;
  if (member.empty()) {
    faults_.erase(faults);
    return;
  }
  const auto fault = faults->second.find(member);
  if (fault != faults->second.end()) faults->second.erase(fault);
}

size_t SimJavaBridge::LiveObjects() const {
  return static_cast<size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& entry) { return !entry.second.held_by_field; }));
}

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
    std::sort(members.begin(), members.end());
    out.emplace_back(name, std::move(members));
  }
  return out;
}

}  // namespace sim

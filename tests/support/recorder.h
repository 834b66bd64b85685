#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace engine::test {

// What the recorders saw, one "Name.Moment" a line, in the order it happened.
using Journal = std::vector<std::string>;

// A component that writes every lifecycle call it gets into a shared journal
// and then runs the test's hook for that moment, so a test can both watch the
// order of calls and make something happen inside one of them.
class Recorder : public Component {
 public:
  Recorder(std::string name, Journal& journal) : name_(std::move(name)), journal_(&journal) {}

  void Awake() override { Note("Awake", on_awake); }
  void OnEnable() override { Note("OnEnable", on_enable); }
  void Start() override { Note("Start", on_start); }
  void Update() override { Note("Update", on_update); }
  void LateUpdate() override { Note("LateUpdate", on_late_update); }
  void OnDisable() override { Note("OnDisable", on_disable); }
  void OnDestroy() override { Note("OnDestroy", on_destroy); }

  const std::string& Name() const { return name_; }
  // Writes a line of the test's own ("A.tick") into the same journal.
  void Say(std::string_view what) const { journal_->push_back(name_ + "." + std::string(what)); }

  std::function<void()> on_awake, on_enable, on_start, on_update, on_late_update, on_disable, on_destroy;

 private:
  void Note(std::string_view moment, const std::function<void()>& hook) {
    Say(moment);
    if (hook) hook();
  }

  std::string name_;
  Journal* journal_;
};

// The lines of the journal that end in ".moment", in order.
Journal Only(const Journal& journal, std::string_view moment);
// The lines of the journal written by one recorder, in order.
Journal From(const Journal& journal, std::string_view name);

// A trace sink that keeps every event for the test to read back.
class TraceKeeper : public TraceSink {
 public:
  // Kept as the trace file would have it, the way tests read events back.
  void Record(const TraceEvent& event) override { events_.push_back(nlohmann::ordered_json::parse(TraceJson(event))); }
  const std::vector<nlohmann::ordered_json>& Events() const { return events_; }
  std::vector<nlohmann::ordered_json> OfType(std::string_view type) const;
  // The texts of the `log` events at level "error".
  std::vector<std::string> Errors() const;
  void Clear() { events_.clear(); }

 private:
  std::vector<nlohmann::ordered_json> events_;
};

// Runs `count` frames of 1/fps seconds each.
void RunFrames(World& world, int count, double fps = 60);

}  // namespace engine::test

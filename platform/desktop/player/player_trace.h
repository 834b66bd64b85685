#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>

#include "platform/device/haptics.h"
#include "platform/engine/trace.h"

namespace desktop {

// The session's events as they happen, read for what the player itself must
// show or do for them: a haptic pulse, the torch, the phone's permission
// dialog (which the game cannot draw). Every event then goes to the trace
// file, when there is one.
class PlayerTrace : public engine::TraceSink {
 public:
  // Null: no file.
  explicit PlayerTrace(std::ostream* json_lines) : json_(json_lines) {}

  std::function<void(device::HapticImpact)> on_haptic;
  std::function<void(bool on)> on_torch;

  void Record(const engine::TraceEvent& event) override;

  // The permissions asked and not answered yet, oldest first.
  const std::deque<std::string>& OpenQuestions() const { return questions_; }

 private:
  std::ostream* json_;
  std::deque<std::string> questions_;
};

}  // namespace desktop

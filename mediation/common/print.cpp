#include "mediation/common/print.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "mediation/common/startup_flags.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

namespace {

struct Gates {
  Print::Gate testing_mode;
  Print::Gate verbose;
};

Gates& HandedIn() {
  static Gates gates;
  return gates;
}

// A world's owners go with it, so their gates must not reach the next one.
const engine::AppStatic kForgetGates([] { HandedIn() = Gates{}; });

// The world to write to, or null when the log is closed: with the remote
// values in, the remote switch decides; before, testing mode.
engine::World* GateWorld() {
  const Print::Gate& gate = StartupFlags::FirebaseInitialized ? HandedIn().verbose : HandedIn().testing_mode;
  return gate ? gate() : nullptr;
}

}  // namespace

void Print::SetTestingModeGate(Gate gate) { HandedIn().testing_mode = std::move(gate); }
void Print::SetVerboseGate(Gate gate) { HandedIn().verbose = std::move(gate); }

bool Print::IsOpen() { return GateWorld() != nullptr; }

void Print::Message(const std::vector<std::string>& messages) {
  if (!IsOpen()) return;
  DisplayMessage(messages);
}

void Print::DisplayMessage(const std::vector<std::string>& messages) {
  std::string line;
  for (const std::string& item : messages) {
    if (line.empty())
      line = item;
    else
      line += " : " + item;
  }
  if (engine::World* world = GateWorld()) world->Log(line);
}

std::string Print::Text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The longest fixed form of a double (a tiny subnormal) is under 800
  // characters.
  char buf[800];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

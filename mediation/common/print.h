#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

// The mediation layer's debug log. Every line starts with one of the tags
// below, so a developer can filter one service's story out of the log.
//
// Whether it is open is decided by the gates its owners hand in, never by
// the log reaching for a component: the SDK manager hands in testing mode,
// the facade its remote switch SHOW_VERBOSE. Until the remote values are in
// (StartupFlags::FirebaseInitialized) the first decides, afterwards the
// second; a gate not handed in is closed.
class Print {
 public:
  static constexpr std::string_view sdk = "SDK Initialization";
  static constexpr std::string_view adstatus = "Ads Status";
  static constexpr std::string_view adcall = "Ads Call";
  static constexpr std::string_view servercallback = "Ads Server CallBack";
  static constexpr std::string_view firebase = "FirebaseTag";
  static constexpr std::string_view error = "Error In";
  static constexpr std::string_view analytics = "Analytics Call";
  static constexpr std::string_view gdpr = "GDPRTAG";
  static constexpr std::string_view memory = "MemoryTAG";
  static constexpr std::string_view onpaid = "OnPaidCallbacks";

  // One line of the items joined by " : ", written while the log is open:
  // it follows testing mode until the remote values are in, and the remote
  // verbosity switch afterwards. An empty item is an absent one.
  static void Message(const std::vector<std::string>& messages);

  // A gate: the world to write to while its owner says the log is open,
  // null while it says closed (or has gone). Main thread.
  using Gate = std::function<engine::World*()>;
  static void SetTestingModeGate(Gate gate);
  static void SetVerboseGate(Gate gate);

  // Whether a line written now would be written.
  static bool IsOpen();

  // Values as they appear inside lines.
  static std::string Text(bool value) { return value ? "True" : "False"; }
  static std::string Text(int64_t value) { return std::to_string(value); }
  static std::string Text(char value) { return std::string(1, value); }
  // Plain decimal, never an exponent, with the fewest digits that read back
  // as the same number: 20 is "20", -1 is "-1", a half is "0.5".
  static std::string Text(double value);

 private:
  static void DisplayMessage(const std::vector<std::string>& messages);
};

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the stored TCF purpose text ("IABTCF_PurposeConsents") leads to: the
// eleven purpose slots, whether personalised adverts are allowed and why,
// or the error event's text when the text cannot be read. Pure, so that the
// consent handler and the command-line table run the same code.
namespace mediation {

inline constexpr size_t kPurposeSlots = 11;
// The error event's text begins with this.
inline constexpr std::string_view kConsentErrorPrefix = "On OnShowForm : ";

struct ConsentDecision {
  // The characters stored in the slots, in order: the text's first eleven
  // (a longer text's extra purposes are ones this app does not use).
  std::string stored;
  // Every slot: the stored character, or '0' past the end of the text.
  std::array<char, kPurposeSlots> slots{};
  // Whether the text was longer than the slots (only the first eleven count).
  bool truncated = false;
  // Whether the decision ran: false for an empty text, and on a failure.
  bool decided = false;
  // After a decision: '1' personalised adverts allowed, '0' only
  // non-personalised, or the earlier value kept (neither test passed).
  char personalised = '\0';
  bool changed = false;  // the decision set `personalised` (rather than keeping it)
  // Which positions decided, for the log and the table.
  std::string why;
  // A failure: the full text of the error event ("On OnShowForm : ...").
  std::optional<std::string> error;
};

// Decides from the purpose text; `earlier` is the value kept when neither
// test passes (NUL when nothing was decided before in this run). The first
// slot (purpose 1) is `slots[0]`.
ConsentDecision DecideConsent(std::string_view purposes, char earlier = '\0');

}  // namespace mediation

/*
 * Turns the purpose text into a decision by running two tests over the same characters. Check
 * walks a list of zero-based positions and reports how it ended; DecideConsent tries the stricter
 * list first and falls back to the shorter one only when a purpose was refused. Nothing is kept
 * between calls, so the caller passes the earlier value in and gets it back whenever no test
 * passes.
 */
#include "mediation/services/consent_decision.h"

#include <span>

namespace mediation {

namespace {

// Purposes 1, 2, 3, 4, 7, 9 and 10 all granted: personalised adverts.
constexpr size_t kPersonalised[] = {0, 1, 2, 3, 6, 8, 9};
// Purposes 1, 2, 7, 9 and 10 granted: non-personalised adverts.
constexpr size_t kNonPersonalised[] = {0, 1, 6, 8, 9};

enum class Test { kPassed, kStopped, kPastEnd };
struct Checked {
  Test result;
  size_t position;  // where it stopped
};

// Left to right, stopping at the first position that is not '1'; a
// position at or past the end of the text is a failure, never a read.
Checked Check(std::string_view text, std::span<const size_t> positions) {
  for (size_t p : positions) {
    if (p >= text.size()) return {Test::kPastEnd, p};
    if (text[p] != '1') return {Test::kStopped, p};
  }
  return {Test::kPassed, 0};
}

std::string Purposes(std::span<const size_t> positions) {
  std::string out;
  for (size_t i = 0; i < positions.size(); ++i) {
    // The last item is joined with "and": positions 0, 1, 6, 8 and 9 come out as "1, 2, 7, 9 and
    // 10".
    if (i) out += i + 1 == positions.size() ? " and " : ", ";
    out += std::to_string(positions[i] + 1);
  }
  return out;
}

// `position` must lie inside the text, because it is indexed without a check; callers pass only
// positions from a kStopped result.
std::string Stopped(std::string_view text, size_t position) {
  return "purpose " + std::to_string(position + 1) + " is '" + std::string(1, text[position]) + "'";
}

std::string PastEnd(std::string_view text, size_t position) {
  return "the purpose text has " + std::to_string(text.size()) + " characters, purpose " +
         std::to_string(position + 1) + " (position " + std::to_string(position) + ") is past its end";
}

}  // namespace

ConsentDecision DecideConsent(std::string_view purposes, char earlier) {
  ConsentDecision d;
  d.slots.fill('0');
  d.personalised = earlier;
  const std::string_view used = purposes.substr(0, std::min(purposes.size(), kPurposeSlots));
  d.truncated = purposes.size() > kPurposeSlots;
  d.stored = std::string(used);
  for (size_t i = 0; i < used.size(); ++i) d.slots[i] = used[i];
  if (used.empty()) {
    d.why = "no purpose text: nothing decided";
    return d;
  }

  const Checked first = Check(used, kPersonalised);
  if (first.result == Test::kPassed) {
    d.decided = d.changed = true;
    d.personalised = '1';
    d.why = "purposes " + Purposes(kPersonalised) + " granted";
    return d;
  }
  if (first.result == Test::kPastEnd) {
    d.error = std::string(kConsentErrorPrefix) + PastEnd(used, first.position);
    return d;
  }
  const Checked second = Check(used, kNonPersonalised);
  if (second.result == Test::kPassed) {
    d.decided = d.changed = true;
    d.personalised = '0';
    d.why = Stopped(used, first.position) + "; purposes " + Purposes(kNonPersonalised) + " granted";
    return d;
  }
  // The text "110" ends here: the first test stops at position 2, then this one passes 0 and 1 and
  // runs out at 6. The text "0" stops both tests at position 0, so it keeps the earlier value and
  // is no error.
  if (second.result == Test::kPastEnd) {
    d.error = std::string(kConsentErrorPrefix) + PastEnd(used, second.position);
    return d;
  }
  d.decided = true;
  d.why = Stopped(used, first.position) + " in the first test and " + Stopped(used, second.position) +
          " in the second: the earlier value is kept";
  return d;
}

}  // namespace mediation

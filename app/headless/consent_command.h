#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// `armory consent PURPOSES [GDPR_APPLIES]`: what the stored TCF values lead
// to, without starting the app. The decision is mediation::DecideConsent,
// the one the consent handler runs, so the table cannot drift from the app.
namespace armory::headless {

inline constexpr std::string_view kConsentUsage = "armory consent PURPOSES [GDPR_APPLIES]";
// Longer than any TCF purpose text (one character a purpose, a dozen or so
// purposes): a longer argument is a mistake, not a stored value.
inline constexpr size_t kConsentPurposesLimit = 1000;

struct ConsentArgs {
  // As "IABTCF_PurposeConsents" would hold it; may be empty.
  std::string purposes;
  // As the app reads "IABTCF_gdprApplies": a missing key reads 0.
  int32_t gdpr_applies = 0;
  bool gdpr_given = false;
  // `armory consent --help` (or -h, anywhere after "consent"): the
  // command's own help instead of a table.
  bool help = false;
};

struct ParsedConsent {
  std::optional<ConsentArgs> args;
  // Empty when the arguments are good; otherwise one line for stderr.
  std::string error;
};

// The arguments after "consent".
ParsedConsent ParseConsentArgs(const std::vector<std::string_view>& args);

// The table: plain text, one line per item, each line "name: value":
//   purposes, cut to 11, IABTCF_gdprApplies, slot 1 .. slot 11,
//   ispersonlizd, then why (a decision, or none) or error event (a text the
//   decision cannot read), then SetConsentParameters; then what the
//   start-up forwards from the values the analytics manager is left with:
//   forwarded, Firebase's four consent types, Adjust's three "google_dma"
//   options and MAX's consent flag (mediation/analytics/consent_forwarding.h,
//   the code the forwarding runs).
// Every byte a terminal would act on is written \xNN.
std::string ConsentTable(const ConsentArgs& args);

// The command's own help: its arguments, its lines, its exit codes.
std::string ConsentHelpText();

// Prints the table (or the help); the exit code is 0 for every text (an
// unreadable one is what the app reports as its error event, shown in the
// table).
int RunConsentCommand(const ConsentArgs& args, std::ostream& out);

}  // namespace armory::headless

/*
 * Reads the arguments of `armory consent` and prints, as text, what a stored purpose text leads
 * to. ParseConsentArgs yields either a ConsentArgs or a one-line error; RunConsentCommand takes
 * the ConsentArgs and writes the help or the table. ConsentTable asks mediation::DecideConsent for
 * the decision once, then gives its outcome to the same forwarding functions the header names, so
 * the later lines follow from the earlier ones. Nothing is kept between calls, and the table is
 * built as a string before any of it reaches the stream.
 */
#include "app/headless/consent_command.h"

#include <charconv>

#include "mediation/analytics/consent_forwarding.h"
#include "mediation/services/consent_decision.h"
#include "platform/engine/shown_input.h"

namespace armory::headless {

namespace {

using engine::Quoted;

// The whole line is escaped after it is put together, so a control character in an argument it
// repeats cannot split the error in two.
std::string Error(std::string_view what, std::string_view expected) {
  return engine::EscapedControls("armory: consent " + std::string(what) + "; expected " + std::string(expected));
}

// Built during static initialisation, so ParseConsentArgs must not be called from another file's
// static initialiser. The usage it starts from is constexpr and ready by then.
const std::string kExpected = std::string(kConsentUsage) + ", such as armory consent 11111111111 1";

// A stored character as the table shows it: printable ones quoted, any
// other byte (a NUL, a control, half a UTF-8 letter) as \xNN.
std::string ShownChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // The range ends before 0x7f (DEL), so '1' (0x31) is shown in quotes while DEL and bytes from
  // 0x80 up go to the escape below. There std::string(1, c) keeps a NUL as one character, where a
  // C string would come out empty.
  if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  return engine::EscapedControls(std::string(1, c));
}

}  // namespace

// The first check that fails gives the error, and exactly one of args and error is filled on
// return. The order matters: help is looked for before options and counts, so `--verbose 111 -h`
// prints the help rather than an error.
ParsedConsent ParseConsentArgs(const std::vector<std::string_view>& args) {
  ParsedConsent parsed;
  if (args.empty()) {
    parsed.error = Error("without its PURPOSES", kExpected);
    return parsed;
  }
  // Asked for help anywhere, the command says how it is used, whatever
  // else stands beside it.
  for (std::string_view arg : args)
    if (arg == "--help" || arg == "-h") {
      ConsentArgs help;
      // The other members keep their defaults, so a reader must test help before it looks at
      // purposes.
      help.help = true;
      parsed.args = std::move(help);
      return parsed;
    }
  // A stored purpose text is digits; an option here is a misplaced one
  // (armory consent --verbose 111), not a text to decide on. A lone '-'
  // and a negative GDPR_APPLIES stay arguments.
  for (std::string_view arg : args)
    if (arg.starts_with("--")) {
      parsed.error = Error("takes no options, given " + Quoted(arg), kExpected);
      return parsed;
    }
  // From here on there are one or two arguments, so args[0] is present and args[1] needs only the
  // size test further down.
  if (args.size() > 2) {
    parsed.error = Error("given an extra argument " + Quoted(args[2]), kExpected);
    return parsed;
  }
  ConsentArgs out;
  // Counted in bytes, with the limit itself allowed: 1000 pass, 1001 do not. The message gives the
  // length instead of repeating so long a text.
  if (args[0].size() > kConsentPurposesLimit) {
    parsed.error = Error("PURPOSES has " + std::to_string(args[0].size()) + " characters",
                         "at most " + std::to_string(kConsentPurposesLimit) +
                             " characters, one a purpose, such as 11111111111");
    return parsed;
  }
  out.purposes = std::string(args[0]);
  if (args.size() == 2) {
    const std::string_view g = args[1];
    int32_t value = 0;
    // from_chars takes a leading '-' but no '+' or space. "1x" parses as 1 yet stops before the x,
    // so end must be checked as well; "2147483648" fails through ec.
    const auto [end, ec] = std::from_chars(g.data(), g.data() + g.size(), value);
    if (g.empty() || ec != std::errc() || end != g.data() + g.size()) {
      parsed.error = Error("GDPR_APPLIES " + Quoted(g) + " is not a 32-bit whole number",
                           "a whole number from -2147483648 to 2147483647, such as 0 or 1 (1: the regulations apply)");
      return parsed;
    }
    out.gdpr_applies = value;
    // Keeps a typed 0 apart from the default 0; the table marks only the second as not given.
    out.gdpr_given = true;
  }
  parsed.args = std::move(out);
  return parsed;
}

std::string ConsentTable(const ConsentArgs& args) {
  // A run's first parse: nothing decided before it.
  const mediation::ConsentDecision d = mediation::DecideConsent(args.purposes, '\0');
  std::string t;
  auto line = [&](std::string_view name, const std::string& value) {
    // Escaping comes before the newline is added, so a line break inside purposes shows as an
    // escape and each item stays on one line.
    t += engine::EscapedControls(std::string(name) + ": " + value);
    t += '\n';
  };
  // The size is that of the text as given, before any cut to the slots.
  line("purposes", "\"" + args.purposes + "\" (" + std::to_string(args.purposes.size()) + " characters)");
  line("cut to 11", d.truncated ? "yes, \"" + d.stored + "\" stored and decided on; the rest are purposes this app "
                                                        "does not use"
                                : "no");
  const std::string g = std::to_string(args.gdpr_applies);
  line("IABTCF_gdprApplies", args.gdpr_given ? g : g + " (not given: a missing key reads 0)");
  // Padding is told by position, not by the character found: with a stored text of length 3, i = 3
  // is the first padded one, printed as slot 4.
  for (size_t i = 0; i < mediation::kPurposeSlots; ++i) {
    const char c = d.slots[i];
    std::string value = ShownChar(c) + (c == '1' ? " consented" : " not consented");
    if (i >= d.stored.size()) value += " (padding: past the text's end)";
    line("slot " + std::to_string(i + 1), value);
  }
  // The error is tested first because it replaces the why line with an error event. The
  // SetConsentParameters lines below test only decided, so they rely on an error leaving decided
  // false.
  if (d.error) {
    line("ispersonlizd", "not updated");
    line("error event", *d.error);
  } else if (!d.decided) {
    line("ispersonlizd", "not decided");
    line("why", d.why);
  } else if (d.changed) {
    line("ispersonlizd", ShownChar(d.personalised));
    line("why", d.why);
  } else {
    line("ispersonlizd", "undecided: keeps the earlier value");
    line("why", d.why);
  }
  if (!d.decided)
    line("SetConsentParameters", "not called");
  else if (d.changed)
    line("SetConsentParameters", g + ", " + ShownChar(d.personalised));
  else
    line("SetConsentParameters", g + ", the earlier value (NUL on a run's first parse)");

  // What the analytics manager holds after this parse on a run's first
  // one: the values handed over, or its own 0 and NUL when none were (an
  // earlier value is NUL too).
  const int32_t applies = d.decided ? args.gdpr_applies : 0;
  const char personalised = d.decided && d.changed ? d.personalised : '\0';
  // Made from applies and not from g: with GDPR_APPLIES 1 and no decision, g is "1" but the value
  // forwarded is "0".
  const std::string applies_text = std::to_string(applies);
  line("forwarded", "ISGDPRAPPLIES " + applies_text + ", ISPERSONALIZEDADS " + ShownChar(personalised) +
                        " (once per install, by a start-up whose consent step gathered it)");
  for (const auto& [type, status] : mediation::FirebaseConsentFor(personalised))
    line(std::string("Firebase ") + device::FirebaseConsentTypeName(type),
         status == device::FirebaseConsentStatus::Granted ? "granted" : "denied");
  // Adjust's options take the number as text beside the character, while Firebase's statuses come
  // from the character alone.
  const device::AdjustThirdPartySharing sharing = mediation::AdjustConsentFor(applies_text, personalised);
  for (const device::AdjustThirdPartySharing::Option& option : sharing.granular_options)
    line("Adjust " + option.partner + " " + option.key, "\"" + option.value + "\"");
  // A constant of the forwarding code, so this line is the same for every argument.
  line("MAX SetHasUserConsent", mediation::kMaxHasUserConsent ? "true" : "false");
  return t;
}

std::string ConsentHelpText() {
  // The text is written by hand: its 1000 and its usage line do not follow kConsentPurposesLimit
  // and kConsentUsage, and must be changed along with them.
  return "usage: armory consent PURPOSES [GDPR_APPLIES]\n"
         "\n"
         "Starts nothing: prints what the consent form's stored TCF values lead to,\n"
         "one line an item, \"name: value\".\n"
         "\n"
         "  PURPOSES      the text \"IABTCF_PurposeConsents\" holds, one character a\n"
         "                purpose, purpose 1 first ('1' consented, any other\n"
         "                character not); \"\" for an empty one; at most 1000\n"
         "                characters\n"
         "  GDPR_APPLIES  the integer \"IABTCF_gdprApplies\" holds (1: the regulations\n"
         "                apply); 0 when not given, as the app reads a missing key\n"
         "  -h, --help    this text\n"
         "\n"
         "The lines: the text and its eleven purpose slots; ispersonlizd (whether\n"
         "personalised adverts are allowed) and why, or the error event of a text\n"
         "the app cannot read; what the consent handler hands the analytics\n"
         "manager (SetConsentParameters); then what the start-up forwards, once per\n"
         "install: Firebase's four consent types, Adjust's three \"google_dma\"\n"
         "options and MAX's consent flag.\n"
         "\n"
         "Exit codes: 0 for every text, 2 a bad argument (one line on stderr).\n"
         "See docs/consent.md.\n";
}

int RunConsentCommand(const ConsentArgs& args, std::ostream& out) {
  // Testing help first matters, as its purposes are empty and would otherwise print the table of
  // an empty text.
  out << (args.help ? ConsentHelpText() : ConsentTable(args));
  return 0;
}

}  // namespace armory::headless

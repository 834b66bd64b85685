/*
 * Turns the text of a mediation file into a MediationSettings, or throws a ContentError at the
 * first fault. Parse first refuses unknown top-level names, then opens each section with Section,
 * which refuses unknown fields, and reads the texts through Checked, which pairs a shape test with
 * the words that describe that shape. Names are checked before values, so a misspelled field is
 * reported as unknown, not its right spelling as missing. Messages describe a wrong value by its
 * kind and length only, and an unknown name is quoted only if ShowableName lets it through.
 */
#include "mediation/wiring/mediation_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "platform/content/content_reader.h"

namespace mediation_wiring {

namespace {

namespace content = engine::content;
using content::FieldReader;
using content::Json;

// What a field held, for a message that must not show a key or a unit.
std::string Kind(const Json& v) {
  // The length is enough to spot a key cut short in copying. It counts bytes, so a letter outside
  // ASCII counts as more than one.
  if (v.is_string()) return "a text of " + std::to_string(v.get<std::string>().size()) + " characters";
  if (v.is_number()) return "a number";
  if (v.is_boolean()) return "true or false";
  if (v.is_null()) return "null";
  if (v.is_array()) return "a list";
  return "an object";
}

// Tests the characters from `from` up to, not including, `from + count`. The length test comes
// first so that text[i] stays in range, and the cast is needed because the <cctype> functions are
// undefined for negative values, which a plain char may hold.
bool AllOf(std::string_view text, size_t from, size_t count, int (*is)(int)) {
  if (text.size() < from + count) return false;
  for (size_t i = from; i < from + count; ++i)
    if (!is(static_cast<unsigned char>(text[i]))) return false;
  // Also reached when count is 0, so a caller that must refuse an empty text tests the length
  // itself.
  return true;
}

int IsKeyCharacter(int c) { return std::isalnum(c) || c == '_' || c == '-'; }

bool IsAdMobUnit(std::string_view t) {
  constexpr std::string_view kPrefix = "ca-app-pub-";
  // 11 + 16 + 1 + 10 gives exactly 38 characters: digits at 11 to 26, the slash at 27, digits at
  // 28 to 37. The length is compared first, which keeps the index 27 in range.
  return t.size() == kPrefix.size() + 16 + 1 + 10 && t.starts_with(kPrefix) &&
         AllOf(t, kPrefix.size(), 16, std::isdigit) && t[kPrefix.size() + 16] == '/' &&
         AllOf(t, kPrefix.size() + 17, 10, std::isdigit);
}

// Upper-case and lower-case hexadecimal digits both pass. An empty text does not; the fields that
// may be empty say so in their call to Checked.
bool IsMaxUnit(std::string_view t) { return t.size() == 16 && AllOf(t, 0, 16, std::isxdigit); }

// AllOf accepts a text longer than the range it looks at, so the exact size has to be tested as
// well.
bool IsMaxKey(std::string_view t) { return t.size() == 86 && AllOf(t, 0, 86, IsKeyCharacter); }

int IsTokenCharacter(int c) { return std::islower(c) || std::isdigit(c); }

bool IsAdjustToken(std::string_view t) { return t.size() == 12 && AllOf(t, 0, 12, IsTokenCharacter); }

bool IsEventToken(std::string_view t) {
  // The lower bound also keeps out the empty text, for which AllOf alone would answer true.
  return t.size() >= 6 && t.size() <= 12 && AllOf(t, 0, t.size(), IsTokenCharacter);
}

int IsNameCharacter(int c) { return std::isalnum(c) || c == '_'; }

// An event's name as the app asks for it ("level_1").
bool IsEventName(std::string_view t) { return !t.empty() && t.size() <= 64 && AllOf(t, 0, t.size(), IsNameCharacter); }

// A text the test accepts, or (when `may_be_empty`) an empty one.
std::string Checked(const FieldReader& r, std::string_view field, std::string_view expected,
                    bool (*valid)(std::string_view), bool may_be_empty = false) {
  // Throws when the field is absent, so a field that may be empty must still be written in the
  // file.
  const Json& v = r.Required(field, expected);
  if (v.is_string()) {
    std::string text = v.get<std::string>();
    if (valid(text) || (may_be_empty && text.empty())) return text;
  }
  // Reached by a value that is no text and by a text of the wrong shape. It uses Fail with Kind
  // because FieldReader::Wrong would put up to 40 characters of the value into the message.
  r.Fail(field, "must be " + std::string(expected) + ", not " + Kind(v));
}

// A link address: a scheme ("https", "market"), "://", then something, and
// no spaces or control characters anywhere.
bool IsLink(std::string_view t) {
  const size_t scheme_end = t.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0 || scheme_end + 3 == t.size()) return false;
  if (!AllOf(t, 0, scheme_end, std::isalpha)) return false;
  // Without the cast, bytes of 0x80 and above would be negative where char is signed, and would be
  // refused as control characters.
  return std::none_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

// These phrases follow "must be" in the messages of Checked and Required, so each is worded to fit
// there. They repeat in words what the tests above check, so a change to one needs the same change
// to the other.
constexpr std::string_view kAdMobUnit = "an AdMob ad unit (\"ca-app-pub-\", 16 digits, \"/\" and 10 digits)";
constexpr std::string_view kMaxUnit = "a MAX ad unit of 16 hexadecimal digits";
constexpr std::string_view kMaxUnitOrEmpty = "a MAX ad unit of 16 hexadecimal digits, or empty for the adapter's own";
constexpr std::string_view kMaxKey = "a MAX SDK key of 86 letters, digits, \"_\" and \"-\"";
constexpr std::string_view kAdjustToken = "an Adjust app token of 12 lower-case letters and digits";
constexpr std::string_view kEventToken = "an Adjust event token of 6 to 12 lower-case letters and digits";
constexpr std::string_view kEventName = "an event name of 1 to 64 letters, digits and \"_\", such as level_1";
constexpr std::string_view kLink = "a link address with its scheme (\"https://...\"), without spaces";

// Whether a field name the file does not know may be shown: written where a
// value belongs, a key or a unit becomes a field name. A name of at most 32
// lower-case letters and "_", as every field of the file is, and not
// shaped like a token or a unit, is a typo; anything else is not shown.
bool ShowableName(std::string_view name) {
  // Only lower-case letters and "_" are left by the time the last two tests run, so they catch
  // names of 12 letters, or of 16 letters from a to f. The price is that some real typos are
  // hidden too: "interstitail" has 12 letters and is reported by its length alone.
  return !name.empty() && name.size() <= 32 &&
         std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }) &&
         !IsAdjustToken(name) && !IsMaxUnit(name);
}

// Fields this record does not know: typos must not pass silently.
void NoOtherFields(const std::string& where, const Json& object, const std::string& prefix,
                   std::span<const std::string_view> known, std::string_view record) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& name = it.key();
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    // Reads on from "unknown field ", giving "admob.baner" in quotes or, say, "of 86 characters
    // (not shown)".
    const std::string shown = ShowableName(name) ? "\"" + prefix + name + "\""
                                                 : "of " + std::to_string(name.size()) + " characters (not shown)";
    throw content::ContentError(where + "unknown field " + shown + "; the fields of " + std::string(record) +
                                " are " + content::QuotedList(known, " and "));
  }
}

// One section of the file: an object with exactly these fields.
FieldReader Section(const std::string& where, const Json& root, std::string_view name,
                    std::span<const std::string_view> fields) {
  const FieldReader top(where, root);
  const Json& v = top.Required(name, "an object");
  // Must come before NoOtherFields, which asks for the key of each entry, and only an object's
  // entries have keys.
  if (!v.is_object()) top.Fail(name, "must be an object, not " + Kind(v));
  NoOtherFields(where, v, std::string(name) + ".", fields, "\"" + std::string(name) + "\"");
  // The prefix makes later errors name the full path, such as "admob.banner".
  return FieldReader(where, v, std::string(name) + ".");
}

// These lists decide which names are accepted and are also printed in the error. A field that
// Parse begins to read must be added to its list, or files that contain it are refused. The array
// size must follow, since a size too large leaves empty names at the end.
constexpr std::array<std::string_view, 5> kSections = {"admob", "admob_test", "max", "adjust", "links"};
constexpr std::array<std::string_view, 7> kAdMobFields = {
    "app_open", "banner", "square_banner", "interstitial", "splash_interstitial", "rewarded_video",
    "rewarded_interstitial"};
constexpr std::array<std::string_view, 5> kAdMobTestFields = {"app_open", "banner", "interstitial", "rewarded_video",
                                                               "rewarded_interstitial"};
constexpr std::array<std::string_view, 6> kMaxFields = {"sdk_key",        "banner",         "square_banner",
                                                        "interstitial",   "rewarded_video", "rewarded_interstitial"};
constexpr std::array<std::string_view, 4> kAdjustFields = {"app_token", "using_events", "purchase_event", "events"};
constexpr std::array<std::string_view, 2> kEventFields = {"name", "token"};
constexpr std::array<std::string_view, 3> kLinkFields = {"rate_us", "more_games", "privacy_policy"};

// The custom events: a list of {"name", "token"} objects, each name once.
std::vector<MediationSettings::AdjustApp::Event> Events(const std::string& where, const FieldReader& adjust) {
  constexpr std::string_view kExpected = "a list of events, each {\"name\": ..., \"token\": ...}";
  const Json& list = adjust.Required("events", kExpected);
  if (!list.is_array()) adjust.Fail("events", "must be " + std::string(kExpected) + ", not " + Kind(list));
  std::vector<MediationSettings::AdjustApp::Event> out;
  for (size_t i = 0; i < list.size(); ++i) {
    // Counts from 0, so a bad token in the second event is reported as "adjust.events[1].token".
    const std::string at = "events[" + std::to_string(i) + "]";
    const Json& item = list[i];
    if (!item.is_object()) adjust.Fail(at, "must be an event {\"name\": ..., \"token\": ...}, not " + Kind(item));
    NoOtherFields(where, item, "adjust." + at + ".", kEventFields, "an event");
    const FieldReader event(where, item, "adjust." + at + ".");
    // Braces evaluate from left to right, so a bad name is reported before a bad token.
    MediationSettings::AdjustApp::Event e{Checked(event, "name", kEventName, IsEventName),
                                          Checked(event, "token", kEventToken, IsEventToken)};
    // Each item before this one was either appended or ended the call, so j is also its place in
    // the file. With the names a, b, a the third event fails and points to events[0].
    for (size_t j = 0; j < out.size(); ++j)
      if (out[j].name == e.name)
        event.Fail("name", "is the name of adjust.events[" + std::to_string(j) +
                               "] again; expected each event once, as only the first would be sent");
    out.push_back(std::move(e));
  }
  // An empty list in the file is accepted and gives an empty vector.
  return out;
}

}  // namespace

MediationSettings MediationSettings::Parse(std::string_view file_name, std::string_view text) {
  const std::string where = std::string(file_name) + ": ";
  // The parser's own words would quote the text around the fault: a key,
  // a unit or the token.
  content::Parsed parsed = content::ParseJson(text, content::ErrorText::kNothingRead);
  if (!parsed.Ok()) throw content::ContentError(where + "not valid JSON: " + content::WithoutParserTag(parsed.error));
  // A reference into `parsed`, which has to stay alive until the last field is read.
  const Json& root = parsed.value;
  if (!root.is_object())
    throw content::ContentError(where + "must be a JSON object of the sections " +
                                content::QuotedList(kSections, " and ") + ", not " + Kind(root));
  // An empty prefix, because these names are the sections themselves.
  NoOtherFields(where, root, "", kSections, "the mediation settings");

  MediationSettings s;
  const FieldReader admob = Section(where, root, "admob", kAdMobFields);
  s.admob.app_open = Checked(admob, "app_open", kAdMobUnit, IsAdMobUnit);
  s.admob.banner = Checked(admob, "banner", kAdMobUnit, IsAdMobUnit);
  s.admob.square_banner = Checked(admob, "square_banner", kAdMobUnit, IsAdMobUnit);
  s.admob.interstitial = Checked(admob, "interstitial", kAdMobUnit, IsAdMobUnit);
  s.admob.splash_interstitial = Checked(admob, "splash_interstitial", kAdMobUnit, IsAdMobUnit);
  s.admob.rewarded_video = Checked(admob, "rewarded_video", kAdMobUnit, IsAdMobUnit);
  s.admob.rewarded_interstitial = Checked(admob, "rewarded_interstitial", kAdMobUnit, IsAdMobUnit);

  // Test units are held to the same shape as the live ones, and the section has to be there even
  // for a build that does not use testing mode.
  const FieldReader test = Section(where, root, "admob_test", kAdMobTestFields);
  s.admob_test.app_open = Checked(test, "app_open", kAdMobUnit, IsAdMobUnit);
  s.admob_test.banner = Checked(test, "banner", kAdMobUnit, IsAdMobUnit);
  s.admob_test.interstitial = Checked(test, "interstitial", kAdMobUnit, IsAdMobUnit);
  s.admob_test.rewarded_video = Checked(test, "rewarded_video", kAdMobUnit, IsAdMobUnit);
  s.admob_test.rewarded_interstitial = Checked(test, "rewarded_interstitial", kAdMobUnit, IsAdMobUnit);

  const FieldReader max = Section(where, root, "max", kMaxFields);
  s.max.sdk_key = Checked(max, "sdk_key", kMaxKey, IsMaxKey);
  s.max.banner = Checked(max, "banner", kMaxUnit, IsMaxUnit);
  // `true` lets "" through here and for the rewarded interstitial; any other text must still be a
  // whole unit.
  s.max.square_banner = Checked(max, "square_banner", kMaxUnitOrEmpty, IsMaxUnit, true);
  s.max.interstitial = Checked(max, "interstitial", kMaxUnit, IsMaxUnit);
  s.max.rewarded_video = Checked(max, "rewarded_video", kMaxUnit, IsMaxUnit);
  s.max.rewarded_interstitial = Checked(max, "rewarded_interstitial", kMaxUnitOrEmpty, IsMaxUnit, true);

  const FieldReader adjust = Section(where, root, "adjust", kAdjustFields);
  s.adjust.app_token = Checked(adjust, "app_token", kAdjustToken, IsAdjustToken);
  const Json& using_events = adjust.Required("using_events", "true or false");
  // Checked by hand because FieldReader::Flag would show the wrong value in its message, and a
  // token may have been pasted here.
  if (!using_events.is_boolean()) adjust.Fail("using_events", "must be true or false, not " + Kind(using_events));
  s.adjust.using_events = using_events.get<bool>();
  s.adjust.purchase_event = Checked(adjust, "purchase_event", kEventToken, IsEventToken);
  // Read and checked whatever `using_events` says, so switching events off does not excuse a
  // faulty list.
  s.adjust.events = Events(where, adjust);

  const FieldReader links = Section(where, root, "links", kLinkFields);
  s.links.rate_us = Checked(links, "rate_us", kLink, IsLink);
  s.links.more_games = Checked(links, "more_games", kLink, IsLink);
  s.links.privacy_policy = Checked(links, "privacy_policy", kLink, IsLink);
  return s;
}

// C++ initialises a local static once, even when several threads arrive together, and one whose
// initialiser throws stays uninitialised, so the next call parses again. Callers share the one
// object.
const MediationSettings& MediationSettings::BuiltIn() {
  // Read once; a broken file throws at every use, and the test suite reads
  // it, so it does not get far.
  static const MediationSettings settings = Parse(kMediationFile, BuiltInMediationText());
  return settings;
}

}  // namespace mediation_wiring

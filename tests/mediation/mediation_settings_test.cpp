/*
 * Checks the shipped mediation settings file and the errors its parser gives for broken ones. The
 * first test compares the file in the source tree with the built-in text and looks over the parsed
 * values. Two tables then feed the parser faulty texts, nearly all made from the shipped file by
 * changing one field or one piece of raw text, and compare the whole error message. An edit to the
 * shipped file can therefore also change the texts and the positions these tables expect.
 */
#include "mediation/wiring/mediation_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/content_reader.h"

namespace {

using mediation_wiring::MediationSettings;
using Json = nlohmann::ordered_json;

// Reads the file from the source tree at run time, so the tree must be present where the tests
// run. A file that cannot be opened gives an empty text here, which then differs from the built-in
// one.
std::string ShippedText() {
  std::ifstream in(std::string(ARMORY_SOURCE_DIR) + "/" + std::string(mediation_wiring::kMediationFile));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Production keys, units and tokens are checked by length, prefix and difference and are not
// quoted, so others of the same shape pass. AdMob's test units, the event names and the links are
// compared in full.
TEST(MediationSettings, TheShippedFileIsBuiltInAndGivesEveryAdapterItsUnit) {
  // The whole text is compared, not the parsed values, so even a change of spacing in only one of
  // the two copies fails.
  EXPECT_EQ(ShippedText(), mediation_wiring::BuiltInMediationText());
  const MediationSettings& s = MediationSettings::BuiltIn();
  // AdMob's published test units, the ones every AdMob app may use.
  EXPECT_EQ(s.admob_test.app_open, "ca-app-pub-3940256099942544/9257395921");
  EXPECT_EQ(s.admob_test.banner, "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(s.admob_test.interstitial, "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(s.admob_test.rewarded_video, "ca-app-pub-3940256099942544/5224354917");
  EXPECT_EQ(s.admob_test.rewarded_interstitial, "ca-app-pub-3940256099942544/5354046379");
  // Seven production units of one publisher, none of them the same.
  const std::string units[] = {s.admob.app_open,       s.admob.banner,         s.admob.square_banner,
                               s.admob.interstitial,   s.admob.splash_interstitial, s.admob.rewarded_video,
                               s.admob.rewarded_interstitial};
  for (const std::string& unit : units) {
    // The first 28 characters are "ca-app-pub-" (11), the publisher's 16 digits and the slash, so
    // all seven units must share one publisher; only the 10 digits after the slash may differ.
    EXPECT_EQ(unit.substr(0, 28), units[0].substr(0, 28)) << unit;
    // 23 characters are the 11 of the prefix and the first 12 digits of the test units' publisher,
    // enough to tell a test unit from a production one.
    EXPECT_NE(unit.substr(0, 23), "ca-app-pub-394025609994") << "a test unit among the production ones: " << unit;
  }
  // Compares each pair once, 21 for seven units.
  for (size_t i = 0; i < 7; ++i)
    for (size_t j = i + 1; j < 7; ++j) EXPECT_NE(units[i], units[j]);
  EXPECT_EQ(s.max.sdk_key.size(), 86u);
  EXPECT_EQ(s.max.banner.size(), 16u);
  EXPECT_EQ(s.max.interstitial.size(), 16u);
  EXPECT_EQ(s.max.rewarded_video.size(), 16u);
  // Left to the adapters' own.
  EXPECT_EQ(s.max.square_banner, "");
  EXPECT_EQ(s.max.rewarded_interstitial, "");
  EXPECT_EQ(s.adjust.app_token.size(), 12u);
  // A token for every level event the facade sends, each its own.
  EXPECT_TRUE(s.adjust.using_events);
  // The token list starts with the app and purchase tokens, so an event that reuses either of them
  // is caught as well.
  std::vector<std::string> names, tokens = {s.adjust.app_token, s.adjust.purchase_event};
  for (const MediationSettings::AdjustApp::Event& event : s.adjust.events) {
    names.push_back(event.name);
    tokens.push_back(event.token);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"level_1", "level_2", "level_3", "level_4", "level_5", "level_10",
                                             "level_20", "level_30", "level_40", "level_50"}));
  // adjacent_find only sees neighbours, so equal tokens must first be sorted next to each other.
  std::sort(tokens.begin(), tokens.end());
  EXPECT_EQ(std::adjacent_find(tokens.begin(), tokens.end()), tokens.end()) << "two settings share a token";
  EXPECT_EQ(s.links.rate_us, "https://play.google.com/store/apps/details?id=com.example.armory");
  EXPECT_EQ(s.links.more_games, "https://play.google.com/store/apps/developer?id=Armory+Example");
  EXPECT_EQ(s.links.privacy_policy, "https://armory.example.com/privacy-policy");
}

// The shipped file with one field changed ("section.field"), or removed
// when `value` is empty.
std::string With(const std::string& path, const std::string& value) {
  // ordered_json keeps the fields in the file's own order; the plain json type would sort them by
  // name.
  Json json = Json::parse(ShippedText());
  // Splits at the first dot: "admob.banner" changes banner inside admob, while "max" has no dot
  // and stands for the whole section at the top level.
  const size_t dot = path.find('.');
  Json& at = dot == std::string::npos ? json : json[path.substr(0, dot)];
  const std::string field = dot == std::string::npos ? path : path.substr(dot + 1);
  // The value is itself JSON text, so a field is set to an empty text by passing two quote
  // characters, and a number goes in without quotes. Only a truly empty argument removes the
  // field.
  if (value.empty())
    at.erase(field);
  else
    at[field] = Json::parse(value);
  // dump writes everything on one line, which suits messages that name a field; the rows that
  // expect a line and column are made from the raw text instead.
  return json.dump();
}

// One row: the test's name, which may hold only letters, digits and underscores and must be unique
// in the table, the text to parse, and the complete message expected.
struct BadFile {
  const char* what;
  std::string text;
  std::string message;
};
// Prints the row's name alone, so a failure report does not spell out the row's contents.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.what; }

class MediationFileErrors : public testing::TestWithParam<BadFile> {};

// One line naming the file and the field and what it must be, and never
// the value itself: a key or a unit does not go into a message.
TEST_P(MediationFileErrors, NameTheFieldAndWhatWasExpectedButNeverTheValue) {
  const BadFile& bad = GetParam();
  try {
    MediationSettings::Parse("m.json", bad.text);
    // Reached only when Parse accepts the text. FAIL records the failure and returns instead of
    // throwing, so the catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const engine::content::ContentError& e) {
    EXPECT_EQ(e.what(), bad.message);
  }
}

// Endings shared by many expected messages. They have to match the parser's wording to the letter,
// so a change there is made here once and not in each row.
const std::string kAdMobUnit = R"(an AdMob ad unit ("ca-app-pub-", 16 digits, "/" and 10 digits))";
const std::string kKey = R"(a MAX SDK key of 86 letters, digits, "_" and "-")";
const std::string kToken = "an Adjust app token of 12 lower-case letters and digits";
const std::string kEventToken = "an Adjust event token of 6 to 12 lower-case letters and digits";

// Several rows part a wrong length from wrong characters. The unit with nine final digits has 11 +
// 16 + 1 + 9 = 37 characters, while the one with "~" has the right 38 and fails on its separator
// alone. Likewise a key of 85 letters is too short, and 85 letters with a dot make the full 86 but
// hold a character that is not allowed. The lengths in the messages leave out the JSON quotes.
INSTANTIATE_TEST_SUITE_P(
    Table, MediationFileErrors,
    testing::Values(
        BadFile{"not_json", "{",
                "m.json: not valid JSON: parse error at line 1, column 2: syntax error while parsing object key - "
                "unexpected end of input; expected string literal"},
        BadFile{"not_an_object", "[]",
                R"(m.json: must be a JSON object of the sections "admob", "admob_test", "max", "adjust" and "links", )"
                R"(not a list)"},
        BadFile{"unknown_section", With("adsense", "{}"),
                R"(m.json: unknown field "adsense"; the fields of the mediation settings are "admob", )"
                R"("admob_test", "max", "adjust" and "links")"},
        BadFile{"section_missing", With("max", ""), R"(m.json: field "max" is missing; it must be an object)"},
        BadFile{"section_a_list", With("admob", "[]"), R"(m.json: field "admob" must be an object, not a list)"},
        BadFile{"unit_missing", With("admob.banner", ""),
                R"(m.json: field "admob.banner" is missing; it must be )" + kAdMobUnit},
        BadFile{"unit_unknown", With("admob.native", "\"ca-app-pub-1533875514352642/1234567890\""),
                R"(m.json: unknown field "admob.native"; the fields of "admob" are "app_open", "banner", )"
                R"("square_banner", "interstitial", "splash_interstitial", "rewarded_video" and )"
                R"("rewarded_interstitial")"},
        BadFile{"unit_short_unit_number", With("admob.interstitial", "\"ca-app-pub-1533875514352642/123456789\""),
                R"(m.json: field "admob.interstitial" must be )" + kAdMobUnit + ", not a text of 37 characters"},
        BadFile{"unit_tilde", With("admob_test.app_open", "\"ca-app-pub-3940256099942544~9257395921\""),
                R"(m.json: field "admob_test.app_open" must be )" + kAdMobUnit + ", not a text of 38 characters"},
        BadFile{"unit_empty", With("admob.app_open", "\"\""),
                R"(m.json: field "admob.app_open" must be )" + kAdMobUnit + ", not a text of 0 characters"},
        BadFile{"unit_a_number", With("admob.rewarded_video", "5224354917"),
                R"(m.json: field "admob.rewarded_video" must be )" + kAdMobUnit + ", not a number"},
        BadFile{"key_85_characters", With("max.sdk_key", "\"" + std::string(85, 'k') + "\""),
                R"(m.json: field "max.sdk_key" must be )" + kKey + ", not a text of 85 characters"},
        BadFile{"key_with_a_dot", With("max.sdk_key", "\"" + std::string(85, 'k') + ".\""),
                R"(m.json: field "max.sdk_key" must be )" + kKey + ", not a text of 86 characters"},
        BadFile{"max_unit_not_hex", With("max.banner", "\"fbd8cac63e9fdefg\""),
                R"(m.json: field "max.banner" must be a MAX ad unit of 16 hexadecimal digits, not a text of 16 )"
                R"(characters)"},
        BadFile{"max_unit_empty", With("max.rewarded_video", "\"\""),
                R"(m.json: field "max.rewarded_video" must be a MAX ad unit of 16 hexadecimal digits, not a text )"
                R"(of 0 characters)"},
        BadFile{"max_optional_unit_wrong", With("max.square_banner", "\"ENTER_MREC_AD_UNIT_ID_HERE\""),
                R"(m.json: field "max.square_banner" must be a MAX ad unit of 16 hexadecimal digits, or empty )"
                R"(for the adapter's own, not a text of 26 characters)"},
        BadFile{"adjust_missing", With("adjust", ""), R"(m.json: field "adjust" is missing; it must be an object)"},
        BadFile{"token_missing", With("adjust.app_token", ""),
                R"(m.json: field "adjust.app_token" is missing; it must be )" + kToken},
        BadFile{"token_11_characters", With("adjust.app_token", "\"k7rv2m9qx4t\""),
                R"(m.json: field "adjust.app_token" must be )" + kToken + ", not a text of 11 characters"},
        BadFile{"token_upper_case", With("adjust.app_token", "\"K7RV2M9QX4TZ\""),
                R"(m.json: field "adjust.app_token" must be )" + kToken + ", not a text of 12 characters"},
        BadFile{"token_a_number", With("adjust.app_token", "123456789012"),
                R"(m.json: field "adjust.app_token" must be )" + kToken + ", not a number"},
        BadFile{"adjust_unknown_field", With("adjust.environment", "\"sandbox\""),
                R"(m.json: unknown field "adjust.environment"; the fields of "adjust" are "app_token", )"
                R"("using_events", "purchase_event" and "events")"},
        BadFile{"using_events_a_text", With("adjust.using_events", "\"yes\""),
                R"(m.json: field "adjust.using_events" must be true or false, not a text of 3 characters)"},
        BadFile{"purchase_event_missing", With("adjust.purchase_event", ""),
                R"(m.json: field "adjust.purchase_event" is missing; it must be )" + kEventToken},
        BadFile{"purchase_event_5_characters", With("adjust.purchase_event", "\"p4w9z\""),
                R"(m.json: field "adjust.purchase_event" must be )" + kEventToken + ", not a text of 5 characters"},
        BadFile{"events_an_object", With("adjust.events", R"({"level_1": "a3kq7m"})"),
                R"(m.json: field "adjust.events" must be a list of events, each {"name": ..., "token": ...}, )"
                R"(not an object)"},
        BadFile{"an_event_a_text", With("adjust.events", R"(["level_1"])"),
                R"(m.json: field "adjust.events[0]" must be an event {"name": ..., "token": ...}, not a text )"
                R"(of 7 characters)"},
        BadFile{"an_event_without_its_token", With("adjust.events", R"([{"name": "level_1"}])"),
                R"(m.json: field "adjust.events[0].token" is missing; it must be )" + kEventToken},
        BadFile{"an_event_token_upper_case", With("adjust.events", R"([{"name": "level_1", "token": "A3KQ7M"}])"),
                R"(m.json: field "adjust.events[0].token" must be )" + kEventToken + ", not a text of 6 characters"},
        BadFile{"an_event_token_13_characters",
                With("adjust.events", R"([{"name": "level_1", "token": "a3kq7ma3kq7ma"}])"),
                R"(m.json: field "adjust.events[0].token" must be )" + kEventToken + ", not a text of 13 characters"},
        BadFile{"an_event_name_with_a_space", With("adjust.events", R"([{"name": "level 1", "token": "a3kq7m"}])"),
                R"(m.json: field "adjust.events[0].name" must be an event name of 1 to 64 letters, digits and )"
                R"("_", such as level_1, not a text of 7 characters)"},
        BadFile{"an_event_field_unknown",
                With("adjust.events", R"([{"name": "level_1", "token": "a3kq7m", "revenue": 1}])"),
                R"(m.json: unknown field "adjust.events[0].revenue"; the fields of an event are "name" and )"
                R"("token")"},
        BadFile{"an_event_name_twice", With("adjust.events", R"([{"name": "level_1", "token": "a3kq7m"}, )"
                                                             R"({"name": "level_1", "token": "b8tn2x"}])"),
                R"(m.json: field "adjust.events[1].name" is the name of adjust.events[0] again; expected each )"
                R"(event once, as only the first would be sent)"},
        // A value written where a field's name belongs: the name is not
        // shown, for it may be the key, a unit or the token.
        BadFile{"a_unit_as_a_field_name", With("admob.ca-app-pub-1533875514352642/8769825992", "1"),
                R"(m.json: unknown field of 38 characters (not shown); the fields of "admob" are "app_open", )"
                R"("banner", "square_banner", "interstitial", "splash_interstitial", "rewarded_video" and )"
                R"("rewarded_interstitial")"},
        BadFile{"a_token_as_a_field_name", With("adjust.k7rv2m9qx4tz", "1"),
                R"(m.json: unknown field of 12 characters (not shown); the fields of "adjust" are "app_token", )"
                R"("using_events", "purchase_event" and "events")"},
        BadFile{"links_missing", With("links", ""), R"(m.json: field "links" is missing; it must be an object)"},
        BadFile{"link_without_scheme", With("links.rate_us", "\"play.google.com/store\""),
                R"(m.json: field "links.rate_us" must be a link address with its scheme ("https://..."), )"
                R"(without spaces, not a text of 21 characters)"},
        BadFile{"link_with_a_space", With("links.privacy_policy", "\"https://armory.example.com/privacy policy\""),
                R"(m.json: field "links.privacy_policy" must be a link address with its scheme ("https://..."), )"
                R"(without spaces, not a text of 41 characters)"},
        BadFile{"link_unknown", With("links.support", "\"https://armory.example.com/help\""),
                R"(m.json: unknown field "links.support"; the fields of "links" are "rate_us", "more_games" and )"
                R"("privacy_policy")"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

// A file that is not JSON at all is told by its place and the parser's
// reason; what the parser read there (a key, a unit, the token, cut off or
// whole) is not in the message.
struct Broken {
  const char* what;
  std::string text;
  // Holds the line and column of the fault in the shipped file, so a line added above that place,
  // or a changed indent, moves the numbers.
  std::string message;
};
void PrintTo(const Broken& broken, std::ostream* os) { *os << broken.what; }

// The shipped text with its first `from` replaced by `to`.
std::string Broke(const std::string& from, const std::string& to) {
  // Works on the raw text because the results are meant to be invalid JSON, and because the file's
  // own line breaks must survive for the positions to hold.
  std::string text = ShippedText();
  const size_t at = text.find(from);
  // When the piece is no longer in the file the text comes back unbroken, and this names the piece
  // that was looked for.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Every key, unit and token of the shipped file, and the part of each
// that makes it the app's own (an AdMob unit without its common prefix).
std::vector<std::string> Secrets() {
  const MediationSettings& s = MediationSettings::BuiltIn();
  std::vector<std::string> out = {s.max.sdk_key, s.max.banner, s.max.interstitial, s.max.rewarded_video,
                                  s.adjust.app_token, s.adjust.purchase_event};
  for (const MediationSettings::AdjustApp::Event& event : s.adjust.events) out.push_back(event.token);
  // Cuts the 11 characters that all AdMob units share, which would give nothing away, and keeps
  // the publisher's digits, the slash and the unit's digits, 27 characters in all.
  for (const std::string& unit : {s.admob.app_open, s.admob.banner, s.admob.square_banner, s.admob.interstitial,
                                  s.admob.splash_interstitial, s.admob.rewarded_video, s.admob.rewarded_interstitial})
    out.push_back(unit.substr(std::string("ca-app-pub-").size()));
  return out;
}

class MediationFileNotJson : public testing::TestWithParam<Broken> {};

TEST_P(MediationFileNotJson, NamesThePlaceAndTheReasonButNothingOfTheTextRead) {
  const Broken& broken = GetParam();
  std::string message;
  try {
    MediationSettings::Parse("m.json", broken.text);
    FAIL() << "no error";
  } catch (const engine::content::ContentError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, broken.message);
  // "last read" is how the JSON library introduces the piece of input it quotes in its own syntax
  // errors; that part must have been left out.
  EXPECT_EQ(message.find("last read"), std::string::npos) << message;
  // Slides a window of eight characters over each value, so a part cut from its middle is found
  // too: a token of 12 gives five windows, the key of 86 gives 79. The bound is written as i + 8
  // because size() - 8 would wrap round to a huge number for a shorter value.
  for (const std::string& secret : Secrets())
    for (size_t i = 0; i + 8 <= secret.size(); ++i)
      ASSERT_EQ(message.find(secret.substr(i, 8)), std::string::npos) << message << " shows part of " << secret;
}

// A string left open runs on to the end of its line, so the missing quote gives the same error as
// a line break inside the key. The cut row stops six characters into the token: its quote stands
// at column 18, the characters fill 19 to 24, and the end is met at 25. The last row is a
// well-formed number that overflows a double, which the JSON library reports as out of range and
// not as a syntax error, hence the different wording.
INSTANTIATE_TEST_SUITE_P(
    Table, MediationFileNotJson,
    testing::Values(
        // The parser quoted the key up to the line break.
        Broken{"a_line_break_in_the_key",
               Broke("oY-JdOvaaAkDNMADr3Pqq6erOfFuPXjAozl2exQ92kxIC", "oY-JdOvaaAkDNMADr3Pqq6erOfFuPXjAozl2exQ92kxIC\n"),
               "m.json: not valid JSON: parse error at line 19, column 62: syntax error while parsing value - "
               "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n"},
        // ... and a whole unit when its closing quote went missing.
        Broken{"a_unit_left_open", Broke("/7259491691\",", "/7259491691,"),
               "m.json: not valid JSON: parse error at line 4, column 55: syntax error while parsing value - "
               "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n"},
        Broken{"the_token_unquoted", Broke("\"k7rv2m9qx4tz\"", "k7rv2m9qx4tz"),
               "m.json: not valid JSON: parse error at line 27, column 18: syntax error while parsing value - "
               "invalid literal"},
        Broken{"cut_short_in_the_token", ShippedText().substr(0, ShippedText().find("9qx4tz")),
               "m.json: not valid JSON: parse error at line 27, column 25: syntax error while parsing value - "
               "invalid string: missing closing quote"},
        // Digits of a unit made a number no double holds.
        Broken{"a_unit_as_a_huge_number", Broke("\"ca-app-pub-1533875514352642/4429721854\"", "1533875514352642e999"),
               "m.json: not valid JSON: number too large at line 8, column 42; expected numbers that fit a double "
               "(at most about 1.8e308)"}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.what); });

}  // namespace

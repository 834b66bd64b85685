/*
 * Checks how the app's settings are read from JSON text, what is said when a setting is wrong, and
 * how single settings are overridden for a run. One complete set of values is read as it stands,
 * then altered one field at a time to make most of the failing texts, whose messages are compared
 * whole. Reading a file reports trouble by throwing ContentError, while an override returns its
 * error as text. Overrides last as long as the engine::World they were made in, so each test that
 * makes or reads them creates one first.
 */
#include "game/screens/app_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/screens/shell.h"
#include "game/shell/game_configurations_script.h"

namespace {

using scenes::AppSettings;
using testing::StartsWith;

// Each setting whose shipped value is checked further down has a different value here, so a reader
// that fell back on the shipped values would fail. Without and With build on this text too, so it
// has to stay complete and valid: a second flaw in it could change which error a table row gets.
constexpr const char* kAll = R"({"internet_popup_policy": 2, "internet_check_interval": 7.5,
  "privacy_policy_link": "https://x.example/p", "testing_mode": true, "internet_watch_interval": 3,
  "ping_address": "1.1.1.1", "ping_time_out": 2, "good_ping_ms": 80,
  "simple_banner_size": "Simple_320x50", "simple_banner_fixed_position": true, "simple_banner_position": [12.5, 1800],
  "square_banner_fixed_position": true, "square_banner_position": [-3, 40], "device_above_2gb": false,
  "ads_loading_order": [5, 9, 5, -1], "ad_request_time_out": 0, "use_loading_bar": false,
  "game_contains_different_modes": true})";

TEST(AppSettings, ReadsEverySetting) {
  const AppSettings s = AppSettings::Parse("s.json", kAll);
  EXPECT_EQ(s.game.internet_popup_policy, 2);
  EXPECT_FLOAT_EQ(s.game.internet_check_interval, 7.5f);
  EXPECT_EQ(s.game.privacy_policy_link, "https://x.example/p");
  EXPECT_TRUE(s.mediation.testing_mode);
  EXPECT_FLOAT_EQ(s.mediation.internet_watch_interval, 3);
  EXPECT_EQ(s.mediation.ping_address, "1.1.1.1");
  EXPECT_FLOAT_EQ(s.mediation.ping_time_out, 2);
  EXPECT_EQ(s.mediation.good_ping_ms, 80);
  // The size is written as a name and kept as a number: "Simple_320x50" becomes 1, and the shipped
  // test expects 0.
  EXPECT_EQ(s.mediation.simple_banner_size, 1);
  EXPECT_TRUE(s.mediation.simple_banner_fixed_position);
  // A position is one list in the file but two fields here: [12.5, 1800] gives x 12.5 and y 1800.
  EXPECT_FLOAT_EQ(s.mediation.simple_banner_x, 12.5f);
  EXPECT_FLOAT_EQ(s.mediation.simple_banner_y, 1800);
  EXPECT_TRUE(s.mediation.square_banner_fixed_position);
  EXPECT_FLOAT_EQ(s.mediation.square_banner_x, -3);
  EXPECT_FLOAT_EQ(s.mediation.square_banner_y, 40);
  EXPECT_FALSE(s.mediation.device_above_2gb);
  // The order is kept exactly as written, with the repeated 5, the 9 that is outside the shipped 0
  // to 8, and the negative entry. The reader asks only for whole numbers that fit 32 bits.
  EXPECT_EQ(s.mediation.ads_loading_order, (std::vector<int32_t>{5, 9, 5, -1}));
  // Zero is a valid time-out, the low end of 0 to 3600, whereas internet_check_interval refuses
  // it.
  EXPECT_EQ(s.mediation.ad_request_time_out, 0);
  EXPECT_FALSE(s.mediation.use_loading_bar);
  EXPECT_TRUE(s.mediation.game_contains_different_modes);
}

// The shipped file keeps the values the app has always had, so a run with
// it plays as before.
TEST(AppSettings, TheShippedFileIsTheSourceTreesAndHoldsTheAppsValues) {
  // If the file cannot be opened, the text stays empty and the comparison with the built-in text
  // shows it.
  std::ifstream in(std::string(ARMORY_SOURCE_DIR) + "/" + std::string(scenes::kSettingsFile));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), scenes::BuiltInSettingsText());

  engine::World world;  // a clean start: no overrides
  const AppSettings s = AppSettings::Current();
  EXPECT_EQ(s.game.internet_popup_policy, 1);
  EXPECT_FLOAT_EQ(s.game.internet_check_interval, 5);
  EXPECT_EQ(s.game.privacy_policy_link, "https://armory.example.com/privacy-policy");
  EXPECT_FALSE(s.mediation.testing_mode);
  EXPECT_FLOAT_EQ(s.mediation.internet_watch_interval, 5);
  EXPECT_EQ(s.mediation.ping_address, "8.8.8.8");
  EXPECT_FLOAT_EQ(s.mediation.ping_time_out, 1);
  EXPECT_EQ(s.mediation.good_ping_ms, 120);
  // The ads manager's: an adaptive banner where it is asked for, MAX on
  // phones above 2 GB, every format once in its number's order, five
  // seconds for each first answer.
  EXPECT_EQ(s.mediation.simple_banner_size, 0);
  EXPECT_FALSE(s.mediation.simple_banner_fixed_position);
  EXPECT_FALSE(s.mediation.square_banner_fixed_position);
  EXPECT_TRUE(s.mediation.device_above_2gb);
  EXPECT_EQ(s.mediation.ads_loading_order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(s.mediation.ad_request_time_out, 5);
  // The splash's loading bar is used; the game has one mode, so its level
  // events carry none.
  EXPECT_TRUE(s.mediation.use_loading_bar);
  EXPECT_FALSE(s.mediation.game_contains_different_modes);
}

// One text the reader must refuse. The label becomes part of the test's name unchanged, so it may
// hold only letters, digits and underscores and must be unique in the table.
struct BadFile {
  const char* what;
  std::string text;
  std::string message;
};
// GoogleTest finds this by argument type and prints the label in place of the whole record, whose
// text can run to 200,000 brackets.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.what; }

class AppSettingsFileErrors : public testing::TestWithParam<BadFile> {};

// The message is compared whole, so a change in wording, in the order of the listed fields or in
// how a value is echoed needs the same change in the table. An exception of another type is not
// caught here and fails the test.
TEST_P(AppSettingsFileErrors, NameTheFileTheSettingAndWhatWasExpected) {
  const BadFile& bad = GetParam();
  try {
    AppSettings::Parse("s.json", bad.text);
    // Reached only when the reader accepts the text.
    FAIL() << "no error";
  } catch (const engine::content::ContentError& e) {
    EXPECT_EQ(e.what(), bad.message);
  }
}

// Gives the full settings with one field left out. A name that is not in kAll erases nothing, and
// the row would then fail with "no error".
std::string Without(std::string_view name) {
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(kAll);
  json.erase(std::string(name));
  return json.dump();
}

// Replaces a field, or adds it when the name is new. The value is JSON text, so a string needs its
// own quotes. The misspelt "ping_adress" is added next to the correct field, which leaves the
// unknown name as the only flaw.
std::string With(std::string_view name, const std::string& value) {
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(kAll);
  json[std::string(name)] = nlohmann::ordered_json::parse(value);
  return json.dump();
}

// Most rows break one rule of a complete file. 4294967296 is 2^32, which would become 0, a valid
// entry, if it were cut to 32 bits. The last two texts lack nearly every setting, yet the error is
// about the JSON, because parsing fails before the fields are checked. In the nested text 17
// characters come before the first bracket and the outer object is level 1, so the 512th bracket
// opens level 513 at column 17 + 512 = 529.
INSTANTIATE_TEST_SUITE_P(
    Table, AppSettingsFileErrors,
    testing::Values(
        BadFile{"not_an_object", "[1]", "s.json: must be a JSON object of settings, not [1]"},
        BadFile{"missing", Without("ping_address"),
                R"(s.json: field "ping_address" is missing; it must be a non-empty text)"},
        BadFile{"unknown", With("ping_adress", "\"x\""),
                R"(s.json: unknown field "ping_adress"; the fields of the settings are "internet_popup_policy", )"
                R"("internet_check_interval", "privacy_policy_link", "testing_mode", "internet_watch_interval", )"
                R"("ping_address", "ping_time_out", "good_ping_ms", "simple_banner_size", "simple_banner_fixed_position", )"
                R"("simple_banner_position", "square_banner_fixed_position", "square_banner_position", )"
                R"("device_above_2gb", "ads_loading_order", "ad_request_time_out", "use_loading_bar" and )"
                R"("game_contains_different_modes")"},
        BadFile{"policy_out_of_range", With("internet_popup_policy", "3"),
                R"(s.json: field "internet_popup_policy" must be a whole number from 0 to 2, not 3)"},
        BadFile{"interval_zero", With("internet_check_interval", "0"),
                R"(s.json: field "internet_check_interval" must be a positive number, not 0)"},
        BadFile{"testing_mode_as_number", With("testing_mode", "1"),
                R"(s.json: field "testing_mode" must be true or false, not 1)"},
        BadFile{"banner_size_unknown", With("simple_banner_size", "\"Large\""),
                R"(s.json: field "simple_banner_size" must be one of "Adaptive" or "Simple_320x50", not "Large")"},
        BadFile{"position_one_number", With("simple_banner_position", "[3]"),
                R"(s.json: field "simple_banner_position" must be a list of two numbers, x and y, not [3])"},
        BadFile{"position_text", With("square_banner_position", "[\"0\", 1]"),
                R"(s.json: field "square_banner_position" must be a list of two numbers, x and y, not ["0",1])"},
        BadFile{"order_not_a_list", With("ads_loading_order", "5"),
                R"(s.json: field "ads_loading_order" must be a list of whole numbers, not 5)"},
        BadFile{"order_fraction", With("ads_loading_order", "[0, 1.5]"),
                R"(s.json: field "ads_loading_order" must be a list of whole numbers, not [0,1.5])"},
        BadFile{"order_beyond_32_bits", With("ads_loading_order", "[4294967296]"),
                R"(s.json: field "ads_loading_order" must be a list of whole numbers, not [4294967296])"},
        BadFile{"time_out_negative", With("ad_request_time_out", "-1"),
                R"(s.json: field "ad_request_time_out" must be a whole number from 0 to 3600, not -1)"},
        BadFile{"number_too_large", R"({"ping_time_out": 1e400})",
                "s.json: not valid JSON: number overflow parsing '1e400'; expected numbers that fit a double (at "
                "most about 1.8e308)"},
        BadFile{"nesting_100000_deep",
                R"({"ping_address": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                "s.json: not valid JSON: lists and objects nest deeper than 512 levels at line 1, column 529; "
                "expected at most 512"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

struct OverrideCase {
  const char* name;
  const char* text;
  std::string error;  // empty: accepted
};

// The echoed value shows how the text was read. "1.5" parses as a number and comes back without
// quotes, while "often", "1e400" and "0,9,0" are no usable JSON and come back quoted. A setting
// that holds text or a name keeps its input as text, so "1" for the banner size is quoted too.
TEST(AppSettingsOverride, RefusesUnknownNamesAndWrongKindsInOneLine) {
  engine::World world;
  const OverrideCase cases[] = {
      {"ping_adress", "1.1.1.1",
       R"(unknown setting "ping_adress"; the settings are "internet_popup_policy", "internet_check_interval", )"
       R"("privacy_policy_link", "testing_mode", "internet_watch_interval", "ping_address", "ping_time_out", )"
       R"("good_ping_ms", "simple_banner_size", "simple_banner_fixed_position", "simple_banner_position", )"
       R"("square_banner_fixed_position", "square_banner_position", "device_above_2gb", "ads_loading_order", )"
       R"("ad_request_time_out", "use_loading_bar" and "game_contains_different_modes")"},
      {"internet_popup_policy", "often",
       R"(setting "internet_popup_policy" must be a whole number from 0 to 2, not "often")"},
      {"internet_popup_policy", "1.5",
       R"(setting "internet_popup_policy" must be a whole number from 0 to 2, not 1.5)"},
      {"internet_check_interval", "-2", R"(setting "internet_check_interval" must be a positive number, not -2)"},
      {"internet_check_interval", "1e400",
       R"(setting "internet_check_interval" must be a positive number, not "1e400")"},
      {"testing_mode", "yes", R"(setting "testing_mode" must be true or false, not "yes")"},
      {"ping_address", "", R"(setting "ping_address" must be a non-empty text, not "")"},
      {"ads_loading_order", "0,9,0", R"(setting "ads_loading_order" must be a list of whole numbers, not "0,9,0")"},
      {"ads_loading_order", "[0,x]", R"(setting "ads_loading_order" must be a list of whole numbers, not "[0,x]")"},
      {"simple_banner_position", "[1,2,3]",
       R"(setting "simple_banner_position" must be a list of two numbers, x and y, not [1,2,3])"},
      {"simple_banner_size", "1",
       R"(setting "simple_banner_size" must be one of "Adaptive" or "Simple_320x50", not "1")"},
  };
  for (const OverrideCase& c : cases) {
    // All rows run inside one test, so the trace is what tells which one failed.
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    EXPECT_EQ(AppSettings::Override(c.name, c.text), c.error);
  }
  // None of them changed anything.
  const AppSettings s = AppSettings::Current();
  EXPECT_EQ(s.game.internet_popup_policy, 1);
  EXPECT_FLOAT_EQ(s.game.internet_check_interval, 5);
  EXPECT_FALSE(s.mediation.testing_mode);
  EXPECT_EQ(s.mediation.ping_address, "8.8.8.8");
  // Nine is the length of the shipped order; a partly applied "0,9,0" would have left another
  // count.
  EXPECT_EQ(s.mediation.ads_loading_order.size(), 9u);
}

// A list is written as JSON writes it, in one word or quoted with spaces.
TEST(AppSettingsOverride, TakesAListAsJsonWritesIt) {
  engine::World world;
  EXPECT_EQ(AppSettings::Override("ads_loading_order", "[0,9,0]"), "");
  EXPECT_EQ(AppSettings::Current().mediation.ads_loading_order, (std::vector<int32_t>{0, 9, 0}));
  // An empty list is a valid order and stays empty; the shipped one does not take its place.
  EXPECT_EQ(AppSettings::Override("ads_loading_order", "[ ]"), "");
  EXPECT_TRUE(AppSettings::Current().mediation.ads_loading_order.empty());
  EXPECT_EQ(AppSettings::Override("square_banner_position", "[10, 20.5]"), "");
  EXPECT_FLOAT_EQ(AppSettings::Current().mediation.square_banner_y, 20.5f);
  // A name is given bare, without the quotes it has in the file.
  EXPECT_EQ(AppSettings::Override("simple_banner_size", "Simple_320x50"), "");
  EXPECT_EQ(AppSettings::Current().mediation.simple_banner_size, 1);
}

// The inner block destroys the first world before the second is made. Without it both would be
// alive at once, and the test could not show that overrides end with their world.
TEST(AppSettingsOverride, AnOverrideMadeBeforeLaunchReachesTheBuilderAndIsGoneInTheNextWorld) {
  {
    engine::World world;
    EXPECT_EQ(AppSettings::Override("internet_popup_policy", "0"), "");
    EXPECT_EQ(AppSettings::Override("internet_check_interval", "2.5"), "");
    // A text setting is taken as written, even when it reads as a number.
    EXPECT_EQ(AppSettings::Override("privacy_policy_link", "42"), "");
    // The overrides have to be in place before this call, since the script is checked right after
    // it for the values it was built with.
    GameConfigurationsScript& config = scenes::BuildGameConfigurations(world);
    EXPECT_EQ(config.InternetPopUpValue, 0);
    EXPECT_FLOAT_EQ(config.TimeCheckAterTime, 2.5f);
    EXPECT_EQ(config.PrivacyPolicyLink, "42");
  }
  engine::World next;
  GameConfigurationsScript& config = scenes::BuildGameConfigurations(next);
  // The shipped values are back, although nothing reset the three overrides by hand.
  EXPECT_EQ(config.InternetPopUpValue, 1);
  EXPECT_FLOAT_EQ(config.TimeCheckAterTime, 5);
  EXPECT_EQ(config.PrivacyPolicyLink, "https://armory.example.com/privacy-policy");
}

}  // namespace

#include "game/screens/mediation_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/content_reader.h"

namespace {

using scenes::MediationSettings;
using Json = nlohmann::ordered_json;

std::string ShippedText() {
  std::ifstream in(std::string(ARMORY_SOURCE_DIR) + "/" + std::string(scenes::kMediationFile));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MediationSettings, TheShippedFileIsBuiltInAndGivesEveryAdapterItsUnit) {
  EXPECT_EQ(ShippedText(), scenes::BuiltInMediationText());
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
    EXPECT_EQ(unit.substr(0, 28), units[0].substr(0, 28)) << unit;
    EXPECT_NE(unit.substr(0, 23), "ca-app-pub-394025609994") << "a test unit among the production ones: " << unit;
  }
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
}

// The shipped file with one field changed ("section.field"), or removed
// when `value` is empty.
std::string With(const std::string& path, const std::string& value) {
  Json json = Json::parse(ShippedText());
  const size_t dot = path.find('.');
  Json& at = dot == std::string::npos ? json : json[path.substr(0, dot)];
  const std::string field = dot == std::string::npos ? path : path.substr(dot + 1);
  if (value.empty())
    at.erase(field);
  else
    at[field] = Json::parse(value);
  return json.dump();
}

struct BadFile {
  const char* what;
  std::string text;
  std::string message;
};
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.what; }

class MediationFileErrors : public testing::TestWithParam<BadFile> {};

// One line naming the file and the field and what it must be, and never
// the value itself: a key or a unit does not go into a message.
TEST_P(MediationFileErrors, NameTheFieldAndWhatWasExpectedButNeverTheValue) {
  const BadFile& bad = GetParam();
  try {
    MediationSettings::Parse("m.json", bad.text);
    FAIL() << "no error";
  } catch (const engine::content::ContentError& e) {
    EXPECT_EQ(e.what(), bad.message);
  }
}

const std::string kAdMobUnit = R"(an AdMob ad unit ("ca-app-pub-", 16 digits, "/" and 10 digits))";
const std::string kKey = R"(a MAX SDK key of 86 letters, digits, "_" and "-")";
const std::string kToken = "an Adjust app token of 12 lower-case letters and digits";

INSTANTIATE_TEST_SUITE_P(
    Table, MediationFileErrors,
    testing::Values(
        BadFile{"not_json", "{", "m.json: not valid JSON: parse error at line 1, column 2: syntax error while parsing object key - unexpected end of "
                                 "input; expected string literal"},
        BadFile{"not_an_object", "[]",
                R"(m.json: must be a JSON object of the sections "admob", "admob_test", "max" and "adjust", not a list)"},
        BadFile{"unknown_section", With("adsense", "{}"),
                R"(m.json: unknown field "adsense"; the fields of the mediation settings are "admob", )"
                R"("admob_test", "max" and "adjust")"},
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
                R"(m.json: unknown field "adjust.environment"; the fields of "adjust" are "app_token")"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

}  // namespace

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/content/content_reader.h"

namespace {

using engine::content::ContentError;
using engine::content::FieldReader;
using engine::content::Json;
using engine::content::ParseJson;

struct ControlCase {
  const char* name;
  std::string key;         // a field name as the file spells it
  std::string_view shown;  // how the message quotes it
};

// Names the case in test listings, which otherwise show its bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ContentErrorLines : public testing::TestWithParam<ControlCase> {};

// A name taken from the file goes into the message; whatever it holds, the
// message stays one line and shows what was there.
TEST_P(ContentErrorLines, AFieldNameWithControlCharactersStaysOnOneLine) {
  const ControlCase& c = GetParam();
  Json object = Json::object();
  object[c.key] = 1;
  const std::string_view known[] = {"size"};
  try {
    FieldReader("box.json: the box: ", object).NoOtherFields(known, "a box");
    FAIL() << "an unknown field was accepted";
  } catch (const ContentError& error) {
    const std::string what = error.what();
    EXPECT_EQ(what.find_first_of("\n\r\t\x01\x1f\x7f"), std::string::npos) << what;
    EXPECT_NE(what.find(c.shown), std::string::npos) << what;
    EXPECT_EQ(what.rfind("box.json: the box: unknown field \"", 0), 0u) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, ContentErrorLines,
                         testing::Values(ControlCase{"LineFeed", "a\nb", "a\\nb"},
                                         ControlCase{"CarriageReturn", "a\r\nb", "a\\r\\nb"},
                                         ControlCase{"Tab", "a\tb", "a\\tb"},
                                         ControlCase{"OtherControls", std::string("a\x01\x1f\x7f", 4) + "b",
                                                     "a\\x01\\x1f\\x7fb"},
                                         ControlCase{"PlainNameUnchanged", "colour", "\"colour\""}),
                         [](const testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

// The settings file's escaped line break, read by the parser, reaches the
// message as a real one unless the error flattens it.
TEST(ContentErrorLines, AnEscapedLineBreakInAParsedFileStaysEscaped) {
  const auto parsed = ParseJson(R"({"internet\n_policy": 1})");
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  const std::string_view known[] = {"internet_policy"};
  try {
    FieldReader("settings.json: ", parsed.value).NoOtherFields(known, "the settings");
    FAIL() << "an unknown field was accepted";
  } catch (const ContentError& error) {
    EXPECT_EQ(std::string(error.what()),
              "settings.json: unknown field \"internet\\n_policy\"; the fields of the settings are "
              "\"internet_policy\"");
  }
}

}  // namespace

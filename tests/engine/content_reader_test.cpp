/*
 * Checks JSON parsing and the reading of single fields, largely by comparing error wording. The
 * two halves report trouble differently: ParseJson returns a result whose error string is filled
 * in, while FieldReader throws ContentError. The parse tests therefore inspect a returned value,
 * and the table of field errors runs one failing read per case against a shared record and
 * compares the caught message in full. A last test reads valid values through the same reader
 * calls, so the messages are not tested against a reader that refuses everything.
 */
#include "platform/content/content_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using engine::content::ContentError;
using engine::content::FieldReader;
using engine::content::Json;
using engine::content::kMaxNesting;
using engine::content::ParseJson;

// Nested(2) gives "[[]]": the innermost list is empty, so the text is valid JSON at any depth of
// one or more, and its depth is the number of opening brackets.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ContentParse, TakesNestingUpToTheLimitAndRefusesOneMore) {
  EXPECT_TRUE(ParseJson(Nested(kMaxNesting)).Ok());
  // The text is one line of brackets and columns count from 1, so the 513th '[' sits at column
  // 513. The 512 in the message is spelled out, so changing kMaxNesting means changing these
  // strings too.
  const auto refused = ParseJson(Nested(kMaxNesting + 1));
  EXPECT_EQ(refused.error, "lists and objects nest deeper than 512 levels at line 1, column 513; expected at most 512");
}

TEST(ContentParse, BracketsInsideTextDoNotCountAsNesting) {
  // An escaped quote must not end the text early and let its brackets count.
  const std::string text = "{\"a\": \"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}";
  const auto parsed = ParseJson(text);
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  // 1000 '[' plus one quote plus 1000 '{' makes 2001: the backslash before the quote is part of
  // the escape and is gone after parsing.
  EXPECT_EQ(parsed.value["a"].get<std::string>().size(), 2001u);
}

TEST(ContentParse, NamesTheLineAndColumnOfTheLevelTooMany) {
  const std::string text = "{\n  \"a\": " + Nested(600) + "\n}";
  EXPECT_EQ(ParseJson(text).error,
            "lists and objects nest deeper than 512 levels at line 2, column 519; expected at most 512");
}

TEST(ContentParse, ANumberNoDoubleHoldsIsAnErrorNotACrash) {
  for (const char* text : {"1e400", "[-1e400]", R"({"x": 123e999})"}) {
    const auto parsed = ParseJson(text);
    EXPECT_THAT(parsed.error, testing::StartsWith("number overflow parsing ")) << text;
    EXPECT_THAT(parsed.error, testing::EndsWith("; expected numbers that fit a double (at most about 1.8e308)"));
  }
  // Just under the largest double, about 1.8e308, so a big exponent alone is not refused.
  EXPECT_TRUE(ParseJson("1e308").Ok());
}

TEST(ContentParse, SyntaxErrorsKeepTheParsersWordsOnOneLine) {
  const auto parsed = ParseJson("{\n\"a\": [\n}");
  EXPECT_THAT(parsed.error, testing::StartsWith("[json.exception.parse_error.101] parse error at line 3, column 1"));
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  // WithoutParserTag drops the bracketed exception name in front, and rfind with position 0
  // returning 0 means "starts with".
  EXPECT_EQ(engine::content::WithoutParserTag(parsed.error).rfind("parse error at line 3", 0), 0u);
}

// A file of keys asks for errors that show nothing it read: the place,
// counted as the parser counts it, and the reason, as one line.
struct QuietCase {
  const char* text;
  std::string error;
};

TEST(ContentParse, WithNothingReadAnErrorHasItsPlaceAndReasonButNoneOfTheText) {
  using engine::content::ErrorText;
  // Columns point at the last character the parser took in. In the second case the 's' is
  // character 7; in the unclosed string the text has 13 characters and the end counts as 14; in
  // the last case a space and the nine characters of 12345e999 end at column 10.
  const QuietCase cases[] = {
      {"{\n\"a\": [\n}", "parse error at line 3, column 1: syntax error while parsing value - unexpected '}'; "
                          "expected '[', '{', or a literal"},
      {"{\"a\": secret}", "parse error at line 1, column 7: syntax error while parsing value - invalid literal"},
      {"{\"a\": \"secret", "parse error at line 1, column 14: syntax error while parsing value - invalid string: "
                         "missing closing quote"},
      {"{\"a\":\n  \"secret\n\"}", "parse error at line 2, column 10: syntax error while parsing value - invalid "
                                  "string: control character U+000A (LF) must be escaped to \\u000A or \\n"},
      {"[1,\n 12345e999]", "number too large at line 2, column 10; expected numbers that fit a double (at most "
                         "about 1.8e308)"},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto quiet = ParseJson(c.text, ErrorText::kNothingRead);
    EXPECT_EQ(quiet.error, c.error);
    EXPECT_EQ(quiet.error.find("secret"), std::string::npos);
    EXPECT_EQ(quiet.error.find("12345"), std::string::npos);
  }
  // The same text read as before by the other files: the parser's words,
  // with what it read.
  EXPECT_NE(ParseJson("{\"a\": \"secret").error.find("last read: '\"secret'"), std::string::npos);
  // The quiet mode changes the wording of errors, not what is accepted.
  EXPECT_TRUE(ParseJson("{\"a\": 1}", ErrorText::kNothingRead).Ok());
}

struct FieldCase {
  const char* what;
  std::function<void(const FieldReader&)> read;
  std::string message;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

class ContentFieldErrors : public testing::TestWithParam<FieldCase> {};

TEST_P(ContentFieldErrors, NameTheRecordAndTheFieldAndWhatWasExpected) {
  // Each value is good JSON but wrong for the read that asks for it: 3 lies outside 4 to 9, 0.5 is
  // not whole, "x y" has a blank, and the 2 in "c" is above 1.
  const Json record = Json::parse(R"({"n": 3, "f": 0.5, "t": "x y", "b": true, "c": [1, 2, 0, 1], "k": "Up"})");
  const FieldReader reader("f.json: thing 2: ", record, "Box.");
  try {
    GetParam().read(reader);
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.what(), GetParam().message);
  }
}

// Fields b, c, k and t are all absent from this list, yet the unknown_field case expects one name,
// t, the first of them as the record is written.
constexpr std::string_view kKnown[] = {"n", "f"};
constexpr std::string_view kDirections[] = {"Up", "Down"};

// The first member of each case becomes part of the test's name, where GoogleTest accepts letters,
// digits and underscores, so it must keep to those and be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentFieldErrors,
    testing::Values(
        FieldCase{"missing", [](const FieldReader& r) { r.Flag("z"); },
                  R"(f.json: thing 2: field "Box.z" is missing; it must be true or false)"},
        FieldCase{"whole_out_of_range", [](const FieldReader& r) { r.WholeNumber("n", 4, 9); },
                  R"(f.json: thing 2: field "Box.n" must be a whole number from 4 to 9, not 3)"},
        FieldCase{"fraction_as_whole", [](const FieldReader& r) { r.WholeNumber("f", 0, 9); },
                  R"(f.json: thing 2: field "Box.f" must be a whole number from 0 to 9, not 0.5)"},
        FieldCase{
            "asset_with_blank", [](const FieldReader& r) { r.AssetId("t", "a picture id"); },
            R"(f.json: thing 2: field "Box.t" must be a picture id (letters, digits, '_', '-' or '.'), not "x y")"},
        FieldCase{"colour_out_of_range", [](const FieldReader& r) { r.Colour("c"); },
                  R"(f.json: thing 2: field "Box.c" must be a colour: four numbers from 0 to 1 (red, green, blue, )"
                  R"(alpha), not [1,2,0,1])"},
        FieldCase{"choice", [](const FieldReader& r) { r.Choice("t", kDirections); },
                  R"(f.json: thing 2: field "Box.t" must be one of "Up" or "Down", not "x y")"},
        FieldCase{"unknown_field", [](const FieldReader& r) { r.NoOtherFields(kKnown, "a box"); },
                  R"(f.json: thing 2: unknown field "Box.t"; the fields of a box are "n" and "f")"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.what); });

TEST(ContentFields, ReadWhatIsThere) {
  const Json record = Json::parse(R"({"n": 3, "f": 0.5, "b": true, "c": [1, 0.5, 0, 1], "k": "Down"})");
  const FieldReader r("f.json: ", record);
  EXPECT_EQ(r.WholeNumber("n", 0, 9), 3);
  EXPECT_FLOAT_EQ(r.PositiveNumber("f"), 0.5f);
  EXPECT_TRUE(r.Flag("b"));
  EXPECT_FALSE(r.FlagOr("absent", false));
  EXPECT_EQ(r.Colour("c"), (engine::Color{1, 0.5f, 0, 1}));
  // Choice returns the position in the list, and "Down" is at index 1 of kDirections.
  EXPECT_EQ(r.Choice("k", kDirections), 1);
}

}  // namespace

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/math.h"

// What every reader of the JSON files under content/ shares: parsing that
// turns any bad text into one line instead of a crash, the short form of a
// value inside a message, and typed access to a record's fields whose
// complaints name the file, the record and the field and say what was
// expected.
namespace engine::content {

using Json = nlohmann::ordered_json;

// A content file that does not hold together; what() is one line, whatever
// the file put in the names a message quotes: a line break or any other
// control character in it shows as its escape (\n, \x01).
class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& message);
};

// Deeper than this, no content file of ours is meant; it is far below what
// would strain the stack of the parser or of a value's copy and teardown.
inline constexpr size_t kMaxNesting = 512;

// The text parsed, or `error`: the parser's own words on one line (its
// "[json.exception...]" tag left in; see WithoutParserTag), or ours for
// nesting deeper than kMaxNesting and for numbers no double holds.
struct Parsed {
  Json value;
  std::string error;
  bool Ok() const { return error.empty(); }
};
// How much of the text an error may show. The parser's own words quote
// what it read last ("last read: '...'"), which helps with a typo in a
// catalogue but would put a key or an ad unit into a message; a file that
// holds those asks for kNothingRead: then the error is ours, "parse error
// at line L, column C: " and the parser's reason without the text it
// read, and a number too large for a double is named by its place only.
enum class ErrorText { kWithTextRead, kNothingRead };
Parsed ParseJson(std::string_view text, ErrorText shown = ErrorText::kWithTextRead);

// The parser's words without its "[json.exception.parse_error.101] " tag.
std::string WithoutParserTag(std::string message);

// The value as a message shows it: its JSON, cut to `longest` characters.
std::string Shown(const Json& value, size_t longest);

// "a", "b" or "c" (the last joint is the caller's: " or ", " and ").
std::string QuotedList(std::span<const std::string_view> names, std::string_view last_joint = " or ");

// Letters, digits, '_', '-' and '.', and at least one: a name the player
// looks up (a picture, a sound), so nothing a file name could not carry.
bool IsAssetName(std::string_view name);

// A JSON number that is finite; its value in `out`.
bool FiniteNumber(const Json& value, double* out);

// Four numbers from 0 to 1: red, green, blue, alpha.
std::optional<Color> ColourOf(const Json& value);

// Reads the fields of one JSON object. Every complaint is one line:
// `where` (the file and the record, ending in ": "), then `field "PREFIX
// NAME"` and what was wrong with it.
class FieldReader {
 public:
  FieldReader(std::string where, const Json& object, std::string field_prefix = {});

  [[noreturn]] void Fail(std::string_view field, const std::string& what) const;

  bool Has(std::string_view field) const { return object_.contains(field); }
  const Json& Required(std::string_view field, std::string_view expected) const;

  std::string Text(std::string_view field) const;  // non-empty
  // An asset name (IsAssetName); `what` says which kind ("a picture id").
  std::string AssetId(std::string_view field, std::string_view what) const;
  int WholeNumber(std::string_view field, int64_t min, int64_t max) const;
  // A number a 32-bit float holds and `fits` accepts.
  float Number(std::string_view field, std::string_view expected, bool (*fits)(double)) const;
  float PositiveNumber(std::string_view field) const;
  float NonNegativeNumber(std::string_view field) const;
  float AnyNumber(std::string_view field) const;
  bool Flag(std::string_view field) const;
  bool FlagOr(std::string_view field, bool fallback) const { return Has(field) ? Flag(field) : fallback; }
  Color Colour(std::string_view field) const;
  // The index of the name the field holds.
  int Choice(std::string_view field, std::span<const std::string_view> names) const;

  // Fields this record does not know: typos must not pass silently.
  // `record` names the kind of record ("a skin").
  void NoOtherFields(std::span<const std::string_view> known, std::string_view record) const;

  [[noreturn]] void Wrong(std::string_view field, std::string_view expected, const Json& found) const;

  const std::string& Where() const { return where_; }

 private:
  std::string where_;
  const Json& object_;
  std::string field_prefix_;
};

}  // namespace engine::content

#include "platform/content/content_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine::content {

namespace {

// The first place where lists and objects nest deeper than kMaxNesting, as
// "line L, column C", or empty. Brackets inside strings do not count. The
// parser itself would build the whole tree first, and tearing down or
// printing one 100,000 levels deep can run out of stack.
std::string TooDeep(std::string_view text) {
  // Columns count bytes from 1: the increment comes before the checks, and a newline resets to 0
  // so that the next byte is column 1.
  size_t depth = 0, line = 1, column = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    if (in_string) {
      // The character after a backslash is used up here, so an escaped quote does not end the
      // string, while a quote after an escaped backslash does.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // The 512th open level passes; the 513th is reported.
      if (++depth > kMaxNesting) return "line " + std::to_string(line) + ", column " + std::to_string(column);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth test above keeps a stray closing bracket from wrapping the unsigned count; such
      // text is left for the parser to refuse.
      --depth;
    }
  }
  return {};
}

constexpr std::string_view kFitADouble = "; expected numbers that fit a double (at most about 1.8e308)";

// Where the parser stopped and what it quotes there, found by a second
// pass that builds nothing: the exception of the first pass has no place
// for a number too large, and its message mixes the text read into the
// reason.
class Stop : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& last_read, const Json::exception& e) override {
    found = true;
    bytes_read = position;
    quoted = last_read;
    id = e.id;
    what = e.what();
    return false;
  }

  bool found = false;
  std::size_t bytes_read = 0;
  std::string quoted;
  int id = 0;
  std::string what;
};

// "line L, column C" of the byte the parser read last (one past the end
// when it ran out of text), counted from 1.
std::string LineAndColumn(std::string_view text, std::size_t bytes_read) {
  const std::size_t at = std::min(bytes_read == 0 ? 0 : bytes_read - 1, text.size());
  const std::string_view before = text.substr(0, at);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = line_start == std::string_view::npos ? at + 1 : at - line_start;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's reason alone: its tag, its own place ("parse error at line
// 1, column 5: ") and the text it quotes taken out.
std::string Reason(const Stop& stop) {
  std::string reason = WithoutParserTag(stop.what);
  if (reason.rfind("parse error", 0) == 0)
    if (const std::size_t colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
  const std::string quote = "; last read: '" + stop.quoted + "'";
  if (const std::size_t at = reason.find(quote); at != std::string::npos) {
    reason.erase(at, quote.size());
  } else if (const std::size_t cut = reason.find("; last read: "); cut != std::string::npos) {
    // Not quoted as expected: nothing from the quote on can be trusted.
    reason.erase(cut);
  }
  return reason;
}

std::string ErrorWithNothingRead(std::string_view text) {
  Stop stop;
  Json::sax_parse(text, &stop);
  if (!stop.found) return "not JSON the parser takes";  // the first pass failed, so the second must too
  const std::string at = LineAndColumn(text, stop.bytes_read);
  // 406 is the parser's number overflow, whose words quote the number.
  if (stop.id == 406) return "number too large at " + at + std::string(kFitADouble);
  return "parse error at " + at + ": " + Reason(stop);
}

}  // namespace

Parsed ParseJson(std::string_view text, ErrorText shown) {
  Parsed parsed;
  if (std::string at = TooDeep(text); !at.empty()) {
    parsed.error = "lists and objects nest deeper than " + std::to_string(kMaxNesting) + " levels at " + at +
                   "; expected at most " + std::to_string(kMaxNesting);
    return parsed;
  }
  try {
    parsed.value = Json::parse(text);
  } catch (const Json::out_of_range& e) {
    // The one the parser throws for a number like 1e400.
    parsed.error = WithoutParserTag(e.what()) + std::string(kFitADouble);
  } catch (const Json::exception& e) {
    parsed.error = e.what();
  }
  if (!parsed.error.empty() && shown == ErrorText::kNothingRead) parsed.error = ErrorWithNothingRead(text);
  std::replace(parsed.error.begin(), parsed.error.end(), '\n', ' ');
  return parsed;
}

std::string WithoutParserTag(std::string message) {
  // The tag is cut only where it opens the message: "[json.exception.out_of_range.406] number
  // overflow" becomes "number overflow", and text without it comes back unchanged.
  if (size_t end = message.find("] "); message.rfind("[json.exception", 0) == 0 && end != std::string::npos)
    message = message.substr(end + 2);
  return message;
}

namespace {

// The message with every control character written as its escape.
std::string OneLine(const std::string& message) {
  std::string line;
  line.reserve(message.size());
  for (const char c : message) {
    // Unsigned, because plain char may be negative, and UTF-8 bytes from 0x80 up would then
    // compare below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xf];
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

ContentError::ContentError(const std::string& message) : std::runtime_error(OneLine(message)) {}

std::string Shown(const Json& value, size_t longest) {
  // The value is shown in an error line: bytes that are not UTF-8 (a file
  // or a scenario line in another encoding) must not stop the error itself.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > longest) text = text.substr(0, longest - 3) + "...";
  return text;
}

std::string QuotedList(std::span<const std::string_view> names, std::string_view last_joint) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // Three names take a comma and then last_joint, two take last_joint alone, and a single name
    // takes neither.
    if (i > 0) text += i + 1 == names.size() ? std::string(last_joint) : ", ";
    text += '"' + std::string(names[i]) + '"';
  }
  return text;
}

bool IsAssetName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// out is left alone for a value that is no number, but is written even when the number turns out
// not to be finite.
bool FiniteNumber(const Json& value, double* out) {
  if (!value.is_number()) return false;
  *out = value.get<double>();
  return std::isfinite(*out);
}

std::optional<Color> ColourOf(const Json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  std::array<double, 4> c{};
  for (size_t i = 0; i < 4; ++i)
    if (!FiniteNumber(value[i], &c[i]) || c[i] < 0 || c[i] > 1) return std::nullopt;
  return Color{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
               static_cast<float>(c[3])};
}

// ---- FieldReader

namespace {
// Short enough to sit inside a one-line message after the field's name.
constexpr size_t kShownInField = 40;
}  // namespace

// Holds a reference to object, not a copy, so the object must outlive the reader.
FieldReader::FieldReader(std::string where, const Json& object, std::string field_prefix)
    : where_(std::move(where)), object_(object), field_prefix_(std::move(field_prefix)) {}

void FieldReader::Fail(std::string_view field, const std::string& what) const {
  throw ContentError(where_ + "field \"" + field_prefix_ + std::string(field) + "\" " + what);
}

void FieldReader::Wrong(std::string_view field, std::string_view expected, const Json& found) const {
  Fail(field, "must be " + std::string(expected) + ", not " + Shown(found, kShownInField));
}

// The returned reference points into the record. A field holding null counts as present, so it is
// the typed reader that turns it down.
const Json& FieldReader::Required(std::string_view field, std::string_view expected) const {
  auto it = object_.find(field);
  if (it == object_.end()) Fail(field, "is missing; it must be " + std::string(expected));
  return *it;
}

std::string FieldReader::Text(std::string_view field) const {
  constexpr std::string_view kExpected = "a non-empty text";
  const Json& v = Required(field, kExpected);
  if (!v.is_string() || v.get<std::string>().empty()) Wrong(field, kExpected, v);
  return v.get<std::string>();
}

std::string FieldReader::AssetId(std::string_view field, std::string_view what) const {
  const std::string expected = std::string(what) + " (letters, digits, '_', '-' or '.')";
  const Json& v = Required(field, expected);
  if (!v.is_string() || !IsAssetName(v.get<std::string>())) Wrong(field, expected, v);
  return v.get<std::string>();
}

int FieldReader::WholeNumber(std::string_view field, int64_t min, int64_t max) const {
  const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  const Json& v = Required(field, expected);
  int64_t n = 0;
  bool whole = false;
  // Asked first because is_number_integer is also true of unsigned values. One above the int64_t
  // maximum is refused here instead of turning negative in the cast.
  if (v.is_number_unsigned()) {
    whole = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (whole) n = static_cast<int64_t>(v.get<uint64_t>());
  } else if (v.is_number_integer()) {
    whole = true;
    n = v.get<int64_t>();
  }
  if (!whole || n < min || n > max) Wrong(field, expected, v);
  // The range check is all that guards this narrowing, so min and max must themselves fit an int.
  // A 5.0 does not get here: it is stored as floating point.
  return static_cast<int>(n);
}

float FieldReader::Number(std::string_view field, std::string_view expected, bool (*fits)(double)) const {
  const Json& v = Required(field, expected);
  double n = 0;
  // 1e39 is a finite double but above float's maximum of about 3.4e38, so it is refused before the
  // cast. fits runs last and sees only finite values within that range.
  if (!FiniteNumber(v, &n) || std::abs(n) > std::numeric_limits<float>::max() || !fits(n)) Wrong(field, expected, v);
  return static_cast<float>(n);
}

float FieldReader::PositiveNumber(std::string_view field) const {
  return Number(field, "a positive number", [](double x) { return x > 0; });
}

float FieldReader::NonNegativeNumber(std::string_view field) const {
  return Number(field, "a number, 0 or more", [](double x) { return x >= 0; });
}

float FieldReader::AnyNumber(std::string_view field) const {
  return Number(field, "a number", [](double) { return true; });
}

bool FieldReader::Flag(std::string_view field) const {
  const Json& v = Required(field, "true or false");
  if (!v.is_boolean()) Wrong(field, "true or false", v);
  return v.get<bool>();
}

Color FieldReader::Colour(std::string_view field) const {
  constexpr std::string_view kExpected = "a colour: four numbers from 0 to 1 (red, green, blue, alpha)";
  const Json& v = Required(field, kExpected);
  std::optional<Color> colour = ColourOf(v);
  if (!colour) Wrong(field, kExpected, v);
  return *colour;
}

// The result is a position in names, so reordering that list changes what callers get. Matching is
// exact, case included.
int FieldReader::Choice(std::string_view field, std::span<const std::string_view> names) const {
  const std::string expected = "one of " + QuotedList(names);
  const Json& v = Required(field, expected);
  if (v.is_string())
    for (size_t i = 0; i < names.size(); ++i)
      if (v.get<std::string>() == names[i]) return static_cast<int>(i);
  Wrong(field, expected, v);
}

// Stops at the first unknown field in file order, which ordered_json keeps.
void FieldReader::NoOtherFields(std::span<const std::string_view> known, std::string_view record) const {
  for (auto it = object_.begin(); it != object_.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      throw ContentError(where_ + "unknown field \"" + field_prefix_ + it.key() + "\"; the fields of " +
                         std::string(record) + " are " + QuotedList(known, " and "));
}

}  // namespace engine::content

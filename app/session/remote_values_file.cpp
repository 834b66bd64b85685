/*
 * Turns a JSON file into key and text pairs for the simulated Remote Config server, or into one
 * line saying what is wrong with it. ReadRemoteValues drives the steps: ReadText loads the bytes
 * under a size limit, the content parser makes JSON of them, and each member is looked up among
 * the app's remote keys and turned into text by ServerText according to its kind. The first
 * problem ends the read with its message; an empty string means success.
 */
#include "app/session/remote_values_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "mediation/services/custom_ads_script.h"
#include "platform/content/content_reader.h"
#include "platform/device/outside_services.h"
#include "platform/engine/shown_input.h"

namespace armory {

namespace {

namespace content = engine::content;
using Kind = CustomAdsScript::RemoteKind;

// Far more than eleven keys need; a file past it was given by mistake.
constexpr size_t kMaxBytes = 1024 * 1024;

constexpr std::string_view kExpected = "a JSON object of remote values, such as {\"AdTime\": 30, \"Reviewbool\": true}";

std::string Line(const std::string& path, std::string_view what, std::string_view expected) {
  return engine::EscapedControls("armory: --remote-values " + engine::ShownInput(path) + ": " + std::string(what) +
                                 "; expected " + std::string(expected));
}

std::string KindText(Kind kind) {
  switch (kind) {
    case Kind::kBool:
      return "true or false";
    case Kind::kDouble:
      return "a number";
    case Kind::kWholeNumber:
      return "a whole number from " + std::to_string(std::numeric_limits<int64_t>::min()) + " to " +
             std::to_string(std::numeric_limits<int64_t>::max());
  }
  // Reached only by a value outside the cases above, so the function still returns something.
  return {};
}

// The value as the server holds it, or nothing when it is not of `kind`.
std::optional<std::string> ServerText(const content::Json& value, Kind kind) {
  switch (kind) {
    case Kind::kBool:
      if (!value.is_boolean()) return std::nullopt;
      return device::FirebaseDefaultText(value.get<bool>());
    case Kind::kDouble: {
      double number = 0;
      if (!content::FiniteNumber(value, &number)) return std::nullopt;
      return device::FirebaseDefaultText(number);
    }
    case Kind::kWholeNumber:
      // This must come before the integer test, which unsigned values pass too:
      // 9223372036854775808 would otherwise wrap to a negative number in get<int64_t>.
      if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
      // The test is on how the number was written: 30 passes, while 30.0 is parsed as floating
      // point and refused.
      if (!value.is_number_integer()) return std::nullopt;
      return device::FirebaseDefaultText(value.get<int64_t>());
  }
  return std::nullopt;
}

bool ReadText(const std::string& path, std::string& text, std::string& problem) {
  std::error_code ec;
  // With `ec` the check does not throw; a missing path gives false here and is reported by the
  // open below, with its errno.
  if (std::filesystem::is_directory(path, ec)) {
    problem = Line(path, "it is a folder", "a readable JSON file of remote values");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = Line(path, "cannot read it (" + std::string(std::strerror(errno)) + ")",
                   "a readable JSON file of remote values");
    return false;
  }
  // No more than one byte past the limit, whatever the file is.
  std::string buffer;
  char piece[64 * 1024];
  // The last piece is usually short and sets the stream's fail bit, so the count read decides, not
  // the stream's state. At exactly the limit one more read is tried, which tells a file of 1 MB
  // from a larger one.
  while (buffer.size() <= kMaxBytes && in.read(piece, sizeof piece).gcount() > 0)
    buffer.append(piece, static_cast<size_t>(in.gcount()));
  // Reaching the end sets only the eof and fail bits; bad means the read itself broke.
  if (in.bad()) {
    problem = Line(path, "cannot read it (" + std::string(std::strerror(errno)) + ")",
                   "a readable JSON file of remote values");
    return false;
  }
  if (buffer.size() > kMaxBytes) {
    problem = Line(path, "larger than 1 MB", kExpected);
    return false;
  }
  text = std::move(buffer);
  return true;
}

}  // namespace

std::string ReadRemoteValues(const std::string& path, RemoteValues& out) {
  std::string text, problem;
  if (!ReadText(path, text, problem)) return problem;
  const content::Parsed parsed = content::ParseJson(text);
  if (!parsed.Ok()) {
    // The parser's words often end in what it expected there; else ours.
    const std::string words = content::WithoutParserTag(parsed.error);
    // Words that already say what was expected are used as they stand, so the line never gets a
    // second such clause.
    if (words.find("; expected ") == std::string::npos) return Line(path, "not valid JSON: " + words, kExpected);
    return engine::EscapedControls("armory: --remote-values " + engine::ShownInput(path) + ": not valid JSON: " +
                                   words);
  }
  if (!parsed.value.is_object())
    return Line(path, "holds " + content::Shown(parsed.value, 40) + ", not an object", kExpected);

  const auto& keys = CustomAdsScript::RemoteKeys();
  RemoteValues values;
  for (auto it = parsed.value.begin(); it != parsed.value.end(); ++it) {
    const auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == it.key(); });
    if (known == keys.end()) {
      std::vector<std::string> names;
      for (const auto& [name, kind] : keys) names.emplace_back(name);
      // Three names a, b and c come out as "a, b or c".
      std::string list;
      for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
      return Line(path, "unknown key " + engine::Quoted(it.key()), "one of " + list);
    }
    std::optional<std::string> server_text = ServerText(it.value(), known->second);
    if (!server_text)
      return Line(path, "key " + engine::Quoted(it.key()) + " holds " + content::Shown(it.value(), 40),
                  KindText(known->second) + " for " + it.key());
    values.emplace_back(it.key(), std::move(*server_text));
  }
  // Replaced only once every member has passed; an empty object succeeds and leaves `out` empty.
  out = std::move(values);
  return {};
}

}  // namespace armory

/*
 * Turns the notifications JSON into title and info pairs in the list's own order, or throws at the
 * first fault, so a partial list is never returned. The checks run from the outside in: the text,
 * the root object, its one field, the list, then each entry.
 */
#include "game/content/notification_texts.h"

#include <array>
#include <string>

#include "platform/content/content_reader.h"

namespace scenes {

namespace {

namespace content = engine::content;
using content::FieldReader;
using content::Json;

constexpr std::array<std::string_view, 1> kTopFields = {"notifications"};
constexpr std::array<std::string_view, 2> kEntryFields = {"title", "info"};
constexpr std::string_view kExpectedList = "a list of at least one entry {\"title\": TEXT, \"info\": TEXT}";

NotificationInfo ReadEntry(const std::string& file, const Json& entry, size_t index) {
  // The index counts from 0, so the second entry's messages begin "content/notifications.json:
  // notification 1: ".
  const std::string where = file + ": notification " + std::to_string(index) + ": ";
  if (!entry.is_object())
    throw content::ContentError(where + "must be an object with \"title\" and \"info\", not " +
                                content::Shown(entry, 40));
  const FieldReader r(where, entry);
  r.NoOtherFields(kEntryFields, "a notification");
  return {r.Text("title"), r.Text("info")};
}

}  // namespace

std::vector<NotificationInfo> ParseNotificationTexts(std::string_view file_name, std::string_view text) {
  const std::string file(file_name);
  content::Parsed parsed = content::ParseJson(text);
  if (!parsed.Ok())
    throw content::ContentError(file + ": not valid JSON: " + content::WithoutParserTag(parsed.error));
  // This and the list below refer into the parsed value, which must stay alive until the last
  // entry is read.
  const Json& root = parsed.value;
  if (!root.is_object())
    throw content::ContentError(file + ": must be a JSON object with \"notifications\", not " +
                                content::Shown(root, 40));
  const FieldReader top(file + ": ", root);
  top.NoOtherFields(kTopFields, "the notifications file");
  const Json& list = top.Required("notifications", kExpectedList);
  // An empty array is refused along with a value that is no array. The loop below tests neither
  // again and relies on Wrong throwing here.
  if (!list.is_array() || list.empty()) top.Wrong("notifications", kExpectedList, list);
  std::vector<NotificationInfo> texts;
  texts.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) texts.push_back(ReadEntry(file, list[i], i));
  return texts;
}

const std::vector<NotificationInfo>& BuiltInNotificationTexts() {
  // Read once; a broken file throws at every use, and the test suite reads
  // it, so it does not get far.
  static const std::vector<NotificationInfo> texts = ParseNotificationTexts(kNotificationsFile, BuiltInNotificationsText());
  return texts;
}

}  // namespace scenes

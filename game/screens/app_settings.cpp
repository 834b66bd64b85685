#include "game/screens/app_settings.h"

#include <algorithm>

#include "platform/engine/app_statics.h"

namespace scenes {

namespace {

namespace content = engine::content;
using content::FieldReader;
using content::Json;

AppSettings Read(const FieldReader& r) {
  AppSettings settings;
  settings.game = ReadGameSettings(r);
  settings.mediation = mediation_wiring::ReadSceneSettings(r);
  return settings;
}

// Checks only the outer shape: valid JSON, an object, no unknown names. Missing settings and wrong
// kinds come to light later, in Read.
Json ParseRoot(std::string_view file_name, std::string_view text) {
  const std::string file(file_name);
  content::Parsed parsed = content::ParseJson(text);
  if (!parsed.Ok())
    throw content::ContentError(file + ": not valid JSON: " + content::WithoutParserTag(parsed.error));
  if (!parsed.value.is_object())
    throw content::ContentError(file + ": must be a JSON object of settings, not " + content::Shown(parsed.value, 40));
  const std::vector<std::string_view> names = AppSettings::Names();
  FieldReader(file + ": ", parsed.value).NoOtherFields(names, "the settings");
  // The move is needed: a member of a local is not moved implicitly on return, so without it the
  // whole tree would be copied.
  return std::move(parsed.value);
}

// The built-in file, read once; a broken one throws at every use, and the
// test suite reads it, so it does not get far.
const Json& BuiltInRoot() {
  // If ParseRoot throws, the static stays uninitialised and the next call tries again.
  static const Json root = ParseRoot(kSettingsFile, BuiltInSettingsText());
  return root;
}

// Main thread only, like the builders that read them.
Json& Overrides() {
  static Json overrides = Json::object();
  return overrides;
}

// Going through Overrides() makes the reset independent of initialisation order, as the object is
// built on first use.
const engine::AppStatic kForgetOverrides([] { Overrides() = Json::object(); });

bool Known(std::string_view name) {
  const std::vector<std::string_view> names = AppSettings::Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads the one setting `candidate` holds into a scratch copy, by whichever
// half owns it.
void Check(const FieldReader& candidate, std::string_view name) {
  AppSettings scratch;
  if (!ReadGameSetting(candidate, name, scratch.game))
    mediation_wiring::ReadSceneSetting(candidate, name, scratch.mediation);
}

}  // namespace

AppSettings AppSettings::Parse(std::string_view file_name, std::string_view text) {
  const Json root = ParseRoot(file_name, text);
  return Read(FieldReader(std::string(file_name) + ": ", root));
}

AppSettings AppSettings::Current() {
  // Works on a copy, so the built-in root keeps its own values. An override replaces the whole
  // value: [0,9,0] takes the place of the listed order and is not appended to it. Override refuses
  // unknown names, so the merge adds no new fields.
  Json merged = BuiltInRoot();
  for (auto it = Overrides().begin(); it != Overrides().end(); ++it) merged[it.key()] = it.value();
  return Read(FieldReader(std::string(kSettingsFile) + ": ", merged));
}

std::string AppSettings::Override(std::string_view name, std::string_view text) {
  if (!Known(name))
    return "unknown setting \"" + std::string(name) + "\"; the settings are " +
           content::QuotedList(Names(), " and ");
  Json value = std::string(text);
  if (!TakesGameText(name) && !mediation_wiring::TakesText(name)) {
    // A number, true/false or a list as JSON writes it; anything else
    // stays text, so the message shows what was given.
    content::Parsed parsed = content::ParseJson(text);
    if (parsed.Ok() && (parsed.value.is_primitive() || parsed.value.is_array())) value = std::move(parsed.value);
  }
  Json candidate = Json::object();
  candidate[std::string(name)] = value;
  try {
    Check(FieldReader({}, candidate), name);
  } catch (const content::ContentError& e) {
    // The reader says `field "NAME" ...`; here it is a setting.
    std::string message = e.what();
    if (message.rfind("field ", 0) == 0) message = "setting " + message.substr(6);
    return message;
  }
  Overrides()[std::string(name)] = std::move(value);
  return {};
}

std::vector<std::string_view> AppSettings::Names() {
  std::vector<std::string_view> names;
  for (std::string_view name : GameSettingNames()) names.push_back(name);
  for (std::string_view name : mediation_wiring::SceneSettingNames()) names.push_back(name);
  return names;
}

mediation_wiring::MediationRootSettings LaunchMediationRootSettings() {
  // Both files first: a bad one stops the build before anything is made.
  return {AppSettings::Current().mediation, mediation_wiring::MediationSettings::BuiltIn()};
}

}  // namespace scenes

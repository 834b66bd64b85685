#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/content/game_settings.h"
#include "mediation/wiring/mediation_root.h"

namespace scenes {

// The app's settings file (content/settings.json, built into the binary)
// as the first scene reads it: the game's values and the mediation
// layer's, each half read by its owner, and any of them overridden by name
// before launch. The two halves share one file, so a tester finds every
// value in one place and a scenario's `setting NAME VALUE` reaches either.
struct AppSettings {
  GameSettings game;
  mediation_wiring::SceneSettings mediation;

  // Reads a settings file; `file_name` only names it in errors. Every
  // setting of both halves must be there, and nothing else. Throws
  // engine::content::ContentError.
  static AppSettings Parse(std::string_view file_name, std::string_view text);

  // The built-in file with every override made since the first world was
  // made: what the builders read at launch.
  static AppSettings Current();

  // Overrides one setting, as a scenario's `setting NAME VALUE` does (a
  // list as JSON writes it, such as [0,9,0]): empty
  // when done; otherwise one line saying what was wrong (an unknown name,
  // with the known ones; a value of the wrong kind, with the kind expected),
  // and nothing changes. Overrides belong to the world (see
  // engine::AppStatics): make them while the world that launches is alive,
  // before launch; the first world made, and the next run, start from the
  // file again.
  static std::string Override(std::string_view name, std::string_view text);

  // The settings' names, in the file's order: the game's, then the
  // mediation layer's.
  static std::vector<std::string_view> Names();
};

// The mediation root's settings for the launch: the scene values of
// AppSettings::Current() and the built-in mediation file. Throws
// engine::content::ContentError when either file is bad.
mediation_wiring::MediationRootSettings LaunchMediationRootSettings();

}  // namespace scenes

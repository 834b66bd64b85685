#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content_reader.h"

class AdsManager;
class GameConfigurationsScript;
class InternetChecker;
class SDKManager;
namespace KelvrinMediation {
class LoadingScript;
}

namespace scenes {

inline constexpr std::string_view kSettingsFile = "content/settings.json";

// The scene values a tester or a user may want to change without a build:
// the no-internet panel's policy and timings, testing mode, the connection
// probe. They come from content/settings.json (built into the binary), and
// any of them can be overridden by name before launch.
struct AppSettings {
  // The no-internet panel of the configuration object: 0 never shown, 1
  // shown while offline, 2 shown while offline once past the first launch.
  int internet_popup_policy = 1;
  // Seconds of game time between the panel's checks while offline.
  float internet_check_interval = 5;
  std::string privacy_policy_link;
  // The mediation layer's testing mode: its tagged log is open until the
  // remote values say otherwise.
  bool testing_mode = false;
  // Seconds of game time between the system no-internet dialog's checks.
  float internet_watch_interval = 5;
  // The connection probe: the address pinged, the seconds it may take and
  // the milliseconds under which the connection counts as good.
  std::string ping_address;
  float ping_time_out = 1;
  int good_ping_ms = 120;
  // The ads manager's scene values: the standard banner's size (a
  // BannerSize value, named in the file), whether each banner kind sits at fixed coordinates instead
  // of the position asked for, and where; whether MAX may run on phones
  // above 2 GB; the request order of the wait-until loading strategy
  // (AdsLoadingOrder values; others are skipped, which a tester may want
  // to see) and the seconds it waits for each request's first answer.
  int simple_banner_size = 0;
  bool simple_banner_fixed_position = false;
  float simple_banner_x = 0, simple_banner_y = 0;
  bool square_banner_fixed_position = false;
  float square_banner_x = 0, square_banner_y = 0;
  bool device_above_2gb = true;
  std::vector<int32_t> ads_loading_order;
  int ad_request_time_out = 0;
  // The splash's mediation loading bar: whether it is used (and with it the
  // extra second the start-up's status check waits for it).
  bool use_loading_bar = true;

  // Reads a settings file; `file_name` only names it in errors. Every
  // setting must be there, and nothing else. Throws engine::content::ContentError.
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

  // The settings' names, in the file's order.
  static std::vector<std::string_view> Names();
};

// The settings file's text, as it was when the binary was built.
std::string_view BuiltInSettingsText();

// What the builders do with the settings: each component takes its values.
void ApplySettings(const AppSettings& settings, GameConfigurationsScript& config);
void ApplySettings(const AppSettings& settings, SDKManager& manager);
void ApplySettings(const AppSettings& settings, InternetChecker& checker);
void ApplySettings(const AppSettings& settings, AdsManager& ads);
void ApplySettings(const AppSettings& settings, KelvrinMediation::LoadingScript& loading);

}  // namespace scenes

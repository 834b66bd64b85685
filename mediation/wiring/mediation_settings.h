#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mediation_wiring {

inline constexpr std::string_view kMediationFile = "content/mediation.json";

// The outside services' build settings: the AdMob ad units of the seven
// AdMob adapters, AdMob's published test units that testing mode puts in
// their place, MAX's SDK key and units, Adjust's app and event tokens and
// the app's three links. They come from content/mediation.json (built into
// the binary). None of the keys, units and tokens is ever written to the
// log or the trace (but for the custom event's own line, which names its
// token), and a bad file's message names the place and the field, never
// the value nor any text around it.
struct MediationSettings {
  // "ca-app-pub-", a 16-digit publisher number, "/", a 10-digit unit number.
  struct AdMobUnits {
    std::string app_open, banner, square_banner, interstitial, splash_interstitial, rewarded_video,
        rewarded_interstitial;
  };
  // The square banner shares the banner's test unit, the splash
  // interstitial the interstitial's.
  struct AdMobTestUnits {
    std::string app_open, banner, interstitial, rewarded_video, rewarded_interstitial;
  };
  // Units of 16 hexadecimal digits; the square banner's and the rewarded
  // interstitial's may be empty, which leaves the adapters their own.
  struct MaxUnits {
    std::string sdk_key;  // 86 letters, digits, "_" and "-"
    std::string banner, square_banner, interstitial, rewarded_video, rewarded_interstitial;
  };

  // Adjust's settings: the app's token, 12 lower-case letters and digits;
  // whether the app's custom events are sent; the event token of a
  // purchase; and the custom events' tokens by event name ("level_1"),
  // each name once. Event tokens are 6 to 12 lower-case letters and digits.
  struct AdjustApp {
    std::string app_token;
    bool using_events = false;
    std::string purchase_event;
    struct Event {
      std::string name, token;
    };
    std::vector<Event> events;
  };

  // The pages the facade's link operations open: addresses with a scheme
  // ("https://...", "market://..."), no spaces.
  struct Links {
    std::string rate_us, more_games, privacy_policy;
  };

  AdMobUnits admob;
  AdMobTestUnits admob_test;
  MaxUnits max;
  AdjustApp adjust;
  Links links;

  // Reads a mediation file; `file_name` only names it in errors. Every
  // field must be there, and nothing else. Throws engine::content::ContentError.
  static MediationSettings Parse(std::string_view file_name, std::string_view text);
  // The built-in file.
  static const MediationSettings& BuiltIn();
};

// The mediation file's text, as it was when the binary was built.
std::string_view BuiltInMediationText();

}  // namespace mediation_wiring

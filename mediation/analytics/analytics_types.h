#pragma once

#include <cstdint>

// The analytics manager's enumerations, as the ad adapters' reports and the
// facade's level events carry them.

// Which network showed an advert: AdMob on its own, or MAX's mediation.
enum class AdsType : int32_t { Admob = 0, Mediation = 1 };

// The format of a paid impression. Its names are text in Adjust's revenue
// reports ("Banner_<unit>"), so they keep the app's first spelling.
enum class AdFormat : int32_t {
  AppOpen = 0,
  Banner = 1,
  SqaureBanner = 2,
  Interstitial = 3,
  Rewarded = 4,
  RewardedIntersititial = 5,
};
const char* AdFormatName(AdFormat format);  // "AppOpen", ..., "RewardedIntersititial"

// How a level ended; its names appear in the level-end log line.
enum class MissionOverValue : int32_t { Win = 0, lose = 1 };
const char* MissionOverValueName(MissionOverValue value);  // "Win", "lose"

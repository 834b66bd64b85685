#pragma once

#include <cstdint>

// The mediation layer's enumerations, as the game passes them through the
// facade and the network adapters read them.
enum class BannerType : int32_t { NONE = 0, SimpleBanner = 1, SqaureBanner = 2, Both = 3 };

enum class BannerPosition : int32_t { TopCenter = 0, BottomCenter = 1, TopLeft = 2, TopRight = 3 };

enum class InterstitialType : int32_t { Admob = 0, Mediation = 1 };

enum class BannerSize : int32_t { Adaptive = 0, Simple_320x50 = 1 };

enum class AdsLoadingOrder : int32_t {
  AdmobBanner = 0,
  AdmobSqaureBanner = 1,
  AdmobInterstitial = 2,
  AdmobRewardedVideo = 3,
  AdmobRewardedInterstitial = 4,
  MaxBanner = 5,
  MaxSqaureBanner = 6,
  MaxInterstitial = 7,
  MaxRewardedVideo = 8,
};

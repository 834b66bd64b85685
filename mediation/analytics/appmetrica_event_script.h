#pragma once

#include <string>
#include <vector>

#include "mediation/analytics/appmetrica_analytics.h"
#include "platform/engine/scene_object.h"

// The analytics manager's AppMetrica reporter: a component that hands each
// call to the static AppmetricaAnalytics unchanged, with its world.
class AppmetricaEventScript : public engine::Component {
 public:
  void AdmobAdEvent(const device::AdMobAdValue* admobAd, AppmetricaAnalytics::AdFormat format,
                    const std::string& adUnit, const std::string& PlacementName);
  void MaxAdEvent(const device::MaxAdInfo* maxAd, AppmetricaAnalytics::AdFormat format,
                  const std::string& PlacementName);
  void DesignEvent(AnalyticsType type, const std::vector<std::string>& data);
};

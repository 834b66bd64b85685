/*
 * Passes the analytics manager's calls on to the static AppmetricaAnalytics, adding the world this
 * component lives in. It keeps no state and checks nothing itself: a null value or an empty word
 * list goes through as it is and is dropped there.
 */
#include "mediation/analytics/appmetrica_event_script.h"

void AppmetricaEventScript::AdmobAdEvent(const device::AdMobAdValue* admobAd, AppmetricaAnalytics::AdFormat format,
                                         const std::string& adUnit, const std::string& PlacementName) {
  AppmetricaAnalytics::ReportRevenue_Admob(GetWorld(), admobAd, format, adUnit, PlacementName);
}

void AppmetricaEventScript::MaxAdEvent(const device::MaxAdInfo* maxAd, AppmetricaAnalytics::AdFormat format,
                                       const std::string& PlacementName) {
  AppmetricaAnalytics::ReportRevenue_Applovin(GetWorld(), maxAd, format, PlacementName);
}

void AppmetricaEventScript::DesignEvent(AnalyticsType type, const std::vector<std::string>& data) {
  AppmetricaAnalytics::ReportCustomEvent(GetWorld(), type, data);
}

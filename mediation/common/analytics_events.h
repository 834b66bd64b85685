#pragma once

#include <cstdint>
#include <string>

#include "platform/device/admob_sdk.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

// The analytics manager as the floors below it see it: where caught
// failures, paid impressions and the consent are reported. The analytics
// manager itself (mediation/analytics/analytics_manager.h) sits above the
// ad adapters, which must report to it without reaching up; so they talk
// to this, and the manager sets `Current` when it becomes the instance.
// While no manager exists `Current` is null and a report is dropped, so
// every report below is optional for its caller. A test puts a recorder in
// the manager's place by setting `Current` to it.
class AnalyticsEvents : public engine::Component {
 public:
  // The one the layer reports to: set by the analytics manager that
  // becomes the instance, cleared when it goes and when the world does.
  static engine::Ref<AnalyticsEvents> Current;

  // The consent to forward, as the consent step decided it.
  void SetConsentParameters(int32_t gdpr_region, char personalized_ads) {
    ISGDPRAPPLIES = gdpr_region;
    ISPERSONALIZEDADS = personalized_ads;
  }
  int32_t ISGDPRAPPLIES = 0;
  char ISPERSONALIZEDADS = '\0';
  // Passes the consent on to the services, once per installation; the
  // start-up's status check calls it once the consent step has ended.
  virtual void ConsentCallBack() = 0;

  // The error event, for every caught failure.
  virtual void SendErrorsEvent(const std::string& error) = 0;

  // Paid impressions of AdMob, with the ad unit and, for full-screen
  // formats, the placement of the request that showed them.
  virtual void AppOpenAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) = 0;
  virtual void BannerAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) = 0;
  virtual void SqaureBannerAdmobEvent(const device::AdMobAdValue& value, const std::string& _id) = 0;
  virtual void InterstitialAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                                      const std::string& _placement) = 0;
  virtual void RewardedAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                                  const std::string& _placement) = 0;
  virtual void RewardedInterstitialAdmobEvent(const device::AdMobAdValue& value, const std::string& _id,
                                              const std::string& _placement) = 0;

  // Paid impressions of MAX, with the network's impression information.
  virtual void BannerMaxEvent(const device::MaxAdInfo& info) = 0;
  virtual void MrecMaxEvent(const device::MaxAdInfo& info) = 0;
  virtual void InterstitialMaxEvent(const device::MaxAdInfo& info, const std::string& _placement) = 0;
  virtual void RewardedMaxEvent(const device::MaxAdInfo& info, const std::string& _placement) = 0;
};

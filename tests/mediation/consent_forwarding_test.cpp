// The consent forwarding: what the analytics manager hands Firebase, Adjust
// and MAX, once per installation, from the two values the consent step left
// with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_phone.h"
#include "mediation/common/stored_keys.h"

namespace {

using mediation_test::AnalyticsPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kGranted =
    "firebase consent analytics_storage=granted ad_storage=granted ad_user_data=granted ad_personalization=granted";
const std::string kDenied =
    "firebase consent analytics_storage=denied ad_storage=denied ad_user_data=denied ad_personalization=denied";

// The services' story with Firebase's consent spelled out.
std::vector<std::string> Forwarded(const AnalyticsPhone& phone) {
  std::vector<std::string> out;
  for (const auto& e : phone.trace.OfType("firebase_consent")) {
    std::string line = "firebase consent";
    for (const char* type : {"analytics_storage", "ad_storage", "ad_user_data", "ad_personalization"})
      line += std::string(" ") + type + "=" + e.value(type, "");
    out.push_back(line);
  }
  for (const std::string& sent : phone.Sent()) out.push_back(sent);
  return out;
}

int32_t Stored(const AnalyticsPhone& phone) {
  return phone.world.Prefs().GetInt(mediation_keys::kConsentWasGatheredAndSent, -1);
}

TEST(ConsentForwarding, GoesOutOnceWithTheTwoValuesAndIsStoredAsSent) {
  struct Case {
    int32_t gdpr;
    char personalised;
    std::vector<std::string> sent;
    std::string line;
  };
  const Case cases[] = {
      {1, '1', {kGranted, "adjust sharing eea=1 ad_personalization=1 ad_user_data=1", "max consent true"},
       "SDK Initialization : Consent Has Been Sent : ISGDPRAPPLIES : 1 : ISPERSONALIZEDADS : 1"},
      // The regulations apply, personalised adverts are not allowed.
      {1, '0', {kDenied, "adjust sharing eea=1 ad_personalization=0 ad_user_data=0", "max consent true"},
       "SDK Initialization : Consent Has Been Sent : ISGDPRAPPLIES : 1 : ISPERSONALIZEDADS : 0"},
      // The manager's own values, when the step handed none over.
      {0, '\0', {kDenied, "adjust sharing eea=0 ad_personalization=0 ad_user_data=0", "max consent true"},
       std::string("SDK Initialization : Consent Has Been Sent : ISGDPRAPPLIES : 0 : ISPERSONALIZEDADS : ") + '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AnalyticsPhone phone;
    StartupFlags::GDPRInitialization = true;
    phone.analytics->SetConsentParameters(c.gdpr, c.personalised);
    phone.analytics->ConsentCallBack();
    EXPECT_THAT(Forwarded(phone), testing::ElementsAreArray(c.sent));
    // Sharing itself is left as it is.
    ASSERT_EQ(phone.platform.Adjust().Sharings().size(), 1u);
    EXPECT_EQ(phone.platform.Adjust().Sharings()[0].enabled, std::nullopt);
    EXPECT_EQ(phone.platform.Max().HasUserConsent(), true);
    EXPECT_EQ(Stored(phone), 1);
    EXPECT_THAT(phone.Tagged("SDK Initialization"),
                ElementsAre("SDK Initialization : ConsentWasGatheredAndSent : 0", c.line));
  }
}

TEST(ConsentForwarding, TheNextLaunchSendsNothingAndOnlySaysItWasSent) {
  int32_t stored = 0;
  {
    AnalyticsPhone first;
    StartupFlags::GDPRInitialization = true;
    first.analytics->SetConsentParameters(1, '1');
    first.analytics->ConsentCallBack();
    stored = Stored(first);
  }
  ASSERT_EQ(stored, 1);

  // The next launch (a world of its own, once this one has gone) finds what
  // the first stored.
  AnalyticsPhone next;
  next.world.Prefs().SetInt(mediation_keys::kConsentWasGatheredAndSent, stored);
  StartupFlags::GDPRInitialization = true;
  next.analytics->SetConsentParameters(1, '1');
  next.analytics->ConsentCallBack();
  EXPECT_THAT(Forwarded(next), IsEmpty());
  EXPECT_THAT(next.Tagged("SDK Initialization"), ElementsAre("SDK Initialization : ConsentWasGatheredAndSent : 1"));
}

TEST(ConsentForwarding, AConsentStepThatGatheredNothingForwardsNothingAndSaysNothing) {
  AnalyticsPhone phone;
  ASSERT_FALSE(StartupFlags::GDPRInitialization);
  phone.analytics->ConsentCallBack();
  EXPECT_THAT(Forwarded(phone), IsEmpty());
  EXPECT_THAT(phone.Tagged("SDK Initialization"), IsEmpty());
  EXPECT_EQ(Stored(phone), -1);
}

// A service that refuses loses its part, the others still get theirs, and
// the last line does not claim it was sent to all. It is stored as sent: a
// later launch hands over values only when it shows a form, so a second
// try there would send the wrong consent.
TEST(ConsentForwarding, AServiceThatRefusesIsOneLineAndTheLastLineSaysSo) {
  AnalyticsPhone phone;
  phone.platform.Adjust().Faults().Fail("TrackThirdPartySharing", "not started");
  StartupFlags::GDPRInitialization = true;
  phone.analytics->SetConsentParameters(1, '1');
  phone.analytics->ConsentCallBack();
  EXPECT_THAT(Forwarded(phone), ElementsAre(kGranted, "max consent true"));
  EXPECT_THAT(phone.Tagged("Error In"), ElementsAre("Error In : Adjust TrackThirdPartySharing : not started"));
  EXPECT_EQ(Stored(phone), 1);
  EXPECT_THAT(phone.Tagged("SDK Initialization"),
              ElementsAre("SDK Initialization : ConsentWasGatheredAndSent : 0",
                          "SDK Initialization : Consent Not Taken By Every Service : ISGDPRAPPLIES : 1 : "
                          "ISPERSONALIZEDADS : 1"));
}

}  // namespace

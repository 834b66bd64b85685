// What AppMetrica and Adjust are sent for a paid impression (revenue,
// currency, ad type, network, unit, placement), and the JSON text of
// AppMetrica's custom events.
#include "mediation/analytics/appmetrica_analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics_phone.h"

namespace {

using mediation_test::AdmobPaid;
using mediation_test::AnalyticsPhone;
using mediation_test::MaxPaid;
using MetricaFormat = AppmetricaAnalytics::AdFormat;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- revenue

// AdMob's micros become the single-precision quotient widened to double,
// which is what the services have always been sent, and go as dollars
// whatever the paid value's own currency, as the dashboards read them.
TEST(Revenue, AdMobsMicrosAreTheSinglePrecisionQuotientInDollars) {
  struct Case {
    int64_t micros;
    std::string currency;
    double revenue;
  };
  const Case cases[] = {{1234567, "USD", 1.2345670461654663}, {25000, "EUR", static_cast<double>(0.025f)},
                        {0, "USD", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.micros);
    AnalyticsPhone phone;
    phone.analytics->BannerAdmobEvent(AdmobPaid(c.micros, c.currency), "ca-app-pub-0000000000000000/0000000001");
    const auto& metrica = phone.platform.AppMetrica().Revenues();
    const auto& adjust = phone.platform.Adjust().AdRevenues();
    ASSERT_EQ(metrica.size(), 1u);
    ASSERT_EQ(adjust.size(), 1u);
    EXPECT_EQ(metrica[0].revenue, c.revenue);
    EXPECT_EQ(adjust[0].revenue, c.revenue);
    EXPECT_EQ(metrica[0].currency, "USD");
    EXPECT_EQ(adjust[0].currency, "USD");
    // AdMob's network name for every format, the unit the adapter had.
    EXPECT_EQ(metrica[0].ad_network, "Admob_Native");
    EXPECT_EQ(metrica[0].ad_unit_id, "ca-app-pub-0000000000000000/0000000001");
    EXPECT_EQ(adjust[0].source, "admob_sdk");
    EXPECT_EQ(adjust[0].network, std::nullopt);
    EXPECT_EQ(adjust[0].unit, std::nullopt);
    // What AppMetrica leaves to others is not set.
    EXPECT_EQ(metrica[0].ad_unit_name, std::nullopt);
    EXPECT_EQ(metrica[0].ad_placement_id, std::nullopt);
    EXPECT_EQ(metrica[0].precision, std::nullopt);
    EXPECT_EQ(metrica[0].payload, std::nullopt);
  }
  EXPECT_NE(1.2345670461654663, 1.234567);
}

TEST(Revenue, MaxsDollarsGoAsTheyCameWithItsNetworkAndUnit) {
  AnalyticsPhone phone;
  device::MaxAdInfo info = MaxPaid(0.0123456789);
  info.network_name = "Unity";
  phone.analytics->BannerMaxEvent(info);
  const auto& metrica = phone.platform.AppMetrica().Revenues();
  const auto& adjust = phone.platform.Adjust().AdRevenues();
  ASSERT_EQ(metrica.size(), 1u);
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(metrica[0].revenue, 0.0123456789);
  EXPECT_EQ(metrica[0].currency, "USD");
  EXPECT_EQ(metrica[0].ad_network, "Unity");
  EXPECT_EQ(metrica[0].ad_unit_id, "00000000000000c1");
  EXPECT_EQ(adjust[0].revenue, 0.0123456789);
  EXPECT_EQ(adjust[0].currency, "USD");
  EXPECT_EQ(adjust[0].source, "applovin_max_sdk");
  EXPECT_EQ(adjust[0].network, "Unity");
  EXPECT_EQ(adjust[0].unit, "Banner_00000000000000c1");
  const auto& firebase = phone.platform.Firebase().Events();
  ASSERT_EQ(firebase.size(), 1u);
  EXPECT_EQ(firebase[0].name, "ad_impression");
  EXPECT_EQ(firebase[0].parameters,
            (std::vector<device::FirebaseParameter>{{"ad_platform", std::string("AppLovin")},
                                                    {"ad_source", std::string("Unity")},
                                                    {"ad_unit_name", std::string("00000000000000c1")},
                                                    {"ad_format", std::string("INTER")},
                                                    {"value", 0.0123456789},
                                                    {"currency", std::string("USD")}}));
}

// ---- ad type and placement

TEST(Placement, OnlyInterstitialsAndRewardedVideosCarryOneLowerCased) {
  struct Case {
    MetricaFormat format;
    std::string placement;
    device::AppMetricaAdType type;
    std::optional<std::string> sent;
  };
  const Case cases[] = {
      {MetricaFormat::Interstitial, "VibrationButton", device::AppMetricaAdType::Interstitial, "vibrationbutton"},
      {MetricaFormat::Rewarded, "OnGunUnlock2D", device::AppMetricaAdType::Rewarded, "ongununlock2d"},
      {MetricaFormat::RewardedInterstitial, "VibrationButton", device::AppMetricaAdType::Other, std::nullopt},
      {MetricaFormat::Banner, "Home", device::AppMetricaAdType::Banner, std::nullopt},
      {MetricaFormat::MREC, "Home", device::AppMetricaAdType::Mrec, std::nullopt},
      {MetricaFormat::AppOpen, "Home", device::AppMetricaAdType::Other, std::nullopt},
      {MetricaFormat::NativeAd, "Home", device::AppMetricaAdType::Native, std::nullopt},
      {static_cast<MetricaFormat>(9), "Home", device::AppMetricaAdType::Other, std::nullopt},
      // An empty placement is none.
      {MetricaFormat::Interstitial, "", device::AppMetricaAdType::Interstitial, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    AnalyticsPhone phone;
    const device::AdMobAdValue admob = AdmobPaid();
    const device::MaxAdInfo max = MaxPaid();
    AppmetricaAnalytics::ReportRevenue_Admob(phone.world, &admob, c.format, "unit", c.placement);
    AppmetricaAnalytics::ReportRevenue_Applovin(phone.world, &max, c.format, c.placement);
    const auto& sent = phone.platform.AppMetrica().Revenues();
    ASSERT_EQ(sent.size(), 2u);
    for (const device::AppMetricaAdRevenue& r : sent) {
      EXPECT_EQ(r.ad_type, c.type);
      EXPECT_EQ(r.ad_placement_name, c.sent);
    }
  }
}

// ---- custom events and their JSON text

std::string SentJson(const std::vector<std::string>& words) {
  AnalyticsPhone phone;
  AppmetricaAnalytics::ReportCustomEvent(phone.world, AnalyticsType::Extras, words);
  const auto& events = phone.platform.AppMetrica().Events();
  return events.size() == 1 && events[0].name == "Extras" ? events[0].json_parameters : "(not one Extras event)";
}

// The words nest as objects; each is a JSON string as JSON spells it, and
// every byte JSON does not ask to escape is kept as it is.
TEST(CustomEventJson, NestsTheWordsAndEscapesWhatJsonRequires) {
  struct Case {
    std::vector<std::string> words;
    std::string json;
  };
  const Case cases[] = {
      {{"a"}, R"("a")"},
      {{"a", "b"}, R"({"a":"b"})"},
      {{"a", "b", "c"}, R"({"a":{"b":"c"}})"},
      {{"all_try_catch_erros", "say \"hi\""}, R"({"all_try_catch_erros":"say \"hi\""})"},
      {{"C:\\dir\\", "x"}, R"({"C:\\dir\\":"x"})"},
      {{"line 1\nline 2\r\tend"}, R"("line 1\nline 2\r\tend")"},
      {{std::string("nul\0bell\x07\x1f", 10) + "\b\f"}, R"("nul\u0000bell\u0007\u001f\b\f")"},
      {{"Ünïcødé ✓", "/<>&'\x7f"}, "{\"Ünïcødé ✓\":\"/<>&'\x7f\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string json = SentJson(c.words);
    EXPECT_EQ(json, c.json);
    // AppMetrica parses it back into the same words.
    nlohmann::json parsed = nlohmann::json::parse(json);
    for (size_t i = 0; i + 1 < c.words.size(); ++i) {
      ASSERT_TRUE(parsed.is_object() && parsed.size() == 1 && parsed.contains(c.words[i])) << parsed.dump();
      parsed = parsed[c.words[i]];
    }
    EXPECT_EQ(parsed, c.words.back());
  }
}

TEST(CustomEventJson, AnEmptyListSendsNothingAndLogsAnEmptyText) {
  AnalyticsPhone phone;
  AppmetricaAnalytics::ReportCustomEvent(phone.world, AnalyticsType::GameData, {});
  EXPECT_THAT(phone.platform.AppMetrica().Events(), IsEmpty());
  EXPECT_THAT(phone.Tagged("Analytics Call"), ElementsAre("Analytics Call : AppMetrica Call : "));
  // The builder is shared: what the last event left in it is not shown.
  AppmetricaAnalytics::ReportCustomEvent(phone.world, AnalyticsType::GameData, {"a", "b"});
  AppmetricaAnalytics::ReportCustomEvent(phone.world, AnalyticsType::GameData, {});
  EXPECT_EQ(phone.Tagged("Analytics Call").back(), "Analytics Call : AppMetrica Call : ");
  EXPECT_EQ(phone.platform.AppMetrica().Events().size(), 1u);
}

}  // namespace

// Adjust's custom events by name through the token table, the purchase
// event, and the table itself.
#include "mediation/analytics/adjust_event_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_phone.h"
#include "mediation/wiring/mediation_settings.h"

namespace {

using mediation_test::AnalyticsPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The root as the app builds it, with the shipped mediation file's events.
mediation_wiring::MediationRootSettings Shipped() {
  mediation_wiring::MediationRootSettings settings = mediation_test::TestRootSettings();
  // Only the Adjust part comes from the built-in settings, so tests look tokens up in the shipped
  // table instead of writing them out; the other services keep the test root's values.
  settings.services.adjust = mediation_wiring::MediationSettings::BuiltIn().adjust;
  return settings;
}

// level_3 has a token and level_6 has none. Both calls write the event line, the second with N/A,
// but only the first reaches Adjust.
TEST(AdjustEvents, ANameInTheTableIsSentByItsTokenAndOneThatIsNotOnlyLogged) {
  AnalyticsPhone phone(Shipped());
  AdjustEventScript& adjust = *phone.analytics->adjustEventScript;
  ASSERT_TRUE(adjust.UsingAdjustEvents);
  const std::string token = adjust.AdjustEvents.GetValue("level_3");
  // GetValue answers N/A for a name it lacks. Without this stop, a table that lost level_3 would
  // leave the expectations below built on N/A.
  ASSERT_NE(token, "N/A");
  adjust.TrackAdjustEvents("level_3");
  adjust.TrackAdjustEvents("level_6");
  EXPECT_THAT(phone.Sent(), ElementsAre("adjust event " + token));
  EXPECT_THAT(phone.Tagged("Analytics Call"),
              ElementsAre("Analytics Call : EventName : level_3 : TokkenID : " + token,
                          "Analytics Call : EventName : level_6 : TokkenID : N/A"));
}

TEST(AdjustEvents, NothingIsSentOrLoggedWhileTheAppUsesNoAdjustEvents) {
  AnalyticsPhone phone(Shipped());
  AdjustEventScript& adjust = *phone.analytics->adjustEventScript;
  // The switch is read at the call, so turning it off on an already built script silences the log
  // line as well as the event.
  adjust.UsingAdjustEvents = false;
  adjust.TrackAdjustEvents("level_1");
  EXPECT_THAT(phone.Sent(), IsEmpty());
  EXPECT_THAT(phone.Tagged("Analytics Call"), IsEmpty());
}

// A token is the app's own setting: it goes to Adjust and into the event's
// one line, never into a failure's line, even when Adjust quotes it.
TEST(AdjustEvents, ARefusedEventIsOneLineWithoutItsTokens) {
  AnalyticsPhone phone(Shipped());
  AdjustEventScript& adjust = *phone.analytics->adjustEventScript;
  const std::string token = adjust.AdjustEvents.GetValue("level_1");
  // The prepared failure quotes the token in Adjust's own message. The expected line has (token)
  // in its place, while the words around it stay.
  phone.platform.Adjust().Faults().Fail("TrackEvent", "unknown event token " + token + " for this app");
  adjust.TrackAdjustEvents("level_1");
  // A purchase also goes through TrackEvent, so it fails under the same name. This message quotes
  // two values, the purchase event's id and the receipt, and both must be replaced.
  phone.platform.Adjust().Faults().Fail("TrackEvent", "token " + adjust.AdjustIAPEventID + ", receipt purchase-123");
  adjust.TrackAdjustIAPEvents(0.99, "EUR", "remove_ads", "purchase-123");
  EXPECT_THAT(phone.Tagged("Error In"),
              ElementsAre("Error In : Adjust TrackEvent : unknown event token (token) for this app",
                          "Error In : Adjust TrackEvent : token (token), receipt (token)"));
}

TEST(AdjustEvents, APurchaseGoesByThePurchaseTokenWithItsRevenueAndReceipt) {
  AnalyticsPhone phone(Shipped());
  AdjustEventScript& adjust = *phone.analytics->adjustEventScript;
  adjust.TrackAdjustIAPEvents(0.99, "EUR", "remove_ads", "purchase-123");
  const auto& sent = phone.platform.Adjust().Events();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].token, mediation_wiring::MediationSettings::BuiltIn().adjust.purchase_event);
  EXPECT_EQ(sent[0].revenue, 0.99);
  EXPECT_EQ(sent[0].currency, "EUR");
  EXPECT_EQ(sent[0].product_id, "remove_ads");
  EXPECT_EQ(sent[0].purchase_token, "purchase-123");
}

TEST(AdjustCustomEventsTable, TheFirstEntryOfANameCountsAndAnUnknownNameChangesNothing) {
  AdjustCustomEvents table;
  EXPECT_THAT(table.EventsNameAndTokkens, IsEmpty()) << "empty when made";
  EXPECT_EQ(table.GetValue("level_1"), "N/A");
  // The duplicate level_1 at index 2 is there to show that lookup stops at index 0. The last entry
  // has an empty name, which is why GetValue of an empty name finds it and does not answer N/A.
  table.EventsNameAndTokkens = {{"level_1", "aaaaaa"}, {"level_2", "bbbbbb"}, {"level_1", "cccccc"}, {}};
  EXPECT_EQ(table.GetValue("level_1"), "aaaaaa");
  EXPECT_EQ(table.GetValue("Level_1"), "N/A") << "names match exactly";
  EXPECT_EQ(table.GetValue(""), "") << "an entry made without values has empty texts";
  // SetValue follows the same first-match rule: index 0 becomes dddddd and index 2 keeps cccccc.
  // For the unknown level_9 it adds no entry, so the size stays 4.
  table.SetValue("level_1", "dddddd");
  table.SetValue("level_9", "eeeeee");
  EXPECT_EQ(table.GetValue("level_1"), "dddddd");
  EXPECT_EQ(table.EventsNameAndTokkens[2].TokkenID, "cccccc");
  EXPECT_EQ(table.GetValue("level_9"), "N/A");
  EXPECT_EQ(table.EventsNameAndTokkens.size(), 4u);
}

}  // namespace

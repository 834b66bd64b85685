/*
 * Checks when the tagged log writes a line and how that line is put together. The gate test walks
 * a table of start-up states and compares Print::IsOpen with what Print::Message leaves in the
 * trace; the bare-world test shows the gate closed when there is no manager to ask; the last looks
 * only at the joined text.
 */
#include "mediation/common/print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mediation_phone.h"

namespace {

using mediation_test::MediationPhone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(TaggedLog, OpensByTestingModeUntilTheRemoteValuesAreInThenByTheRemoteSwitch) {
  struct Case {
    const char* what;
    bool testing_mode;
    bool remote_values_in;  // FirebaseInitialized
    int facade;             // -1 none, else its SHOW_VERBOSE
    bool written;
  };
  const Case cases[] = {
      {"testing, before remote values", true, false, -1, true},
      {"not testing, before remote values", false, false, -1, false},
      {"the remote switch counts only once the values are in", false, false, 1, false},
      {"remote values in, switch on", false, true, 1, true},
      {"remote values in, switch off, testing mode no longer counts", true, true, 0, false},
      {"remote values in but no facade to hold the switch", true, true, -1, false},
  };
  for (const Case& c : cases) {
    MediationPhone phone(c.testing_mode);
    // With -1 there is no facade at all, which is a different state from a facade whose switch is
    // off (0), though both close the gate once the values are in.
    if (c.facade >= 0) phone.Facade(c.facade == 1);
    // Static, so it isn't part of the phone: each row writes it before the message instead of
    // relying on what the row before left.
    PluginsInitializerScript::FirebaseInitialized = c.remote_values_in;
    Print::Message({std::string(Print::gdpr), "Update"});
    EXPECT_EQ(Print::IsOpen(), c.written) << c.what;
    if (c.written)
      EXPECT_THAT(phone.Logs(), ElementsAre("GDPRTAG : Update")) << c.what;
    else
      EXPECT_THAT(phone.Logs(), IsEmpty()) << c.what;
  }
}

TEST(TaggedLog, WithNoSdkManagerNothingIsWritten) {
  engine::World world;
  engine::test::TraceKeeper trace;
  world.SetTraceSink(&trace);
  Print::Message({"anything"});
  EXPECT_THAT(trace.OfType("log"), IsEmpty());
}

TEST(TaggedLog, JoinsItemsWithColonsAndLetsAnEmptyStartBeNoItem) {
  struct Case {
    std::vector<std::string> items;
    std::string line;
  };
  // An empty item is dropped only while the line is still empty: "", "", "Update" gives "Update",
  // but "Ads Status", "", "Loaded" keeps its gap and both separators. An empty list still writes
  // one line, an empty one.
  const Case cases[] = {
      {{"SDK Initialization", "All Plugins", Print::Text(true)}, "SDK Initialization : All Plugins : True"},
      {{"", "Update"}, "Update"},
      {{"", "", "Update"}, "Update"},
      {{"Ads Status", "", "Loaded"}, "Ads Status :  : Loaded"},
      {{"Ads Call", Print::Text(int64_t{-3}), Print::Text('x'), Print::Text(false)}, "Ads Call : -3 : x : False"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    MediationPhone phone;
    Print::Message(c.items);
    EXPECT_THAT(phone.Logs(), ElementsAre(c.line));
  }
}

}  // namespace

// What the stored purpose text leads to: the slots, the personalised
// decision and why, or the error event's text.
#include <gtest/gtest.h>

#include <string>

#include "mediation/services/consent_decision.h"

namespace mediation {
namespace {

struct Case {
  const char* name;
  std::string purposes;
  char earlier;
  std::string slots;          // all eleven
  std::string stored;
  bool decided;               // SetConsentParameters is called
  char personalised;
  bool changed;
  std::string error;          // empty: none
  std::string why_contains;
};

class ConsentDecisionTable : public ::testing::TestWithParam<Case> {};

TEST_P(ConsentDecisionTable, SlotsDecisionAndError) {
  const Case& c = GetParam();
  const ConsentDecision d = DecideConsent(c.purposes, c.earlier);
  EXPECT_EQ(std::string(d.slots.begin(), d.slots.end()), c.slots);
  EXPECT_EQ(d.stored, c.stored);
  EXPECT_EQ(d.truncated, c.purposes.size() > kPurposeSlots);
  EXPECT_EQ(d.decided, c.decided);
  EXPECT_EQ(d.personalised, c.personalised);
  EXPECT_EQ(d.changed, c.changed);
  EXPECT_EQ(d.error.value_or(""), c.error);
  EXPECT_NE(d.why.find(c.why_contains), std::string::npos) << d.why;
}

INSTANTIATE_TEST_SUITE_P(
    Purposes, ConsentDecisionTable,
    ::testing::Values(
        Case{"eleven_ones", "11111111111", '\0', "11111111111", "11111111111", true, '1', true, "",
             "purposes 1, 2, 3, 4, 7, 9 and 10 granted"},
        Case{"zeros_at_3_4_6_8_11", "11001010110", '\0', "11001010110", "11001010110", true, '0', true, "",
             "purpose 3 is '0'; purposes 1, 2, 7, 9 and 10 granted"},
        // Both tests stop at purpose 1: the value of an earlier parse stays.
        Case{"ten_starting_with_zero", "0111111111", '1', "01111111110", "0111111111", true, '1', false, "",
             "earlier value is kept"},
        Case{"ten_starting_with_zero_first_parse", "0111111111", '\0', "01111111110", "0111111111", true, '\0',
             false, "", "purpose 1 is '0' in the first test"},
        // Ten ones reach position 9, the last one the tests read.
        Case{"ten_ones", "1111111111", '\0', "11111111110", "1111111111", true, '1', true, "", "granted"},
        Case{"four_ones", "1111", '0', "11110000000", "1111", false, '0', false,
             "On OnShowForm : the purpose text has 4 characters, purpose 7 (position 6) is past its end",
             ""},
        // The second test reads past the end where the first stopped early.
        Case{"four_with_purpose_3_off", "1101", '\0', "11010000000", "1101", false, '\0', false,
             "On OnShowForm : the purpose text has 4 characters, purpose 7 (position 6) is past its end", ""},
        // Extra purposes are ones this app does not use: decided as for eleven.
        Case{"twelve_ones", "111111111111", '\0', "11111111111", "11111111111", true, '1', true, "", "granted"},
        Case{"twelve_with_zeros", "110010101101", '\0', "11001010110", "11001010110", true, '0', true, "",
             "purpose 3 is '0'"},
        Case{"empty", "", '1', "00000000000", "", false, '1', false, "", "nothing decided"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mediation

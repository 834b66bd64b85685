// The demo's summary of the weapons its videos unlocked, read off the stored
// values as the trace tells them: which changes are an unlock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/run_summary.h"

namespace armory::test {
namespace {

struct Stored {
  const char* key;
  int value;
};

struct UnlockCase {
  const char* what;
  std::vector<Stored> stored;  // in the order written
  const char* line;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.what; }

class RunSummaryUnlocks : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(RunSummaryUnlocks, NameOnlyWeaponsWhoseVideosRanOut) {
  headless::RunSummary summary;
  for (const Stored& s : GetParam().stored) {
    const engine::TraceField fields[] = {{"key", s.key}, {"value", s.value}};
    summary.Record({.type = "pref", .fields = fields});
  }
  EXPECT_THAT(summary.Text(0), ::testing::HasSubstr(std::string("\n") + GetParam().line + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    App, RunSummaryUnlocks,
    ::testing::Values(
        // The list's first run marks its gifts owned before it stores any
        // count, the gifts' counts included.
        UnlockCase{"the first run's gifts",
                   {{"Weapon0", 1}, {"WeaponSkin00", 1}, {"WeaponVideo0", 1}, {"WeaponVideo3", 1}},
                   "Unlocked with rewarded videos: none."},
        UnlockCase{"a preset, with no count behind it", {{"Weapon10", 1}}, "Unlocked with rewarded videos: none."},
        UnlockCase{"one video of two", {{"WeaponVideo4", 2}, {"WeaponVideo4", 1}},
                   "Unlocked with rewarded videos: none."},
        UnlockCase{"the last video", {{"WeaponVideo3", 1}, {"WeaponVideo3", 0}, {"Weapon3", 1}},
                   "Unlocked with rewarded videos: AK-47."},
        // A skin's key begins with the weapon's stem too.
        UnlockCase{"a skin", {{"WeaponVideo4", 0}, {"Weapon4", 1}, {"WeaponSkin41", 1}},
                   "Unlocked with rewarded videos: M4 Carbine."},
        UnlockCase{"the 3D list's collection", {{"WeaponVideo3D4", 0}, {"Weapon3D4", 1}},
                   "Unlocked with rewarded videos: M4 Carbine (3D)."},
        UnlockCase{"each once, in the order unlocked",
                   {{"WeaponVideo4", 0}, {"Weapon4", 1}, {"WeaponVideo3", 0}, {"Weapon3", 1}, {"Weapon4", 1}},
                   "Unlocked with rewarded videos: M4 Carbine, AK-47."},
        UnlockCase{"an index past the catalogue", {{"WeaponVideo99", 0}, {"Weapon99", 1}},
                   "Unlocked with rewarded videos: none."}));

}  // namespace
}  // namespace armory::test

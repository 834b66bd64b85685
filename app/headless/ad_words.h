#pragma once

// What the advert words (`request`, `facade`) share: the mediation layer's
// enumerations as a scenario line writes them, by name or by the value the
// facade takes, and the game's reward callback as a scenario plays it.

#include <string>
#include <string_view>

#include "mediation/common/ads_types.h"
#include "platform/engine/owned_callback.h"
#include "platform/sim/scenario_words.h"

namespace engine {
class World;
}

namespace armory::headless::ad_words {

// A reward the scenario's callback received: {text}.
inline constexpr std::string_view kRewardGranted = "reward_granted";
inline constexpr std::string_view kTextField = "text";

// Reads one enumeration from its name ("Both") or its value ("3"); any
// other word is a problem naming both.
sim::scenario::MaybeProblem Read(const sim::scenario::Word& word, BannerType& out);
sim::scenario::MaybeProblem Read(const sim::scenario::Word& word, BannerPosition& out);
sim::scenario::MaybeProblem Read(const sim::scenario::Word& word, InterstitialType& out);

// The names, as the trace records the values.
std::string_view Name(BannerType value);
std::string_view Name(BannerPosition value);
std::string_view Name(InterstitialType value);

// What each enumeration takes, for messages: "NONE, SimpleBanner,
// SqaureBanner or Both, or 0 to 3".
std::string Accepted(BannerType);
std::string Accepted(BannerPosition);
std::string Accepted(InterstitialType);

// The game's reward callback as a scenario plays it, which records
// reward_granted {text} in `world`.
engine::OwnedCallback RecordReward(engine::World& world, const std::string& text);
// The same, belonging to the object at `owner_path` when one is given (then a reward that comes after that object is gone is dropped,
// as a screen's would be). False, with the line written, when no object is
// there.
bool RewardCallback(sim::scenario::RunContext& run, int line, const std::string& text, const std::string& owner_path,
                    engine::OwnedCallback& out);

}  // namespace armory::headless::ad_words

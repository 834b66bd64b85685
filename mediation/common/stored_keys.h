#pragma once

#include <string_view>

// The names under which the mediation layer keeps its values in the
// preference store, each written once. The stored spelling is the app's
// own from its first release, kept so that an update keeps what players have.
namespace mediation_keys {

// The number of launches: the app's configuration object counts it, the
// facade and the no-internet panel read it.
inline constexpr std::string_view kSessionNumber = "SeasionNumber";
// Whether the internet watcher may show its dialog (1 yes), stored by the
// remote values for the next launch.
inline constexpr std::string_view kShowInternetDialogue = "InternetDialogueValue";
// Adverts removed (non-zero), bought by the player; read by the ads manager.
inline constexpr std::string_view kRemoveAds = "RemoveAds";
// 1 once the consent has been forwarded to the services (the analytics
// manager does it once per installation); never cleared.
inline constexpr std::string_view kConsentWasGatheredAndSent = "ConsentWasGatheredAndSent";

}  // namespace mediation_keys

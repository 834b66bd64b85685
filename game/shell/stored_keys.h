#pragma once

#include <string_view>

// The names under which the game keeps its switches and counters in the
// preference store. Each is written here once: a name that drifts between
// its writer and its reader silently reads as the default. The stored
// spellings are the app's own from its first release (typos included), so
// that an update keeps what players already have.
namespace game_keys {

// Set to 1 once the first-launch values below have been written.
inline constexpr std::string_view kInitializeValues = "InitializeValues";
// The gameplay panel's switches: 1 on, anything else off.
inline constexpr std::string_view kVibration = "Vibration";
inline constexpr std::string_view kFlashLight = "FlashLight";
inline constexpr std::string_view kInfiniteReload = "InfiniteReload";
inline constexpr std::string_view kRainEffect = "RainEffect";
inline constexpr std::string_view kHazeEffect = "HazeEffect";
inline constexpr std::string_view kSnowEffect = "SnowEffect";
inline constexpr std::string_view kFirstToGamePlay = "FirstToGamePlay";
// The torch permission: 1 granted, 9 refused, 0 or missing never asked.
inline constexpr std::string_view kFlashPermission = "FlashPermission";
// Unlocking: whether every weapon is unlocked, and the visits home counted
// until then.
inline constexpr std::string_view kAllWeaponUnlocked = "AllWeaponUnlocked";
inline constexpr std::string_view kHomeCount = "HomeCount";
// 1 while the automatic unlock runs; cleared by every launch.
inline constexpr std::string_view kAutoGunUnlocking = "AutoGunUnlocking";
// 1: the next start of "Home" opens the gameplay screen directly. Cleared by
// every launch, so a hand-over cut short by closing the app does not
// reopen gameplay.
inline constexpr std::string_view kIsGameplay = "isGameplay";
// The catalogue index the hand-over to gameplay reopens "Home" with.
inline constexpr std::string_view kWeaponNumber = "WeaponNumber";

}  // namespace game_keys

#pragma once

class SDKManager;

// Which ad networks a start asks for.
enum class AdNetworks { Both, AdMob, Max };

// Starts the ad networks as the start-up sequence will, until it is here:
// AdMob through AdMobManager::InitializeAdmob when the ads manager says the
// phone may run it (IsDeviceValid), MAX through
// MaxManager::InitializeMaxMediation when it also may run MAX
// (IsDeviceAbove2GB); a network it may not run is marked not started. A
// network left out of `which` is not touched. Then the ads manager's
// loading pass starts on the SDK manager, which waits for both networks.
// False, and nothing done, when `manager` has no ads manager.
bool StartAdNetworks(SDKManager& manager, AdNetworks which = AdNetworks::Both);

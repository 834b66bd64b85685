#pragma once

class AdsManager;
class SDKManager;

// Which ad networks a start asks for.
enum class AdNetworks { Both, AdMob, Max };

// The start-up's AdMob step: AdMob starts through
// AdMobManager::InitializeAdmob when the ads manager says the phone may run
// it (IsDeviceValid); otherwise, or with no ads manager or no AdMob
// manager, it is marked not started.
void StartAdMob(AdsManager* ads);
// The start-up's MAX step: MAX starts through
// MaxManager::InitializeMaxMediation when the phone may also run MAX
// (IsDeviceAbove2GB); otherwise it is marked not started.
void StartMax(AdsManager* ads);

// The ad networks alone, without the rest of the start-up, for a scenario
// or a test that wants adverts and nothing else: the start-up's AdMob and
// MAX steps (a network left out of `which` is not touched), then the ads
// manager's loading pass on the SDK manager, which waits for both
// networks. False, and nothing done, when `manager` has no ads manager.
bool StartAdNetworks(SDKManager& manager, AdNetworks which = AdNetworks::Both);

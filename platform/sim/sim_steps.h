#pragma once

#include "platform/sim/scenario_words.h"

namespace sim {

// The scenario words each simulated service brings, each defined beside
// the service it drives.
void AddDeviceProfileSteps(scenario::ScenarioWords& words);  // device, network
void AddSensorSteps(scenario::ScenarioWords& words);         // shake
void AddPermissionSteps(scenario::ScenarioWords& words);     // permission
void AddJavaBridgeSteps(scenario::ScenarioWords& words);     // java, dialog
void AddPingSteps(scenario::ScenarioWords& words);           // ping
void AddAdNetworkSteps(scenario::ScenarioWords& words);      // admob, max, ad
void AddFirebaseSteps(scenario::ScenarioWords& words);        // firebase
void AddConsentFormSteps(scenario::ScenarioWords& words);    // consent
void AddNotificationSteps(scenario::ScenarioWords& words);   // notify
void AddServiceSteps(scenario::ScenarioWords& words);        // service

}  // namespace sim

#pragma once

#include "platform/sim/scenario_words.h"

namespace armory::headless {

// The app's own scenario words: launching, time, touch, the app's life,
// and the conditions on the app and its trace.
void AddAppSteps(sim::scenario::ScenarioWords& words);
void AddAppConditions(sim::scenario::ScenarioWords& words);
void AddTraceConditions(sim::scenario::ScenarioWords& words);  // event
void AddSettingSteps(sim::scenario::ScenarioWords& words);     // setting
void AddAdsSteps(sim::scenario::ScenarioWords& words);         // ads
void AddAdRequestSteps(sim::scenario::ScenarioWords& words);   // request
void AddServicesSteps(sim::scenario::ScenarioWords& words);     // services
void AddFacadeSteps(sim::scenario::ScenarioWords& words);       // facade

}  // namespace armory::headless

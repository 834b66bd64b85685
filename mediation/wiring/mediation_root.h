#pragma once

#include <string_view>

#include "platform/engine/world.h"

class SDKManager;

namespace scenes {

// The mediation layer's root object, made by "Startup" and kept through
// every load.
inline constexpr std::string_view kMediationRoot = "KelvrinMediation";

// Lays out the mediation root: the SDK manager with its start-up flags and
// the facade on the root, and under it the low-memory handler, the ads
// manager and the AdMob and MAX managers with their adapters (the paths
// are in docs/scenes.md). Every reference is set as a scene would; the ads
// manager's values and testing mode come from the settings file
// (AppSettings::Current), every ad unit and the MAX SDK key from the
// mediation file (MediationSettings::BuiltIn). Throws
// engine::content::ContentError when either file is bad.
SDKManager& BuildMediationRoot(engine::World& world);

}  // namespace scenes

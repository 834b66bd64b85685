#pragma once

#include <string_view>

#include "mediation/wiring/mediation_settings.h"
#include "mediation/wiring/scene_settings.h"
#include "platform/engine/world.h"

class SDKManager;

// The mediation layer's root, laid out the one way the app and the tests
// both use: a test hands in its own units and values, the app the files'.
namespace mediation_wiring {

// Made by the app's first scene and kept through every load.
inline constexpr std::string_view kMediationRoot = "KelvrinMediation";

// What the root is built from: the scene values of the settings file and
// the services' units, key, token and links of the mediation file. A
// builder's input, not a file: nothing here is checked again.
struct MediationRootSettings {
  SceneSettings scene;
  MediationSettings services;
};

// Lays out the mediation root: the SDK manager with its start-up flags and
// the facade on the root, and under it the low-memory handler, the consent
// handler, the remote values, the analytics manager with its four
// reporters, Adjust's settings, the internet watcher, the
// links and the ads manager with the AdMob and MAX managers and their
// adapters (the paths are in docs/scenes.md). Every reference is set as a
// scene would, and every value comes from `settings`.
SDKManager& BuildMediationRoot(engine::World& world, const MediationRootSettings& settings);

}  // namespace mediation_wiring

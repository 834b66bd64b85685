#include "game/scene/permission_script.h"

#include <memory>
#include <utility>

#include "game/scene/game_scene_manager.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/stored_keys.h"
#include "platform/device/permissions.h"
#include "platform/engine/world.h"

namespace {

constexpr std::string_view kFlashPermissionKey = game_keys::kFlashPermission;
constexpr std::string_view kFlashLightKey = game_keys::kFlashLight;
constexpr int kGranted = 1;
constexpr int kRefused = 9;

}  // namespace

std::string PermissionAndroidName(PermissionNames permission) {
  switch (permission) {
    case PermissionNames::Camera:
      return std::string(device::kCameraPermission);
    case PermissionNames::ExternalStorageRead:
    case PermissionNames::ExternalStorageWrite:
      return {};
  }
  return {};
}

void PermissionScript::RequestUserPermission(PermissionNames permissionNames, PermissionCallback Granted,
                                             PermissionCallback Denied) {
  engine::World& world = GetWorld();
  std::string name = PermissionAndroidName(permissionNames);
  auto* service = world.GetServices().Get<device::PermissionService>();
  if (!service) {
    // Nobody to ask: the question stays unanswered ("FlashPermission" keeps
    // its value), so the torch switch offers the panel again next time.
    world.Log("No permission service to ask for " + name);
    return;
  }

  // The platform may answer on a thread of its own, and the answer writes
  // stored values and moves scene objects: it is handed to the main thread
  // through the world's inbox, which drops it if the world has gone, and
  // there it is dropped if this component went away in the meantime.
  std::shared_ptr<engine::Inbox> inbox = world.AnyThreadInbox();
  engine::Ref<PermissionScript> self(this);
  auto on_main_thread = [inbox, self](PermissionCallback callback) {
    return [inbox, self, callback = std::move(callback)](const std::string& permission) {
      inbox->Post([self, callback, permission] {
        if (self && callback) callback(permission);
      });
    };
  };
  device::PermissionCallbacks callbacks;
  callbacks.denied = on_main_thread(Denied);
  // "Never ask again" is still a refusal to this app; left unheard, the
  // request would end with no outcome at all.
  callbacks.denied_and_dont_ask_again = on_main_thread(Denied);
  callbacks.granted = on_main_thread(std::move(Granted));
  service->RequestUserPermission(name, std::move(callbacks));
}

void PermissionScript::PermissionPanelOpen(const std::string& title, const std::string& description) {
  if (Title) Title->SetText(title);
  if (Description) Description->SetText(description);
  if (PermissionPanel) PermissionPanel->SetActive(true);
}

void PermissionScript::PermissionPanelOk() {
  if (PermissionPanel) PermissionPanel->SetActive(false);
}

void PermissionScript::PermissionFlashOk() {
  if (PermissionPanelFlash) PermissionPanelFlash->SetActive(false);
  engine::Ref<PermissionScript> self(this);
  RequestUserPermission(
      PermissionNames::Camera,
      [self](const std::string& permission) {
        if (self) self->CameraPermissionGranted(permission);
      },
      [self](const std::string& permission) {
        if (self) self->CameraPermissionDenied(permission);
      });
}

void PermissionScript::PermissionFlashDenied() {
  if (PermissionPanelFlash) PermissionPanelFlash->SetActive(false);
  GetWorld().Prefs().SetInt(kFlashPermissionKey, kRefused);
}

void PermissionScript::CameraPermissionGranted(const std::string& /*permission*/) {
  engine::World& world = GetWorld();
  world.Prefs().SetInt(kFlashPermissionKey, kGranted);
  world.Prefs().SetInt(kFlashLightKey, 1);
  // A hidden panel still gets its line right, so it shows the truth whenever
  // it comes back.
  if (auto* panel = world.FindObjectOfType<GameSceneManager>(true))
    if (panel->TorchLine) panel->TorchLine->SetActive(false);
}

void PermissionScript::CameraPermissionDenied(const std::string& /*permission*/) {
  engine::World& world = GetWorld();
  world.Prefs().SetInt(kFlashPermissionKey, kRefused);
  world.Prefs().SetInt(kFlashLightKey, 0);
  if (auto* panel = world.FindObjectOfType<GameSceneManager>(true))
    if (panel->TorchLine) panel->TorchLine->SetActive(true);
  PermissionScript* explainer = this;
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get())
    if (config->permissionScript) explainer = config->permissionScript.Get();
  explainer->PermissionPanelOpen("PERMISSION INFO",
                                 "Please Provide Permission Otherwise Some Effects And Features Will Not Work.");
}

#pragma once

// Fakes of the phone's Java side and permission service, and small layouts of
// the configuration object and the gameplay panel, for the scene and shell
// tests. Header only: the other test programs do not link the game.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "game/scene/flashlight_plugin.h"
#include "game/scene/game_scene_manager.h"
#include "game/scene/permission_script.h"
#include "game/shell/game_configurations_script.h"
#include "platform/device/image_effects.h"
#include "platform/device/java_bridge.h"
#include "platform/device/permissions.h"
#include "platform/engine/world.h"
#include "support/recorder.h"

namespace scene_test {

inline constexpr std::string_view kActivityClass = "android.app.Activity";

// A Java side with the torch plug-in, the player class and intents. Each
// class or static method can be taken away, and any method made to throw;
// every call is written down in a readable form.
class FakeJavaBridge : public device::JavaBridge {
 public:
  FakeJavaBridge() {
    statics_[FlashlightPlugin::kPluginClass] = {"on", "off"};
    statics_[std::string(device::kPlayerClass)] = {};
    statics_[std::string(device::kIntentClass)] = {};
    statics_[std::string(kActivityClass)] = {};
  }

  void RemoveClass(std::string_view name) { statics_.erase(std::string(name)); }
  void RemoveStaticMethod(std::string_view class_name, std::string_view method) {
    statics_[std::string(class_name)].erase(std::string(method));
  }
  // Calls of `method` (static or not) throw a Java exception with this text.
  void ThrowFrom(std::string_view method, std::string text) { throws_[std::string(method)] = std::move(text); }
  // The player's current activity reads as Java's null.
  void ClearActivity() { activity_null_ = true; }

  void FindClass(std::string_view class_name) override { Require(class_name); }

  device::JavaValue CallStatic(std::string_view class_name, std::string_view method,
                               const std::vector<device::JavaValue>& args) override {
    Require(class_name);
    if (!statics_[std::string(class_name)].count(std::string(method)))
      throw device::JavaException("java.lang.NoSuchMethodError: no static method \"" + std::string(method) +
                                  "\" in " + std::string(class_name));
    MaybeThrow(method);
    calls.push_back("static " + std::string(class_name) + "." + std::string(method) + Args(args));
    return {};
  }

  device::JavaValue GetStatic(std::string_view class_name, std::string_view field) override {
    Require(class_name);
    if (class_name != device::kPlayerClass || field != device::kCurrentActivityField)
      throw device::JavaException("java.lang.NoSuchFieldError: " + std::string(field));
    if (activity_null_) return device::JavaObject{std::string(kActivityClass), 0};
    return device::JavaObject{std::string(kActivityClass), next_id_++};
  }

  device::JavaObject New(std::string_view class_name, const std::vector<device::JavaValue>& args) override {
    Require(class_name);
    MaybeThrow("<init>");
    device::JavaObject made{std::string(class_name), next_id_++};
    calls.push_back("new " + Describe(made) + Args(args));
    return made;
  }

  device::JavaValue Call(const device::JavaObject& target, std::string_view method,
                         const std::vector<device::JavaValue>& args) override {
    if (target.Null()) throw device::JavaException("java.lang.NullPointerException");
    MaybeThrow(method);
    calls.push_back("call " + Describe(target) + "." + std::string(method) + Args(args));
    return {};
  }

  void Release(const device::JavaObject& object) override { released.push_back(Describe(object)); }

  static std::string Describe(const device::JavaObject& object) {
    return object.class_name + "#" + std::to_string(object.id);
  }

  std::vector<std::string> calls;
  std::vector<std::string> released;

 private:
  void Require(std::string_view class_name) const {
    if (!statics_.count(std::string(class_name)))
      throw device::JavaException("java.lang.ClassNotFoundException: " + std::string(class_name));
  }
  void MaybeThrow(std::string_view method) const {
    auto it = throws_.find(std::string(method));
    if (it != throws_.end()) throw device::JavaException(it->second);
  }
  static std::string Args(const std::vector<device::JavaValue>& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) out += ", ";
      if (const auto* o = std::get_if<device::JavaObject>(&args[i]))
        out += Describe(*o);
      else if (const auto* s = std::get_if<std::string>(&args[i]))
        out += "\"" + *s + "\"";
      else
        out += "?";
    }
    return out + ")";
  }

  std::map<std::string, std::set<std::string>> statics_;
  std::map<std::string, std::string> throws_;
  bool activity_null_ = false;
  int64_t next_id_ = 1;
};

// A permission service whose answers the test gives, on the main thread or
// on a thread of its own.
class FakePermissionService : public device::PermissionService {
 public:
  enum class Answer { kGrant, kDeny, kDenyAndDontAskAgain };

  bool HasUserAuthorizedPermission(std::string_view permission) override {
    return granted_.count(std::string(permission)) > 0;
  }
  void RequestUserPermission(std::string_view permission, device::PermissionCallbacks callbacks) override {
    asked.emplace_back(permission);
    open_.push_back({std::string(permission), std::move(callbacks)});
  }

  // Answers the oldest open request; false when none is open.
  bool Reply(Answer answer, bool from_another_thread = false) {
    if (open_.empty()) return false;
    Open request = std::move(open_.front());
    open_.pop_front();
    if (answer == Answer::kGrant) granted_.insert(request.permission);
    auto deliver = [answer, request = std::move(request)] {
      const auto& cb = request.callbacks;
      const auto& call = answer == Answer::kGrant  ? cb.granted
                         : answer == Answer::kDeny ? cb.denied
                                                   : cb.denied_and_dont_ask_again;
      if (call) call(request.permission);
    };
    if (from_another_thread) {
      std::thread worker(deliver);
      worker.join();
    } else {
      deliver();
    }
    return true;
  }

  std::vector<std::string> asked;

 private:
  struct Open {
    std::string permission;
    device::PermissionCallbacks callbacks;
  };
  std::deque<Open> open_;
  std::set<std::string> granted_;
};

// A world that records its trace, with the fakes installed as its services.
struct Phone {
  Phone() {
    world.SetTraceSink(&trace);
    world.GetServices().Set<device::JavaBridge>(&bridge);
    world.GetServices().Set<device::PermissionService>(&permissions);
  }
  // The texts of every `log` event so far, in order.
  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (const auto& event : trace.OfType("log")) out.push_back(event.value("text", std::string()));
    return out;
  }
  // key=value for every stored write so far, in order.
  std::vector<std::string> PrefWrites() const {
    std::vector<std::string> out;
    for (const auto& event : trace.OfType("pref"))
      out.push_back(event.value("key", std::string()) + "=" + event["value"].dump());
    return out;
  }

  FakeJavaBridge bridge;
  FakePermissionService permissions;
  engine::test::TraceKeeper trace;
  engine::World world;  // last: it goes first, while the services still exist
};

// The configuration object as the first scene lays it out: the shared click
// sound, the permission component with its two panels, the torch bridge, the
// no-internet panel and the loading screen (shown, as at launch).
struct ConfigRig {
  engine::GameObject* root = nullptr;
  GameConfigurationsScript* config = nullptr;
  engine::AudioSource* click = nullptr;
  PermissionScript* permission = nullptr;
  FlashlightPlugin* torch = nullptr;
  engine::GameObject* internet_panel = nullptr;
  engine::GameObject* loading_screen = nullptr;
  engine::GameObject* info_panel = nullptr;
  engine::GameObject* camera_panel = nullptr;
  engine::Text* title = nullptr;
  engine::Text* description = nullptr;
};

inline ConfigRig MakeConfig(engine::World& world, const std::string& name = "Config") {
  ConfigRig rig;
  rig.root = &world.CreateObject(name);
  rig.root->SetActive(false);  // filled in before anything wakes, as scene data is
  engine::GameObject& sound = world.CreateObject("ButtonSound", rig.root);
  rig.click = &sound.AddComponent<engine::AudioSource>();
  rig.click->clip = engine::AudioClip{"click", 0.2f};
  rig.internet_panel = &world.CreateObject("InternetPanel", rig.root);
  rig.internet_panel->SetActive(false);
  rig.loading_screen = &world.CreateObject("LoadingScreen", rig.root);
  rig.info_panel = &world.CreateObject("PermissionPanel", rig.root);
  rig.info_panel->SetActive(false);
  rig.title = &world.CreateObject("Title", rig.info_panel).AddComponent<engine::Text>();
  rig.description = &world.CreateObject("Description", rig.info_panel).AddComponent<engine::Text>();
  rig.camera_panel = &world.CreateObject("PermissionPanelFlash", rig.root);
  rig.camera_panel->SetActive(false);

  rig.permission = &rig.root->AddComponent<PermissionScript>();
  rig.permission->PermissionPanel = rig.info_panel;
  rig.permission->PermissionPanelFlash = rig.camera_panel;
  rig.permission->Title = rig.title;
  rig.permission->Description = rig.description;
  rig.torch = &rig.root->AddComponent<FlashlightPlugin>();

  rig.config = &rig.root->AddComponent<GameConfigurationsScript>();
  rig.config->ButtonSound = rig.click;
  rig.config->permissionScript = rig.permission;
  rig.config->flashScript = rig.torch;
  rig.config->InternetPanel = rig.internet_panel;
  rig.config->LoadingScreen = rig.loading_screen;
  rig.config->PrivacyPolicyLink = "https://example.com/privacy";
  rig.config->TimeCheckAterTime = 1.0f;
  rig.config->InternetPopUpValue = 1;
  rig.root->SetActive(true);
  return rig;
}

// The gameplay screen's switch panel: its six lines, the camera with the
// three weather filters (off, as the scene gives them), the drawer and focus
// animations, the focus icon and the info dialogue.
struct PanelRig {
  engine::GameObject* root = nullptr;
  GameSceneManager* panel = nullptr;
  engine::GameObject* vibration_line = nullptr;
  engine::GameObject* torch_line = nullptr;
  engine::GameObject* reload_line = nullptr;
  engine::GameObject* rain_line = nullptr;
  engine::GameObject* haze_line = nullptr;
  engine::GameObject* snow_line = nullptr;
  device::RainFilter* rain = nullptr;
  device::FogFilter* fog = nullptr;
  device::SnowFilter* snow = nullptr;
  engine::Animation* drawer = nullptr;
  engine::Animation* focus = nullptr;
  engine::Image* focus_image = nullptr;
  engine::GameObject* info_dialogue = nullptr;
  engine::Text* info_name = nullptr;
  engine::Text* info_text = nullptr;
};

struct PanelLayout {
  bool effects_panel_opened = false;
  bool focus = false;
};

inline PanelRig MakePanel(engine::World& world, engine::GameObject* parent = nullptr, PanelLayout layout = {}) {
  PanelRig rig;
  rig.root = &world.CreateObject("Panel", parent);
  rig.root->SetActive(false);
  auto line = [&](const char* name) {
    engine::GameObject& made = world.CreateObject(name, rig.root);
    made.SetActive(false);
    return &made;
  };
  rig.vibration_line = line("VibrationLine");
  rig.torch_line = line("TorchLine");
  rig.reload_line = line("ReloadLine");
  rig.rain_line = line("RainEffectLine");
  rig.haze_line = line("HazeEffectLine");
  rig.snow_line = line("SnowEffectLine");

  engine::GameObject& camera = world.CreateObject("GunCamera", rig.root);
  auto& camera_component = camera.AddComponent<engine::Camera>();
  rig.rain = &camera.AddComponent<device::RainFilter>();
  rig.fog = &camera.AddComponent<device::FogFilter>();
  rig.snow = &camera.AddComponent<device::SnowFilter>();
  rig.rain->SetEnabled(false);
  rig.fog->SetEnabled(false);
  rig.snow->SetEnabled(false);

  rig.drawer = &world.CreateObject("EffectsDrawer", rig.root).AddComponent<engine::Animation>();
  rig.drawer->clips = {"OpenEffects", "CloseEffects"};
  rig.focus = &world.CreateObject("Focus", rig.root).AddComponent<engine::Animation>();
  rig.focus->clips = {"FocusIn", "FocusOut"};
  rig.focus_image = &world.CreateObject("FocusButton", rig.root).AddComponent<engine::Image>("focus_on");
  rig.info_dialogue = &world.CreateObject("InfoDialogue", rig.root);
  rig.info_dialogue->SetActive(false);
  rig.info_name = &world.CreateObject("Name", rig.info_dialogue).AddComponent<engine::Text>();
  rig.info_text = &world.CreateObject("Info", rig.info_dialogue).AddComponent<engine::Text>();

  rig.panel = &rig.root->AddComponent<GameSceneManager>();
  GameSceneManager& p = *rig.panel;
  p.Snow = rig.snow;
  p.Fog = rig.fog;
  p.Rain = rig.rain;
  p.GunCamera = &camera_component;
  p.EffectsAnimation = rig.drawer;
  p.OpenEffectsPanel = "OpenEffects";
  p.CloseEffectsPanel = "CloseEffects";
  p.FocusAnimation = rig.focus;
  p.FocusIn = "FocusIn";
  p.FocusOut = "FocusOut";
  p.InfoButtonDialogue = rig.info_dialogue;
  p.VibrationLine = rig.vibration_line;
  p.TorchLine = rig.torch_line;
  p.ReloadLine = rig.reload_line;
  p.RainEffectLine = rig.rain_line;
  p.HazeEffectLine = rig.haze_line;
  p.SnowEffectLine = rig.snow_line;
  p.FocusImage = rig.focus_image;
  p.FocusOn = "focus_on";
  p.FocusOff = "focus_off";
  p.InfoNameText = rig.info_name;
  p.InfoText = rig.info_text;
  p.EffectsPanelOpened = layout.effects_panel_opened;
  p.Focus = layout.focus;
  rig.root->SetActive(true);
  return rig;
}

}  // namespace scene_test

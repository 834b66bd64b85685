#pragma once

// A gameplay screen with its weapon manager, bullet row, reload dialogue and
// screen flash, weapon templates of every kind, and fakes of the haptics and
// of the torch plug-in's Java side, for the weapons tests. Header only: the
// other test programs do not link the game.

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/scene/flashlight_plugin.h"
#include "game/shell/game_configurations_script.h"
#include "game/weapons/flash_script.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "game/weapons/weapon_types.h"
#include "platform/device/haptics.h"
#include "platform/device/java_bridge.h"
#include "platform/engine/world.h"
#include "support/recorder.h"

namespace weapons_test {

inline const engine::AudioClip kShotClip{"shot", 0.2f};
inline const engine::AudioClip kReloadClip{"reload", 0.5f};
inline const engine::AudioClip kClickClip{"click", 0.1f};
inline const engine::AudioClip kArmClip{"arm", 0.3f};
inline const engine::AudioClip kBeepClip{"beep", 0.1f};
inline const engine::AudioClip kBoomClip{"boom", 1.5f};

inline constexpr double kFrame = 1.0 / 60;
// Trace times are rounded to microseconds and frames are summed in doubles.
inline constexpr double kTimeTolerance = 1e-4;

// What a person feels: every pulse, with the game time it came at.
class FakeHaptics : public device::Haptics {
 public:
  struct Pulse {
    device::HapticImpact kind;
    double at;
  };
  explicit FakeHaptics(const engine::World& world) : world_(world) {}
  void Impact(device::HapticImpact kind) override { pulses.push_back({kind, world_.Time()}); }
  int Count(device::HapticImpact kind) const {
    int n = 0;
    for (const Pulse& p : pulses) n += p.kind == kind;
    return n;
  }
  std::vector<Pulse> pulses;

 private:
  const engine::World& world_;
};

// The Java side as far as the torch needs it: the plug-in's "on" and "off"
// and the player's current activity. Every plug-in call is kept, with the
// game time it came at.
class TorchBridge : public device::JavaBridge {
 public:
  struct PluginCall {
    std::string method;
    double at;
  };
  explicit TorchBridge(const engine::World& world) : world_(world) {}

  void FindClass(std::string_view class_name) override { Require(class_name); }
  device::JavaValue CallStatic(std::string_view class_name, std::string_view method,
                               const std::vector<device::JavaValue>&) override {
    Require(class_name);
    calls.push_back({std::string(method), world_.Time()});
    return {};
  }
  device::JavaValue GetStatic(std::string_view class_name, std::string_view) override {
    Require(class_name);
    return device::JavaObject{"android.app.Activity", 1};
  }
  device::JavaObject New(std::string_view class_name, const std::vector<device::JavaValue>&) override {
    throw device::JavaException("java.lang.ClassNotFoundException: " + std::string(class_name));
  }
  device::JavaValue Call(const device::JavaObject&, std::string_view method,
                         const std::vector<device::JavaValue>&) override {
    throw device::JavaException("java.lang.NoSuchMethodError: " + std::string(method));
  }
  void Release(const device::JavaObject&) override {}

  std::vector<PluginCall> calls;

 private:
  void Require(std::string_view class_name) const {
    if (class_name != FlashlightPlugin::kPluginClass && class_name != device::kPlayerClass)
      throw device::JavaException("java.lang.ClassNotFoundException: " + std::string(class_name));
  }
  const engine::World& world_;
};

// The scene data of one weapon template.
struct WeaponSetup {
  std::string name = "Gun";
  WeaponType type = WeaponType::Weapon;
  int total_bullets = 6;
  float fire_rate = 0.1f;
  bool infinite_bullets = false;
  bool infinite_reload = false;
  bool is_bomb = false;
  engine::Color flash{1, 0, 0, 1};
  // The time bomb's.
  int timer_value = 5;
  int max_time_value = 99;
  int min_time_value = 2;
  bool with_arm_animator = true;
  bool has_needle = false;
  float needle_offset = 0.1f;
  engine::Vec3 needle_rotation{};  // Euler degrees
};

// The one-shot sound object: a bare sound source.
inline engine::Template SoundTemplate() {
  return {"Sound", [](engine::GameObject& root) { root.AddComponent<engine::AudioSource>(); }};
}

// A weapon's template with every part a weapon of its kind uses: body,
// muzzle with its animation, smoke, recoil, the tazer's looks and sparks,
// and the time bomb's display, buttons, explosion and needle.
inline engine::Template WeaponTemplate(WeaponSetup s) {
  return {s.name, [s](engine::GameObject& root) {
            engine::World& world = root.GetWorld();
            auto child = [&](const char* name, bool shown = true) -> engine::GameObject& {
              engine::GameObject& made = world.CreateObject(name, &root);
              made.SetActive(shown);
              return made;
            };
            auto& w = root.AddComponent<Weapon2DScript>();
            w.TypeIs = s.type;
            engine::GameObject& body = child("Body");
            w.meshRenderer = &body.AddComponent<engine::Renderer>();
            auto& recoil = body.AddComponent<engine::Animation>();
            recoil.clips = {"Recoil"};
            w.FireAnimation = &recoil;
            w.AudioSourceObj = SoundTemplate();
            engine::GameObject& muzzle = child("Muzzle", false);
            w.Muzzle = muzzle;
            auto& muzzle_animation = muzzle.AddComponent<engine::Animation>();
            muzzle_animation.clips = {"MuzzleFlash"};
            w.MuzzleAnimation = &muzzle_animation;
            w.SmokeParticles = child("Smoke", false);
            w.FireSound = kShotClip;
            w.ReloadSound = kReloadClip;
            w.FireRate = s.fire_rate;
            w.TotalBullets = s.total_bullets;
            w.InfintBullets = s.infinite_bullets;
            w.InfnitReload = s.infinite_reload;
            w.IsBomb = s.is_bomb;
            w.ColorFlash = s.flash;
            w.PowerOffObject = child("PowerOff");
            w.PowerOnObject = child("PowerOn", false);
            for (const char* spark : {"Spark0", "Spark1"})
              w.TazerMuzzleEffectsToChangeColor.push_back(&child(spark).AddComponent<engine::ParticleSystem>());

            w.TimerValue = s.timer_value;
            w.MaxTimeValue = s.max_time_value;
            w.MinTimeValue = s.min_time_value;
            w.TimerText = &child("Display").AddComponent<engine::Text>("--:--");
            w.AddTimeValue = &child("Plus").AddComponent<engine::Button>();
            w.SubTimeValue = &child("Minus").AddComponent<engine::Button>();
            engine::GameObject& arm = child("Arm");
            w.SetTimer = &arm.AddComponent<engine::Button>();
            if (s.with_arm_animator) {
              auto& animator = arm.AddComponent<engine::Animator>();
              animator.SetEnabled(false);
              arm.transform.scale = {1.2f, 1.2f, 1.2f};
              w.SetTimerAnim = &animator;
            }
            w.SetTimerText = &world.CreateObject("Caption", &arm).AddComponent<engine::Text>("");
            w.BombBtnValueClick = kClickClip;
            w.BombBtnStart = kArmClip;
            w.BombTimer = kBeepClip;
            w.BombExplode = kBoomClip;
            w.ExplotionEffect = child("Explosion", false);
            w.HasNeedle = s.has_needle;
            engine::GameObject& needle = child("Needle");
            needle.transform.rotation = s.needle_rotation;
            w.NeedleObject = &needle.AddComponent<engine::RectTransform>();
            w.NeedleRotOffset = s.needle_offset;
          }};
}

// Two skins a catalogue entry offers.
inline std::vector<engine::Material> SkinsOf(const std::string& name) {
  return {{name + "-classic", name + "_classic.png", {1, 1, 1, 1}}, {name + "-gold", name + "_gold.png", {1, 1, 1, 1}}};
}

struct ScreenSetup {
  std::vector<WeaponSetup> weapons{WeaponSetup{}};
  ShootingMode mode = ShootingMode::SingleShot;
  int bullet_icons = 8;
  int broken_glass = 2;
};

// The gameplay screen, built by the scene "Home" as the scene builder lays
// it out: the control layer with the mode toggles, colour slider, panel
// toggles and fire button, the bullet row (icons hidden), the charge bar, the
// reload dialogue (hidden), the flash layer, and the weapon manager.
class Gameplay {
 public:
  static constexpr const char* kScene = "Home";

  // First, so that the fakes can hold it.
  engine::World world;
  engine::test::TraceKeeper trace;
  FakeHaptics haptics{world};
  TorchBridge bridge{world};
  // Every switch of the banner the manager passed on, in order.
  std::vector<bool> banner_switches;

  explicit Gameplay(ScreenSetup setup = {}) : setup_(std::move(setup)) {
    world.SetTraceSink(&trace);
    world.GetServices().Set<device::Haptics>(&haptics);
    world.GetServices().Set<device::JavaBridge>(&bridge);
    // Past the first run: the configuration object writes no defaults.
    world.Prefs().SetInt("InitializeValues", 1);
    world.RegisterScene(kScene, [this](engine::World& w) { Build(w); });
  }

  // The configuration object with its torch bridge, surviving loads, as the
  // first scene leaves it.
  GameConfigurationsScript& AddConfiguration() {
    engine::GameObject& root = world.CreateObject("Config");
    root.SetActive(false);
    auto& torch = root.AddComponent<FlashlightPlugin>();
    auto& config = root.AddComponent<GameConfigurationsScript>();
    config.flashScript = &torch;
    root.SetActive(true);
    return config;
  }

  // Lays the screen out and runs two frames: the manager's start, which
  // creates the weapon, then the weapon's own.
  void Launch() {
    world.Launch(kScene);
    Frames(2);
  }

  void Frames(int n) { engine::test::RunFrames(world, n); }
  // Runs frames until at least `seconds` of game time have passed.
  void RunFor(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }

  WeaponManagerScript& Manager() const { return *world.FindObjectOfType<WeaponManagerScript>(); }
  Weapon2DScript& Weapon() const { return *Manager().SelectedWeapon; }
  FlashScript& Flash() const { return *world.FindObjectOfType<FlashScript>(); }
  engine::GameObject& Find(std::string_view path) const { return *world.Find(path); }
  bool Shown(std::string_view path) const { return Find(path).ActiveSelf(); }
  engine::GameObject& Dialogue() const { return *Manager().ReloadDialogue; }
  // Which bullet icons show, index 0 first.
  std::vector<bool> Icons() const {
    std::vector<bool> out;
    for (const auto& icon : Manager().Bullets) out.push_back(icon->ActiveSelf());
    return out;
  }

  // The clips heard so far, in order.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("sound")) out.push_back(e.value("clip", std::string()));
    return out;
  }
  // The game times at which a clip was heard.
  std::vector<double> SoundTimes(std::string_view clip) const {
    std::vector<double> out;
    for (const auto& e : trace.OfType("sound"))
      if (e.value("clip", std::string()) == clip) out.push_back(e.value("game_t", 0.0));
    return out;
  }
  int Heard(std::string_view clip) const { return static_cast<int>(SoundTimes(clip).size()); }
  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("log")) out.push_back(e.value("text", std::string()));
    return out;
  }
  // The `type` events about one object, in order.
  std::vector<nlohmann::ordered_json> About(std::string_view type, std::string_view path) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : trace.OfType(type))
      if (e.value("path", std::string()) == path) out.push_back(e);
    return out;
  }

 private:
  void Build(engine::World& w) {
    engine::GameObject& screen = w.CreateObject("Gameplay");
    auto& layer = screen.AddComponent<engine::CanvasGroup>();
    engine::GameObject& controls = w.CreateObject("Controls", &screen);
    auto control = [&](const char* name) -> engine::Ref<engine::GameObject> {
      return &w.CreateObject(name, &controls);
    };
    engine::GameObject& manager_object = w.CreateObject("Manager", &screen);
    auto& m = manager_object.AddComponent<WeaponManagerScript>();
    m.shootingMode = setup_.mode;
    for (const WeaponSetup& s : setup_.weapons) m.AllWeapons.push_back({s.name, s.name + " info", WeaponTemplate(s), SkinsOf(s.name)});
    m.SingleToggleButton = control("SingleToggle");
    m.BurstToggleButton = control("BurstToggle");
    m.AutoToggleButton = control("AutoToggle");
    m.ShakeToggleButton = control("ShakeToggle");
    m.ColderSilder = control("ColorSlider");
    m.ReloadToggleButton = control("ReloadToggle");
    m.WeatherToggleButton = control("WeatherToggle");
    m.MainFireButton = control("FireButton");
    auto& fire = m.MainFireButton->AddComponent<engine::PointerEvents>();
    engine::Ref<WeaponManagerScript> manager(m);
    fire.onPointerDown.AddListener([manager] { manager->OnPointerDown(); });
    fire.onPointerUp.AddListener([manager] { manager->OnPointerUp(); });
    m.BulletsBase = &w.CreateObject("BulletsBase", &screen);
    engine::GameObject& row = w.CreateObject("BulletsParent", &screen);
    m.BulletsParent = row;
    for (int i = 0; i < setup_.bullet_icons; ++i) {
      engine::GameObject& icon = w.CreateObject("Bullet" + std::to_string(i), &row);
      icon.SetActive(false);
      m.Bullets.push_back(icon);
    }
    m.TazerFillBase = &w.CreateObject("TazerFillBase", &screen);
    auto& fill = w.CreateObject("TazerFill", m.TazerFillBase.Get()).AddComponent<engine::Image>("charge");
    fill.filled = true;
    fill.SetFillAmount(0.5f);
    m.TazerFiller = &fill;
    engine::GameObject& dialogue = w.CreateObject("ReloadDialogue", &screen);
    dialogue.SetActive(false);
    m.ReloadDialogue = dialogue;
    m.ReloadBtnText = &w.CreateObject("Button", &dialogue).AddComponent<engine::Text>("Reload");
    m.ReloadLabelText = &w.CreateObject("Label", &dialogue).AddComponent<engine::Text>("Please Reload Your Gun");
    m.MainUICanvesGroup = &layer;
    m.onReloadBannerSwitch.AddListener([this](bool dialogue_form) { banner_switches.push_back(dialogue_form); });

    engine::GameObject& flash_layer = w.CreateObject("FlashLayer");
    auto& flash = flash_layer.AddComponent<FlashScript>();
    auto& image = w.CreateObject("Flash", &flash_layer).AddComponent<engine::Image>("white", engine::Color{1, 1, 1, 0});
    image.trace_color_as = "flash";
    flash.Flash = &image;
    flash.FlashCanvesGroup = &flash_layer.AddComponent<engine::CanvasGroup>();
    for (int i = 0; i < setup_.broken_glass; ++i) {
      engine::GameObject& glass = w.CreateObject("Glass" + std::to_string(i), &flash_layer);
      glass.SetActive(false);
      flash.BrokenGlass.push_back(glass);
    }
    m.flashScript = &flash;
  }

  ScreenSetup setup_;
};

}  // namespace weapons_test

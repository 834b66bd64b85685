#pragma once

// The app's own screens, laid out by the production builders, on the
// simulated phone, with reads of what the trace says a person saw, heard and
// felt. Header only: the other test programs do not link the game.

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/content/weapon_catalogue.h"
#include "game/scene/game_scene_manager.h"
#include "game/screens/gameplay_screen.h"
#include "game/screens/home_scene.h"
#include "game/screens/shell.h"
#include "game/shell/game_configurations_script.h"
#include "game/weapons/flash_script.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "platform/device/haptics.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace screen_test {

inline constexpr double kFrame = 1.0 / 60;
// Trace times are rounded to microseconds and frames are summed in doubles.
inline constexpr double kTimeTolerance = 1e-4;

// Where the production screens put what the tests reach.
inline constexpr const char* kConfig = "GameConfigurations";
inline constexpr const char* kButtonSound = "GameConfigurations/ButtonSound";
inline constexpr const char* kTorchPlugin = "GameConfigurations/FlashlightPlugin";
inline constexpr const char* kInternetPanel = "GameConfigurations/InternetPanel";
inline constexpr const char* kLoadingScreen = "GameConfigurations/LoadingScreen";
inline constexpr const char* kCameraPanel = "GameConfigurations/Permission/PermissionPanelFlash";
inline constexpr const char* kInfoPanel = "GameConfigurations/Permission/PermissionPanel";
inline constexpr const char* kInfoPanelTitle = "GameConfigurations/Permission/PermissionPanel/Title";
inline constexpr const char* kInfoPanelText = "GameConfigurations/Permission/PermissionPanel/Description";
inline constexpr const char* kScreen = "Gameplay";
inline constexpr const char* kControls = "Gameplay/Controls";
inline constexpr const char* kFireButton = "Gameplay/Controls/FireButton";
inline constexpr const char* kBulletRow = "Gameplay/Controls/BulletsBase/Bullets";
inline constexpr const char* kReloadDialogue = "Gameplay/ReloadDialogue";
inline constexpr const char* kInfoDialogue = "Gameplay/InfoDialogue";
inline constexpr const char* kPanel = "Gameplay/Controls/ScenePanel";
inline constexpr const char* kVibrationLine = "Gameplay/Controls/ScenePanel/Vibration/Line";
inline constexpr const char* kTorchLine = "Gameplay/Controls/ScenePanel/Torch/Line";
inline constexpr const char* kReloadLine = "Gameplay/Controls/ScenePanel/Reload/Line";
inline constexpr const char* kRainLine = "Gameplay/Controls/ScenePanel/Weather/Drawer/Rain/Line";
inline constexpr const char* kHazeLine = "Gameplay/Controls/ScenePanel/Weather/Drawer/Haze/Line";
inline constexpr const char* kSnowLine = "Gameplay/Controls/ScenePanel/Weather/Drawer/Snow/Line";
inline constexpr const char* kDrawer = "Gameplay/Controls/ScenePanel/Weather/Drawer";
inline constexpr const char* kFocusButton = "Gameplay/Controls/ScenePanel/Focus";
inline constexpr const char* kCamera = "GunCamera";
inline constexpr const char* kFlashLayer = "Gameplay/FlashLayer";
inline constexpr const char* kFlashImage = "Gameplay/FlashLayer/Flash";
inline constexpr const char* kWeapon = "Weapon(Clone)";

// A torch switch or a pulse of the motor, with the game time it came at.
struct Felt {
  std::string what;  // "on"/"off" for the torch, the impact's name for a pulse
  double at;
};

// The simulated phone with a world that records its trace.
class Phone {
 public:
  Phone() { world.SetTraceSink(&trace); }
  Phone(const Phone&) = delete;
  Phone& operator=(const Phone&) = delete;

  engine::GameObject& At(std::string_view path) const {
    engine::GameObject* object = world.Find(path);
    if (!object) throw std::runtime_error("no object at " + std::string(path));
    return *object;
  }
  // The object's own switch, whatever its parents'.
  bool Shown(std::string_view path) const { return At(path).ActiveSelf(); }
  template <class T>
  T& Get(std::string_view path) const {
    T* component = At(path).GetComponent<T>();
    if (!component) throw std::runtime_error("no such component at " + std::string(path));
    return *component;
  }

  void Frames(int n, double fps = 60) { engine::test::RunFrames(world, n, fps); }
  // Runs frames until at least `seconds` of game time have passed.
  void RunFor(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }

  // The texts of every `log` event so far, in order.
  std::vector<std::string> Logs() const { return Values("log", "text"); }
  // key=value for every stored write so far, in order.
  std::vector<std::string> PrefWrites() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("pref")) out.push_back(e.value("key", std::string()) + "=" + e["value"].dump());
    return out;
  }
  // The clips heard so far, in order.
  std::vector<std::string> Sounds() const { return Values("sound", "clip"); }
  // The game times at which a clip was heard.
  std::vector<double> SoundTimes(std::string_view clip) const {
    std::vector<double> out;
    for (const auto& e : trace.OfType("sound"))
      if (e.value("clip", std::string()) == clip) out.push_back(e.value("game_t", 0.0));
    return out;
  }
  int Heard(std::string_view clip) const { return static_cast<int>(SoundTimes(clip).size()); }
  // The `type` events about one object, in order.
  std::vector<nlohmann::ordered_json> About(std::string_view type, std::string_view path) const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : trace.OfType(type))
      if (e.value("path", std::string()) == path) out.push_back(e);
    return out;
  }
  // The torch switched on and off, in order.
  std::vector<Felt> Torch() const { return FeltAs("torch", "value"); }
  // The motor's pulses, in order.
  std::vector<Felt> Pulses() const { return FeltAs("haptic", "kind"); }
  int PulseCount(device::HapticImpact kind) const {
    int n = 0;
    for (const Felt& p : Pulses()) n += p.what == device::HapticName(kind);
    return n;
  }
  // The permissions the phone's dialog asked for, in order.
  std::vector<std::string> PermissionsAsked() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("permission"))
      if (!e.contains("answer")) out.push_back(e.value("asked", std::string()));
    return out;
  }

  sim::SimJavaBridge& Java() { return platform.Java(); }
  sim::SimPermissions& Permissions() { return platform.Permissions(); }

  // First, so that it outlives the world's last words.
  engine::test::TraceKeeper trace;
  engine::World world;
  // Last: it goes first, taking its services out of the world.
  sim::SimPlatform platform{world};

 private:
  std::vector<std::string> Values(std::string_view type, const char* field) const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType(type)) out.push_back(e.value(field, std::string()));
    return out;
  }
  std::vector<Felt> FeltAs(std::string_view type, const char* field) const {
    std::vector<Felt> out;
    for (const auto& e : trace.OfType(type)) out.push_back({e.value(field, std::string()), e.value("game_t", 0.0)});
    return out;
  }
};

// ---- a catalogue of the weapons a test needs

// The catalogue record of one weapon, in the few numbers tests vary.
struct WeaponSetup {
  std::string name = "Gun";
  std::string info;  // the info dialogue's text; "<name> info" when empty
  WeaponType type = WeaponType::Weapon;
  int total_bullets = 6;
  float fire_rate = 0.1f;
  bool infinite_bullets = false;
  bool is_bomb = false;
  engine::Color flash{1, 0, 0, 1};
  // The time bomb's.
  int timer_value = 5;
  int max_time_value = 99;
  int min_time_value = 2;
  bool has_needle = false;
  float needle_offset = 0.1f;
};

// The clips the records name, as the trace calls them.
inline constexpr const char* kShotClip = "shot";
inline constexpr const char* kReloadClip = "reload";
inline constexpr const char* kClickClip = "click";
inline constexpr const char* kArmClip = "arm";
inline constexpr const char* kBeepClip = "beep";
inline constexpr const char* kBoomClip = "boom";

inline scenes::WeaponRecord Record(const WeaponSetup& s, ShootingMode mode) {
  scenes::WeaponRecord r;
  r.Name = s.name;
  r.Info = s.info.empty() ? s.name + " info" : s.info;
  r.TypeIs = s.type;
  r.type = s.type == WeaponType::Tazer ? WeaponTypes::Taser
           : s.type == WeaponType::TimeBomb ? WeaponTypes::Bomb
                                            : WeaponTypes::Pistol;
  r.Picture = s.name + "_body";
  r.ColorFlash = s.flash;
  r.TotalBullets = s.total_bullets;
  r.FireRate = s.fire_rate;
  r.InfintBullets = s.infinite_bullets;
  r.IsBomb = s.is_bomb;
  r.shootingMode = mode;
  r.FireSound = kShotClip;
  r.ReloadSound = kReloadClip;
  r.MuzzlePicture = s.name + "_muzzle";
  if (s.type == WeaponType::Tazer) r.Tazer = scenes::TazerRecord{s.name + "_off", s.name + "_on"};
  if (s.type == WeaponType::TimeBomb) {
    scenes::TimeBombRecord b;
    b.TimerValue = s.timer_value;
    b.MaxTimeValue = s.max_time_value;
    b.MinTimeValue = s.min_time_value;
    b.HasNeedle = s.has_needle;
    b.NeedleRotOffset = s.needle_offset;
    b.NeedlePicture = "needle";
    b.ExplosionPicture = "explosion";
    b.BombBtnValueClick = kClickClip;
    b.BombBtnStart = kArmClip;
    b.BombTimer = kBeepClip;
    b.BombExplode = kBoomClip;
    r.TimeBomb = b;
  }
  r.Skins = {{s.name + "-classic", s.name + "_classic.png", {1, 1, 1, 1}},
             {s.name + "-gold", s.name + "_gold.png", {1, 1, 1, 1}}};
  return r;
}

struct ScreenSetup {
  std::vector<WeaponSetup> weapons{WeaponSetup{}};
  // Every record's firing mode, which the screen opens in.
  ShootingMode mode = ShootingMode::SingleShot;
  // The bullet row is as long as the catalogue's longest gun load. Loads
  // shorter than this get a gun of this load beside them in the catalogue,
  // so that icons past the load are there to stay hidden.
  int bullet_icons = 8;
  // Cuts the row shorter than a load, which no catalogue can do, to show
  // that the manager copes.
  std::optional<int> row_cut_to;
  // Without it, "Home" lays out the gameplay screen alone, as when the app
  // object is gone.
  bool configuration = true;
  // Runs right after the screen is laid out, before anything on it wakes
  // for its first frame.
  std::function<void(engine::World&)> after_build;
};

inline scenes::WeaponCatalogue CatalogueOf(const ScreenSetup& setup) {
  scenes::WeaponCatalogue catalogue;
  for (const WeaponSetup& s : setup.weapons) catalogue.weapons.push_back(Record(s, setup.mode));
  if (!catalogue.weapons.empty() && catalogue.LargestGunLoad() < setup.bullet_icons) {
    WeaponSetup longest;
    longest.name = "Longest";
    longest.total_bullets = setup.bullet_icons;
    catalogue.weapons.push_back(Record(longest, setup.mode));
  }
  return catalogue;
}

// The gameplay screen in the scene "Home", from a catalogue of the test's
// weapons: the weapon manager with the controls, the scene panel, the
// dialogues, the flash layer, and the weapon the manager makes at start.
class Gameplay : public Phone {
 private:
  // Held by the manager's listener too: the world goes after this class's
  // own members, and a listener called while it goes must find it still.
  std::shared_ptr<std::vector<bool>> banners_ = std::make_shared<std::vector<bool>>();

 public:
  // Every switch of the banner the manager passed on, in order.
  const std::vector<bool>& banner_switches = *banners_;

  explicit Gameplay(ScreenSetup setup = {}) : setup_(std::move(setup)), catalogue_(CatalogueOf(setup_)) {
    world.RegisterScene(std::string(scenes::kHomeScene), [this](engine::World& w) { Build(w); });
  }

  // The app object, made before the screen opens so that a test can change
  // it first; "Home" then finds it, as it finds the one the first scene made.
  GameConfigurationsScript& AddConfiguration() { return scenes::BuildGameConfigurations(world); }

  // Lays the screen out and runs two frames: the manager's start, which
  // creates the weapon, then the weapon's own. `before_weapon_starts` runs
  // between the two.
  void Launch(const std::function<void(Gameplay&)>& before_weapon_starts = {}) {
    world.Launch(scenes::kHomeScene);
    Frames(1);
    if (before_weapon_starts) before_weapon_starts(*this);
    Frames(1);
  }

  WeaponManagerScript& Manager() const { return Get<WeaponManagerScript>(kScreen); }
  GameSceneManager& Panel() const { return Get<GameSceneManager>(kPanel); }
  Weapon2DScript& Weapon() const {
    Weapon2DScript* weapon = Manager().SelectedWeapon.Get();
    if (!weapon) throw std::runtime_error("the manager has no weapon on screen");
    return *weapon;
  }
  FlashScript& Flash() const { return Get<FlashScript>(kFlashLayer); }
  engine::GameObject& Find(std::string_view path) const { return At(path); }
  engine::GameObject& Dialogue() const { return *Manager().ReloadDialogue; }
  // Which bullet icons show, index 0 first.
  std::vector<bool> Icons() const {
    std::vector<bool> out;
    for (const auto& icon : Manager().Bullets) out.push_back(icon->ActiveSelf());
    return out;
  }

 private:
  void Build(engine::World& w) {
    if (setup_.configuration) {
      scenes::BuildHomeOnGameplay(w, catalogue_);
    } else {
      scenes::BuildGameplayScreen(w, catalogue_);
    }
    auto& manager = *w.Find(kScreen)->GetComponent<WeaponManagerScript>();
    manager.onReloadBannerSwitch.AddListener(
        [banners = banners_](bool dialogue_form) { banners->push_back(dialogue_form); });
    const size_t row = static_cast<size_t>(setup_.row_cut_to.value_or(static_cast<int>(manager.Bullets.size())));
    while (manager.Bullets.size() > row) {
      w.Destroy(*manager.Bullets.back());
      manager.Bullets.pop_back();
    }
    if (setup_.after_build) setup_.after_build(w);
  }

  ScreenSetup setup_;
  scenes::WeaponCatalogue catalogue_;
};

// An object made hidden, given its component with the scene data set by
// `set`, and shown: as a builder hands a component its data before it
// wakes, so its Awake and OnEnable see the data.
template <class T>
T& AddShown(Phone& phone, const std::string& name, const std::function<void(T&)>& set) {
  engine::GameObject& object = phone.world.CreateObject(name);
  object.SetActive(false);
  T& component = object.AddComponent<T>();
  set(component);
  object.SetActive(true);
  return component;
}

}  // namespace screen_test

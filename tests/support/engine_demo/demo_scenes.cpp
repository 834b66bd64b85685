/*
 * Builds the demo's two scenes in code and registers them by name beside the app's own. Each
 * builder starts from a full-size canvas, hangs widgets on it and wires their events to components
 * or to the world. The two scenes load each other through their buttons, and an object marked to
 * outlive loads carries the lifecycle log across them.
 */
#include "tests/support/engine_demo/demo_scenes.h"

#include <string>

#include "app/app_scenes.h"
#include "tests/support/engine_demo/app_lifecycle_log.h"
#include "tests/support/engine_demo/demo_gun.h"
#include "tests/support/engine_demo/hide_after_delay.h"
#include "tests/support/engine_demo/real_time_clock.h"
#include "tests/support/engine_demo/shake_to_fire.h"
#include "platform/engine/widgets.h"

namespace armory::demo {

using engine::GameObject;
using engine::Rect;
using engine::World;

namespace {

constexpr float kBannerSeconds = 2.0f;

GameObject& Widget(World& world, std::string name, GameObject& parent, Rect rect) {
  GameObject& object = world.CreateObject(std::move(name), &parent);
  object.AddComponent<engine::RectTransform>(rect);
  return object;
}

// Returns the button rather than the object, so a caller can chain its click listener.
engine::Button& AddButton(GameObject& object, std::string picture) {
  object.AddComponent<engine::Image>(std::move(picture));
  return object.AddComponent<engine::Button>();
}

GameObject& Canvas(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>(Rect{0, 0, engine::kReferenceWidth, engine::kReferenceHeight});
  return canvas;
}

}  // namespace

void RegisterScenes(World& world) {
  world.RegisterScene(std::string(kHomeScene), BuildHome);
  world.RegisterScene(std::string(kOtherScene), BuildOther);
}

void BuildHome(World& world) {
  GameObject& canvas = Canvas(world);
  Widget(world, "Title", canvas, {0, 80, 1080, 160}).AddComponent<engine::Text>("Armory", 96);
  GameObject& clock = Widget(world, "Clock", canvas, {780, 260, 260, 100});
  clock.AddComponent<engine::Text>("0:00");
  clock.AddComponent<RealTimeClock>();

  GameObject& fire = Widget(world, "FireButton", canvas, {340, 1300, 400, 400});
  fire.AddComponent<engine::Image>("fire_button");
  fire.AddComponent<engine::Button>();
  auto& pointer = fire.AddComponent<engine::PointerEvents>();
  auto& gun = fire.AddComponent<DemoGun>();
  // The gun sits on the same object as the pointer events, so these handlers capture it by plain
  // reference.
  pointer.onPointerDown.AddListener([&gun] { gun.StartFiring(); });
  pointer.onPointerUp.AddListener([&gun] { gun.StopFiring(); });

  // The panel starts hidden, with its toggle off; its close button turns the
  // toggle off, which hides it again.
  GameObject& panel_toggle = Widget(world, "PanelToggle", canvas, {80, 900, 240, 100});
  panel_toggle.AddComponent<engine::Image>("toggle");
  auto& toggle = panel_toggle.AddComponent<engine::Toggle>();
  GameObject& panel = Widget(world, "Panel", canvas, {80, 1020, 920, 240});
  panel.AddComponent<engine::Image>("panel");
  panel.AddComponent<engine::Text>("Hello from the panel", 40);
  engine::Ref<engine::Toggle> toggle_ref(toggle);
  AddButton(Widget(world, "Close", panel, {820, 0, 100, 100}), "close").onClick.AddListener([toggle_ref] {
    if (toggle_ref) toggle_ref->SetIsOn(false);
  });
  panel.SetActive(false);
  // This listener and the close button's act on an object other than their own, so each holds a
  // Ref and does nothing once its target is gone.
  engine::Ref<GameObject> panel_ref(panel);
  toggle.onValueChanged.AddListener([panel_ref](bool on) {
    if (panel_ref) panel_ref->SetActive(on);
  });

  GameObject& banner = Widget(world, "Banner", canvas, {0, 1760, 1080, 160});
  banner.AddComponent<engine::Image>("banner");
  banner.AddComponent<engine::Text>("Welcome to the range");
  // The delay counts game time, so stopping time within the first two seconds keeps the banner up
  // until time runs again.
  banner.AddComponent<HideAfterDelay>(kBannerSeconds);

  AddButton(Widget(world, "SlowMotion", canvas, {380, 900, 320, 100}), "slow_motion").onClick.AddListener([&world] {
    // From 1 the scale goes to 0, and from 0 back to 1; another value, say 0.5, would go to 0
    // first. The log line reads the scale again after the change, so it reports the new state.
    world.SetTimeScale(world.TimeScale() == 0.0f ? 1.0f : 0.0f);
    world.Log(world.TimeScale() == 0.0f ? "Time scale 0" : "Time scale 1");
  });
  AddButton(Widget(world, "NextButton", canvas, {760, 900, 240, 100}), "next").onClick.AddListener([&world] {
    world.LoadScene(kOtherScene);
  });

  // The shaker looks the gun up by type in its Start, so this scene needs the DemoGun made above.
  world.CreateObject("Shaker").AddComponent<ShakeToFire>();

  // Made by the first visit only; later visits find it still there.
  if (!world.Find("Survivor")) {
    // The name must match the one searched for above. Otherwise each visit would add one more
    // survivor, and a single scene load would be logged several times.
    GameObject& survivor = world.CreateObject("Survivor");
    world.DontDestroyOnLoad(survivor);
    survivor.AddComponent<AppLifecycleLog>();
  }
}

void BuildOther(World& world) {
  GameObject& canvas = Canvas(world);
  Widget(world, "Title", canvas, {0, 80, 1080, 160}).AddComponent<engine::Text>("Another scene", 96);
  AddButton(Widget(world, "BackButton", canvas, {340, 1500, 400, 160}), "back").onClick.AddListener([&world] {
    world.LoadScene(kHomeScene);
  });
}

armory::AppDefinition EngineDemoApp() {
  return {[](engine::World& world) {
            RegisterAppScenes(world);
            RegisterScenes(world);
          },
          std::string(FirstScene()), std::string(GameplayScene())};
}

}  // namespace armory::demo

/*
 * Runs the demo gun's repeating fire as a sequence and carries out single shots. The loop fires,
 * then waits; every shot plays its own sound copy, books that copy's removal, then raises the
 * stored count and logs it. A shot asked for from outside takes the same path without touching the
 * loop.
 */
#include "tests/support/engine_demo/demo_gun.h"

#include <string>

#include "platform/engine/media.h"
#include "platform/engine/world.h"

namespace armory::demo {

namespace {

const engine::AudioClip kShotClip{"demo_shot", 0.2f};

// Each shot gets its own sound source, as overlapping shots need; the copy
// lives as long as its clip.
const engine::Template kShotSound{
    "ShotSound", [](engine::GameObject& root) { root.AddComponent<engine::AudioSource>().clip = kShotClip; }};

}  // namespace

void DemoGun::StartFiring() {
  // A press while a loop runs is dropped, so firing_ keeps the id that StopFiring needs.
  if (Firing()) return;
  firing_ = StartSequence(FireEvery());
}

void DemoGun::StopFiring() { StopSequence(firing_); }

engine::Sequence DemoGun::FireEvery() {
  for (;;) {
    Fire("Shot");
    co_await engine::WaitSeconds{kInterval};
  }
}

void DemoGun::Fire(std::string_view what) {
  engine::World& world = GetWorld();
  engine::GameObject& sound = world.Instantiate(kShotSound, &Object());
  sound.GetComponent<engine::AudioSource>()->Play();
  engine::Ref<engine::GameObject> copy(sound);
  Invoke("ShotSoundDone", kShotClip.length, [copy, &world] {
    if (copy) world.Destroy(*copy);
  });

  const int32_t shots = world.Prefs().GetInt(kShotsKey) + 1;
  world.Prefs().SetInt(kShotsKey, shots);
  world.Log(std::string(what) + " " + std::to_string(shots));
}

}  // namespace armory::demo

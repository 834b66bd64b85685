#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/weapon_catalogue.h"
#include "game/screens/weapon_templates.h"
#include "game/weapons/weapon_2d_script.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace {

using engine::GameObject;
using scenes::WeaponRecord;

constexpr double kFrame = 1.0 / 60;

// The shipped catalogue's weapon made from its template alone, as the
// manager makes it, in a world of its own.
class Built {
 public:
  explicit Built(const WeaponRecord& record) : root(world.Instantiate(scenes::WeaponTemplate(record))) {
    world.Frame(kFrame);  // the weapon loads itself before its first update
  }
  Weapon2DScript& Weapon() { return *root.GetComponent<Weapon2DScript>(); }
  // Runs frames until `seconds` of game time have passed since `since`, as
  // a clip started then counts them.
  void RunUntil(double since, float seconds) {
    while (world.Time() < since + seconds) world.Frame(kFrame);
  }

  engine::World world;
  GameObject& root;
};

const WeaponRecord* ShippedGrenade() {
  for (const WeaponRecord& record : scenes::BuiltInCatalogue().weapons)
    if (record.type == WeaponTypes::Grenade) return &record;
  return nullptr;
}

// Where an object is drawn in the reference frame as its clip leaves and
// moves it (before the camera's zoom, which only makes it larger still).
engine::Rect Drawn(const GameObject& object) {
  const engine::Rect r = object.GetComponent<engine::RectTransform>()->ScreenRect();
  const auto* animation = object.GetComponent<engine::Animation>();
  const float scale = animation ? animation->Scale() : 1;
  const engine::Vec2 move = animation ? animation->Offset() : engine::Vec2{};
  const float cx = r.x + r.width / 2 + move.x, cy = r.y + r.height / 2 + move.y;
  return {cx - r.width * scale / 2, cy - r.height * scale / 2, r.width * scale, r.height * scale};
}

// A throw, seen at moments after the tap: the grenade in hand leaves it
// upwards, is gone while it bursts in the middle of the screen, and a fresh
// one is in the hand once it can be thrown again, not before.
TEST(GrenadeLook, AThrowCarriesTheGrenadeOffBurstsInTheMiddleAndBringsTheNextWhenReady) {
  const WeaponRecord* record = ShippedGrenade();
  ASSERT_TRUE(record) << "the catalogue ships a grenade";
  ASSERT_TRUE(record->IsBomb && record->TotalBullets == 1) << "it re-arms itself";
  Built g(*record);
  Weapon2DScript& w = g.Weapon();
  ASSERT_TRUE(w.FireAnimation && w.Muzzle && w.MuzzleAnimation && w.SmokeParticles && w.meshRenderer);
  GameObject& body = w.FireAnimation->Object();
  GameObject& blast = *w.Muzzle;
  GameObject& smoke = *w.SmokeParticles;
  // The throw moves the body alone: the blast and the smoke stay where it
  // burst, so none of them lies under the object that is thrown.
  ASSERT_NE(&body, &g.root) << "the whole weapon is not thrown";
  EXPECT_EQ(&w.meshRenderer->Object(), &body) << "the thrown part wears the skin";
  EXPECT_EQ(w.meshRenderer->mesh, record->Picture);
  EXPECT_FALSE(g.root.GetComponent<engine::Renderer>()->Enabled()) << "no second grenade left in the hand";
  for (const GameObject* part : {&blast, &smoke}) {
    for (const GameObject* up = part->Parent(); up; up = up->Parent())
      EXPECT_NE(up, &body) << part->Name() << " would fly off with the grenade";
  }
  EXPECT_EQ(&w.MuzzleAnimation->Object(), &blast);

  const engine::Animation& thrown = *w.FireAnimation;
  const engine::Animation& burst = *w.MuzzleAnimation;
  EXPECT_FLOAT_EQ(thrown.Opacity(), 1) << "in the hand before the throw";
  EXPECT_FALSE(blast.ActiveSelf());

  const double tap = g.world.Time();
  w.Fire();
  const float ready = record->FireRate;
  const float mid_x = engine::kReferenceWidth / 2, mid_y = engine::kReferenceHeight / 2;

  g.RunUntil(tap, 0.05);
  EXPECT_LT(thrown.Offset().y, -50) << "it leaves the hand upwards";
  EXPECT_LT(thrown.Scale(), 1) << "and away";

  g.RunUntil(tap, 0.25);
  EXPECT_FLOAT_EQ(thrown.Opacity(), 0) << "gone from the hand as it bursts";
  ASSERT_TRUE(blast.ActiveInTree());
  EXPECT_GT(burst.Opacity(), 0.5f);
  const engine::Rect fireball = Drawn(blast);
  EXPECT_TRUE(fireball.Contains(mid_x, mid_y)) << "the blast lies over the middle of the screen";
  EXPECT_GE(fireball.width, engine::kReferenceWidth / 2) << "and is large";
  EXPECT_GT(fireball.width * fireball.height, 4 * 200 * 200) << "four times a gun's flash at the barrel";
  EXPECT_TRUE(smoke.ActiveInTree()) << "smoke rises where it burst";

  g.RunUntil(tap, 0.45);
  EXPECT_TRUE(blast.ActiveInTree()) << "long enough to be seen";
  EXPECT_GT(Drawn(blast).width, fireball.width) << "it grows";

  g.RunUntil(tap, ready / 2);
  EXPECT_FALSE(blast.ActiveInTree()) << "over well before the next grenade";
  EXPECT_FLOAT_EQ(thrown.Opacity(), 0) << "the hand is empty while it cannot be thrown";
  w.Fire();
  EXPECT_EQ(thrown.PlayCount(), 1) << "not ready yet: nothing is thrown";
  EXPECT_FALSE(blast.ActiveSelf());

  g.RunUntil(tap, ready);
  EXPECT_FALSE(thrown.IsPlaying()) << "the throw ends as the weapon is ready";
  EXPECT_FLOAT_EQ(thrown.Opacity(), 1) << "a fresh grenade in the hand";
  EXPECT_FLOAT_EQ(thrown.Scale(), 1);
  EXPECT_FLOAT_EQ(thrown.Offset().x, 0);
  EXPECT_FLOAT_EQ(thrown.Offset().y, 0);

  // And it is: the next throw bursts again, as large as the first.
  const double again = g.world.Time();
  w.Fire();
  EXPECT_EQ(thrown.PlayCount(), 2);
  g.RunUntil(again, 0.25);
  ASSERT_TRUE(blast.ActiveInTree());
  EXPECT_NEAR(Drawn(blast).width, fireball.width, fireball.width * 0.05f);
  EXPECT_FLOAT_EQ(thrown.Opacity(), 0);
}

// Every other weapon keeps the parts it had: a gun's small flash at the
// barrel with its short clip, its smoke, and the recoil of the whole weapon,
// none of them moved by poses; a tazer's and a time bomb's own clip on the
// whole weapon too.
TEST(GrenadeLook, EveryOtherWeaponIsBuiltAsBefore) {
  int checked = 0;
  for (const WeaponRecord& record : scenes::BuiltInCatalogue().weapons) {
    if (record.type == WeaponTypes::Grenade) continue;
    SCOPED_TRACE(record.Name);
    Built g(record);
    Weapon2DScript& w = g.Weapon();
    ASSERT_TRUE(w.FireAnimation && w.meshRenderer);
    EXPECT_EQ(&w.FireAnimation->Object(), &g.root) << "the whole weapon recoils";
    EXPECT_EQ(&w.meshRenderer->Object(), &g.root);
    EXPECT_TRUE(w.meshRenderer->Enabled());
    const bool bomb = record.TypeIs == WeaponType::TimeBomb;
    EXPECT_EQ(w.FireAnimation->clips, std::vector<std::string>{bomb ? "BombPulse" : "Recoil"});
    EXPECT_EQ(w.FireAnimation->lengths, std::vector<float>{bomb ? 0.2f : 0.15f});
    EXPECT_TRUE(w.FireAnimation->poses.empty());
    ++checked;
    if (record.TypeIs != WeaponType::Weapon) continue;

    ASSERT_TRUE(w.Muzzle && w.MuzzleAnimation && w.SmokeParticles);
    EXPECT_EQ(w.Muzzle->Name(), "Muzzle");
    EXPECT_EQ(w.Muzzle->GetComponent<engine::RectTransform>()->rect, (engine::Rect{640, 150, 200, 200}));
    EXPECT_EQ(w.Muzzle->GetComponent<engine::Image>()->Sprite(), record.MuzzlePicture);
    EXPECT_EQ(&w.MuzzleAnimation->Object(), w.Muzzle.Get());
    EXPECT_EQ(w.MuzzleAnimation->clips, std::vector<std::string>{"MuzzleFlash"});
    EXPECT_EQ(w.MuzzleAnimation->lengths, std::vector<float>{0.06f});
    EXPECT_TRUE(w.MuzzleAnimation->poses.empty());
    EXPECT_EQ(w.SmokeParticles->Name(), "Smoke");
    EXPECT_EQ(w.SmokeParticles->GetComponent<engine::RectTransform>()->rect, (engine::Rect{600, 60, 240, 240}));
    EXPECT_EQ(w.SmokeParticles->GetComponent<engine::Image>()->Sprite(), "gun_smoke");
    EXPECT_FALSE(w.SmokeParticles->GetComponent<engine::Animation>()) << "a gun's smoke has no clip";
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

/*
 * Checks the manager that sets up the gameplay screen for the selected weapon and turns input into
 * shots. Tests choose weapons with Gun, Tazer, Bomb and Screen, put stored settings in place
 * before Launch, then press, shake or call the manager and read the trace and the fields. Start-up
 * decides the controls, the skin and the firing mode; after it, shots pass from the manager to the
 * weapon, whose remaining load drives the icons, the charge bar and the reload dialogue.
 * LastFireTime is the clock that held and shaken fire share.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_screens.h"

namespace screen_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The kind of weapon is left at the setup's default, which the screen treats as a gun. Rate and
// load are the parameters because the firing tests work out their shot counts from them.
WeaponSetup Gun(int bullets = 6, float fire_rate = 0.1f) {
  WeaponSetup s;
  s.total_bullets = bullets;
  s.fire_rate = fire_rate;
  return s;
}

WeaponSetup Tazer(int bullets = 10) {
  WeaponSetup s;
  s.name = "Tazer";
  s.type = WeaponType::Tazer;
  s.total_bullets = bullets;
  return s;
}

WeaponSetup Bomb() {
  WeaponSetup s;
  s.name = "Bomb";
  s.type = WeaponType::TimeBomb;
  s.total_bullets = 1;
  return s;
}

// The mode is what the screen is asked to start in; a tazer or a one-shot explosive ends up in a
// mode of its own.
ScreenSetup Screen(WeaponSetup weapon, ShootingMode mode = ShootingMode::SingleShot) {
  ScreenSetup s;
  s.weapons = {std::move(weapon)};
  s.mode = mode;
  return s;
}

// Game times between consecutive entries.
std::vector<double> Gaps(const std::vector<double>& times) {
  std::vector<double> out;
  for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
  return out;
}

// ---------------------------------------------------------------- start-up

TEST(WeaponManagerLayout, ControlsModeAndShakeFollowTheKindOfWeapon) {
  // The order here is the order of the flags in controls_shown, so the two have to change
  // together.
  const std::vector<std::string> controls = {"Modes/Single", "Modes/Burst",        "Modes/Auto",
                                             "Modes/Shake",  "ColorSlider",        "ScenePanel/Reload",
                                             "ScenePanel/Weather", "FireButton"};
  // A gun shows all but the colour slider, a tazer only the slider and the fire button, and a time
  // bomb none of these controls, since it has its own buttons.
  struct Case {
    WeaponSetup weapon;
    std::vector<bool> controls_shown;  // in the order above
    bool bullets_base, tazer_fill_base;
    bool shake_on;
    ShootingMode mode;
    std::string button_caption, label;
  } cases[] = {
      {Gun(), {true, true, true, true, false, true, true, true}, true, false, true, ShootingMode::BrustShot,
       std::string(scenes::kReloadCaption), std::string(scenes::kReloadLabel)},
      {Tazer(), {false, false, false, false, true, false, false, true}, false, true, false, ShootingMode::Auto,
       "Recharge", " Please Recharge Your Tazer"},
      {Bomb(), {false, false, false, false, false, false, false, false}, false, false, false,
       ShootingMode::BrustShot, std::string(scenes::kReloadCaption), std::string(scenes::kReloadLabel)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon.name);
    // Asking for the burst mode tells a kept mode from a forced one: the gun and the bomb stay in
    // it, while the tazer goes to Auto.
    Gameplay g(Screen(c.weapon, ShootingMode::BrustShot));
    g.Launch();
    std::vector<bool> shown;
    for (const std::string& name : controls) shown.push_back(g.Shown("Gameplay/Controls/" + name));
    EXPECT_EQ(shown, c.controls_shown);
    EXPECT_EQ(g.Shown("Gameplay/Controls/BulletsBase"), c.bullets_base);
    EXPECT_EQ(g.Shown("Gameplay/Controls/TazerFillBase"), c.tazer_fill_base);
    EXPECT_EQ(g.Manager().IsShakeOn, c.shake_on);
    EXPECT_EQ(g.Manager().shootingMode, c.mode);
    EXPECT_EQ(g.Manager().ReloadBtnText->Value(), c.button_caption);
    EXPECT_EQ(g.Manager().ReloadLabelText->Value(), c.label);
  }
}

TEST(WeaponManagerLayout, AGunShowsItsLoadInTheRowAndATazerAFullBar) {
  Gameplay gun(Screen(Gun(6)));
  gun.Launch();
  // The row has eight icons, so a load of six lights six and leaves the last two dark.
  EXPECT_THAT(gun.Icons(), ElementsAre(true, true, true, true, true, true, false, false));

  Gameplay tazer(Screen(Tazer()));
  tazer.Launch();
  EXPECT_FLOAT_EQ(tazer.Manager().TazerFiller->FillAmount(), 1.0f);
  EXPECT_THAT(tazer.Icons(), ElementsAre(false, false, false, false, false, false, false, false));
}

TEST(WeaponManagerLayout, TheWeaponStartsLoadedWithItsClockSetAndTimeAtNormalSpeed) {
  Gameplay g(Screen(Gun(6)));
  // Slowed before the launch so that the return to normal speed can be seen.
  g.world.SetTimeScale(0.25f);
  g.Launch();
  const Weapon2DScript& weapon = g.Weapon();
  EXPECT_EQ(weapon.BulletsLeft(), 6);
  EXPECT_FALSE(weapon.IsSmokeParticlesEnabled);
  EXPECT_FLOAT_EQ(g.world.TimeScale(), 1.0f);
  // The weapon's start came in the second frame, at a quarter speed.
  EXPECT_FLOAT_EQ(weapon.LastFireTime, static_cast<float>(0.25 * kFrame + 0.25 * kFrame));
  EXPECT_EQ(weapon.weaponManagerScript.Get(), &g.Manager());
}

TEST(WeaponManagerStartUp, TheStoredSelectionPicksWeaponAndSkinAndBadIndicesFallBackToTheFirst) {
  // Weapon and skin fall back separately. Stored 7/1 with two weapons gives the first weapon but
  // keeps skin 1, so Pistol-gold; 9/-3 replaces both and logs twice, the weapon first.
  struct Case {
    int stored_weapon, stored_skin;
    std::string weapon, skin;
    int current_weapon, current_skin;
    std::vector<std::string> log_fragments;
  } cases[] = {
      {1, 1, "Rifle", "Rifle-gold", 1, 1, {}},
      {0, 0, "Pistol", "Pistol-classic", 0, 0, {}},
      {7, 1, "Pistol", "Pistol-gold", 0, 1, {"Stored weapon 7"}},
      {-1, 0, "Pistol", "Pistol-classic", 0, 0, {"Stored weapon -1"}},
      {1, 5, "Rifle", "Rifle-classic", 1, 0, {"Stored skin 5"}},
      {9, -3, "Pistol", "Pistol-classic", 0, 0, {"Stored weapon 9", "Stored skin -3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored_weapon) + "/" + std::to_string(c.stored_skin));
    WeaponSetup pistol = Gun(), rifle = Gun(30);
    pistol.name = "Pistol";
    rifle.name = "Rifle";
    ScreenSetup setup;
    setup.weapons = {pistol, rifle};
    Gameplay g(setup);
    // The selection is read at start-up, so it has to be stored before Launch.
    g.world.Prefs().SetInt("SelectedWeapon", c.stored_weapon);
    g.world.Prefs().SetInt("SelectedWeaponSkin", c.stored_skin);
    g.Launch();
    ASSERT_TRUE(g.Manager().ObjcurrentWeapon);
    // Every weapon's copy has the one name; its record shows in its body.
    EXPECT_EQ(g.Manager().ObjcurrentWeapon->Name(), kWeapon);
    EXPECT_EQ(g.Weapon().meshRenderer->mesh, c.weapon + "_body");
    // The weapon stands at the root of the scene, not under the gameplay screen.
    EXPECT_EQ(g.Manager().ObjcurrentWeapon->Parent(), nullptr);
    ASSERT_EQ(g.Weapon().meshRenderer->Materials().size(), 1u);
    EXPECT_EQ(g.Weapon().meshRenderer->Materials()[0].name, c.skin);
    EXPECT_EQ(g.Manager().CurrentWeapon, c.current_weapon);
    EXPECT_EQ(g.Manager().CurrentSkin, c.current_skin);
    std::vector<std::string> fallbacks;
    // Other lines may be logged as well; those about a replaced selection are picked out by their
    // first word.
    for (const std::string& line : g.Logs())
      if (line.starts_with("Stored")) fallbacks.push_back(line);
    ASSERT_EQ(fallbacks.size(), c.log_fragments.size());
    for (size_t i = 0; i < fallbacks.size(); ++i) EXPECT_THAT(fallbacks[i], HasSubstr(c.log_fragments[i]));
    EXPECT_THAT(g.trace.Errors(), IsEmpty());
  }
}

TEST(WeaponManagerStartUp, TazersAndBombsTakeNoSkin) {
  for (const WeaponSetup& weapon : {Tazer(), Bomb()}) {
    SCOPED_TRACE(weapon.name);
    Gameplay g(Screen(weapon));
    g.Launch();
    // The body keeps the template's own look: no skin of the record is put on.
    ASSERT_EQ(g.Weapon().meshRenderer->Materials().size(), 1u);
    EXPECT_EQ(g.Weapon().meshRenderer->Materials()[0].name, weapon.name + "_body");
  }
}

TEST(WeaponManagerStartUp, TheSelectionIsReadUnderTheConfigurationsKeys) {
  WeaponSetup pistol = Gun(), rifle = Gun();
  pistol.name = "Pistol";
  rifle.name = "Rifle";
  ScreenSetup setup;
  setup.weapons = {pistol, rifle};
  Gameplay g(setup);
  GameConfigurationsScript& config = g.AddConfiguration();
  // The renamed keys hold 1 and the usual weapon key holds 0, so a manager that ignored the
  // configuration would bring up the Pistol.
  config.weaponSelectionKeyData.SelectedWeaponKey = "Selected3DWeapon";
  config.weaponSelectionKeyData.SelectedWeaponSkinKey = "Selected3DWeaponSkin";
  g.world.Prefs().SetInt("SelectedWeapon", 0);
  g.world.Prefs().SetInt("Selected3DWeapon", 1);
  g.world.Prefs().SetInt("Selected3DWeaponSkin", 1);
  g.Launch();
  EXPECT_EQ(g.Weapon().meshRenderer->mesh, "Rifle_body");
  EXPECT_EQ(g.Weapon().meshRenderer->Materials()[0].name, "Rifle-gold");
}

TEST(WeaponManagerStartUp, ALoadLongerThanTheRowShowsTheRowAndFiresSafely) {
  ScreenSetup setup = Screen(Gun(10));
  // The row has four icons for a load of ten, so the first six shots have no icon of their own to
  // put out.
  setup.row_cut_to = 4;
  Gameplay g(setup);
  g.Launch();
  EXPECT_THAT(g.Icons(), ElementsAre(true, true, true, true));
  bool logged = false;
  for (const std::string& line : g.Logs()) logged |= line.find("loads 10 bullets") != std::string::npos;
  EXPECT_TRUE(logged);

  // Ten taps use up the whole load. All must be heard although the row is shorter, and the last
  // one opens the reload dialogue.
  for (int shot = 0; shot < 10; ++shot) g.Manager().OnPointerDown();
  EXPECT_EQ(g.Heard("shot"), 10);
  EXPECT_THAT(g.Icons(), ElementsAre(false, false, false, false));
  EXPECT_TRUE(g.Dialogue().ActiveSelf());
  EXPECT_THAT(g.trace.Errors(), IsEmpty());
}

TEST(WeaponManagerStartUp, AnEmptyWeaponListLeavesTheScreenBareButWorking) {
  ScreenSetup setup;
  setup.weapons.clear();
  Gameplay g(setup);
  g.Launch();
  EXPECT_FALSE(g.Manager().SelectedWeapon);
  EXPECT_FALSE(g.Shown("Gameplay/Controls/FireButton"));
  // With no weapon selected, firing, reloading and choosing a colour must each do nothing rather
  // than reach for one.
  g.Manager().OnPointerDown();
  g.Manager().ReloadWeapon();
  g.Manager().ChangeFlashColorOnSlider(300);
  g.Frames(5);
  EXPECT_THAT(g.Sounds(), IsEmpty());
  EXPECT_THAT(g.trace.Errors(), IsEmpty());
}

// ---------------------------------------------------------------- firing modes

TEST(WeaponManagerFiring, SingleShotTapsAreNeverRateLimited) {
  Gameplay g(Screen(Gun(6, 1.0f)));
  g.Launch();
  // The three presses come with no time between them, and a fire rate of a whole second does not
  // hold them back.
  for (int tap = 0; tap < 3; ++tap) engine::Input::PointerDown(g.Find("Gameplay/Controls/FireButton"));
  EXPECT_EQ(g.Heard("shot"), 3);
  EXPECT_EQ(g.Weapon().BulletsLeft(), 3);
}

TEST(WeaponManagerFiring, HeldTriggerFiresAtMostOncePerFireRateAndShakingAddsNothing) {
  // Both ways the same shots: the shake finds the shared clock just reset.
  std::vector<double> shot_times[2];
  for (int shaking = 0; shaking < 2; ++shaking) {
    SCOPED_TRACE(shaking ? "shaking" : "still");
    WeaponSetup gun = Gun(6, 0.5f);
    // Keeps the gun from running dry, so that the fire rate is the only limit on the number of
    // shots.
    gun.infinite_bullets = true;
    Gameplay g(Screen(gun, ShootingMode::Auto));
    g.Launch();
    const float started = g.Weapon().LastFireTime;
    engine::Input::PointerDown(g.Find("Gameplay/Controls/FireButton"));
    // A squared magnitude of 4 is well above the threshold of 2, so this shaking would fire if the
    // held trigger had not just reset the clock.
    if (shaking) g.world.SetAcceleration({2, 0, 0});
    g.RunFor(3.0);
    engine::Input::PointerUp(g.Find("Gameplay/Controls/FireButton"));
    g.world.SetAcceleration({0, 0, -1});
    // Time after the release, so that a trigger that stuck would add shots beyond the limit of
    // six.
    g.RunFor(1.0);
    shot_times[shaking] = g.SoundTimes("shot");
    ASSERT_GE(shot_times[shaking].size(), 5u);
    EXPECT_LE(shot_times[shaking].size(), 6u);
    // The clock is set when the weapon starts, so even the first held shot waits a full fire rate
    // of 0.5 s from then.
    EXPECT_GE(shot_times[shaking].front() - started, 0.5 - kTimeTolerance);
    for (double gap : Gaps(shot_times[shaking])) EXPECT_GE(gap, 0.5 - kTimeTolerance);
    EXPECT_FALSE(g.Manager().StartFirring);
  }
  // Exact comparison is fine here, because both runs go through the same frames.
  EXPECT_EQ(shot_times[0], shot_times[1]);
}

TEST(WeaponManagerFiring, ShakingFiresAGunInAnyModeOncePerFireRateAboveTheThreshold) {
  // Shaking is judged by the squared length of the acceleration, and 2 itself counts: (1, 1, 0)
  // gives 1 + 1 = 2 and fires, while 1.4 * 1.4 = 1.96 does not.
  struct Case {
    engine::Vec3 acceleration;
    bool fires;
  } cases[] = {
      {{0, 0, -1}, false},     // at rest
      {{1.4f, 0, 0}, false},   // 1.96, just short of 2
      {{1, 1, 0}, true},       // exactly 2
      {{0, 3, 0}, true},
  };
  // Auto is left out, since its held trigger shares the same clock and has its own test.
  for (ShootingMode mode : {ShootingMode::SingleShot, ShootingMode::BrustShot, ShootingMode::ShakeToFire}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + ": " + std::to_string(c.acceleration.SqrMagnitude()));
      WeaponSetup gun = Gun(6, 0.25f);
      gun.infinite_bullets = true;
      Gameplay g(Screen(gun, mode));
      g.Launch();
      g.world.SetAcceleration(c.acceleration);
      g.RunFor(1.0);
      const std::vector<double> shots = g.SoundTimes("shot");
      if (!c.fires) {
        EXPECT_THAT(shots, IsEmpty());
        continue;
      }
      // At 0.25 s a shot, one second has room for four at most. Shots fall on frames, so the waits
      // can run over and leave three.
      EXPECT_GE(shots.size(), 3u);
      EXPECT_LE(shots.size(), 4u);
      for (double gap : Gaps(shots)) EXPECT_GE(gap, 0.25 - kTimeTolerance);
    }
  }
}

TEST(WeaponManagerFiring, ShakeToFireWithShakeOffFiresNeitherByButtonNorByShaking) {
  Gameplay g(Screen(Gun(), ShootingMode::ShakeToFire));
  g.Launch();
  // Shaking is on after the launch for a gun, so one toggle turns it off.
  g.Manager().ShakeToggle();
  EXPECT_FALSE(g.Manager().IsShakeOn);
  engine::Input::PointerDown(g.Find("Gameplay/Controls/FireButton"));
  g.world.SetAcceleration({0, 4, 0});
  g.RunFor(1.0);
  engine::Input::PointerUp(g.Find("Gameplay/Controls/FireButton"));
  EXPECT_THAT(g.Sounds(), IsEmpty());

  g.Manager().ShakeToggle();  // and back on, shaking fires again
  // The acceleration set above is still in force, so switching shaking back on is enough to fire.
  g.RunFor(0.5);
  EXPECT_GE(g.Heard("shot"), 1);
}

TEST(WeaponManagerFiring, ABurstFiresFiveShotsOneFireRateApartInRealTime) {
  Gameplay g(Screen(Gun(30, 0.1f), ShootingMode::BrustShot));
  g.Launch();
  // Slowed game time shows that the burst keeps to real time.
  g.world.SetTimeScale(0.5f);
  // A burst leaves the shared clock alone, so this value has to be unchanged after it.
  const float clock = g.Weapon().LastFireTime;
  const double pressed_real = g.world.UnscaledTime();
  g.Manager().OnPointerDown();
  g.RunFor(1.0);
  std::vector<double> real_times;
  // Takes the real time "t" of each entry, not "game_t", which runs at half speed here and would
  // show the shots closer together.
  for (const auto& e : g.trace.OfType("sound")) real_times.push_back(e.value("t", 0.0) - pressed_real);
  ASSERT_EQ(real_times.size(), 5u);
  for (size_t i = 0; i < real_times.size(); ++i) EXPECT_NEAR(real_times[i], 0.1 * i, kTimeTolerance);
  EXPECT_EQ(g.Manager().RunningSequences(), 0);
  EXPECT_EQ(g.Weapon().LastFireTime, clock);
  EXPECT_EQ(g.Weapon().BulletsLeft(), 25);
}

TEST(WeaponManagerFiring, APressDuringABurstStartsItAgain) {
  Gameplay g(Screen(Gun(30, 0.1f), ShootingMode::BrustShot));
  g.Launch();
  g.Manager().OnPointerDown();
  g.RunFor(0.25);  // shots at 0, 0.1 and 0.2
  EXPECT_EQ(g.Heard("shot"), 3);
  // The second press drops the two shots the first burst still owed and starts a new five: 3 + 5 =
  // 8, where two full bursts would make ten.
  g.Manager().OnPointerDown();
  g.RunFor(1.0);
  EXPECT_EQ(g.Heard("shot"), 8);
  EXPECT_EQ(g.Manager().RunningSequences(), 0);
}

TEST(WeaponManagerFiring, ABurstOnThreeBulletsFiresThreeAndFindsTheWeaponEmpty) {
  Gameplay g(Screen(Gun(3, 0.1f), ShootingMode::BrustShot));
  g.Launch();
  // The third shot empties the weapon and opens the dialogue. The burst's other two tries fire
  // nothing and do not switch the banner again, hence the single true.
  g.Manager().OnPointerDown();
  g.RunFor(1.0);
  EXPECT_EQ(g.Heard("shot"), 3);
  EXPECT_EQ(g.Weapon().BulletsLeft(), 0);
  EXPECT_TRUE(g.Dialogue().ActiveSelf());
  EXPECT_THAT(g.banner_switches, ElementsAre(true));
}

TEST(WeaponManagerFiring, AutoPressAndReleaseDriveTheTriggerOnlyInAuto) {
  Gameplay g(Screen(Gun()));
  g.Launch();
  // The mode arrives as the number of its enum value, the way the toggles send it.
  g.Manager().ChangeValueOnToggle(static_cast<int>(ShootingMode::Auto));
  g.Manager().OnPointerDown();
  EXPECT_TRUE(g.Manager().StartFirring);
  // Changing mode leaves the trigger as it was: back in Auto it still fires.
  g.Manager().ChangeValueOnToggle(static_cast<int>(ShootingMode::SingleShot));
  EXPECT_TRUE(g.Manager().StartFirring);
  g.Manager().OnPointerUp();
  EXPECT_TRUE(g.Manager().StartFirring);  // a release outside Auto does nothing
  // No frame has run since the press, so the held trigger has had no chance to fire yet.
  EXPECT_EQ(g.Heard("shot"), 0);
  g.Manager().ChangeValueOnToggle(static_cast<int>(ShootingMode::Auto));
  g.RunFor(0.5);
  EXPECT_GE(g.Heard("shot"), 1);
  g.Manager().OnPointerUp();
  EXPECT_FALSE(g.Manager().StartFirring);
}

// An is_bomb weapon of the gun kind keeps the gun's controls and shaking, but has no bullet row,
// and any other mode asked for is turned into SingleShot.
TEST(WeaponManagerFiring, AOneShotExplosiveLooksLikeAGunButAlwaysFiresSingleShots) {
  WeaponSetup grenade = Gun(1, 0.5f);
  grenade.name = "Grenade";
  grenade.is_bomb = true;
  Gameplay g(Screen(grenade, ShootingMode::Auto));
  g.Launch();
  EXPECT_TRUE(g.Shown("Gameplay/Controls/Modes/Auto"));
  EXPECT_FALSE(g.Shown(kBulletRow));
  EXPECT_TRUE(g.Manager().IsShakeOn);
  for (ShootingMode asked : {ShootingMode::BrustShot, ShootingMode::Auto, ShootingMode::ShakeToFire}) {
    g.Manager().ChangeValueOnToggle(static_cast<int>(asked));
    EXPECT_EQ(g.Manager().shootingMode, ShootingMode::SingleShot);
  }
  // Shaking still fires it. 0.6 s is enough for the 0.5 s fire rate, and the single round allows
  // one shot.
  g.world.SetAcceleration({0, 2, 0});
  g.RunFor(0.6);
  EXPECT_EQ(g.Heard("shot"), 1);
}

// ---------------------------------------------------------------- charge bar and colour

TEST(WeaponManagerTazer, TheChargeBarFollowsTheShotsLeft) {
  Gameplay g(Screen(Tazer(10)));
  g.Launch();
  // The bar shows the shots left over the full load: one shot out of ten leaves 9 / 10 = 0.9.
  g.Weapon().Fire();
  EXPECT_FLOAT_EQ(g.Manager().TazerFiller->FillAmount(), 0.9f);
  // Counts from 1 because one shot is already gone; the nine more empty it and open the dialogue.
  for (int shot = 1; shot < 10; ++shot) g.Weapon().Fire();
  EXPECT_FLOAT_EQ(g.Manager().TazerFiller->FillAmount(), 0.0f);
  EXPECT_TRUE(g.Dialogue().ActiveSelf());
  g.Manager().ReloadWeapon();
  EXPECT_FLOAT_EQ(g.Manager().TazerFiller->FillAmount(), 1.0f);
}

TEST(WeaponManagerTazer, TheColourSliderPicksFlatColoursFromRawChannels) {
  // The value is truncated to an int and then turned into channels that are neither clamped nor
  // scaled to 0..1, so 900 gives a blue of -105 and 300 a red of -205. Truncation also lets -0.5
  // count as 0, inside the slider's range.
  struct Case {
    float value;
    int stored;
    int red, green, blue;
  } cases[] = {
      {1530, 1530, 255, 0, 0},       // red
      {1530.9f, 1530, 255, 0, 0},    // truncated
      {1275, 1275, 43, 255, 0},      // yellow
      {900, 900, 0, 255, -105},      // green
      {600, 600, 0, 155, 255},       // cyan
      {300, 300, -205, 0, 255},      // blue
      {0, 0, 255, 0, 255},           // magenta
      {-0.5f, 0, 255, 0, 255},       // truncated toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Gameplay g(Screen(Tazer()));
    g.Launch();
    g.Manager().ChangeFlashColorOnSlider(c.value);
    WeaponManagerScript& m = g.Manager();
    EXPECT_EQ(m.FlashValue_, c.stored);
    EXPECT_EQ(std::vector<int>({m.FlashValue_Red, m.FlashValue_Green, m.FlashValue_Blue}),
              std::vector<int>({c.red, c.green, c.blue}));
    const engine::Color expected{static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                                 1};
    EXPECT_EQ(g.Weapon().ColorFlash, expected);
    // The muzzle sparks take the same raw colour as the flash, not just the weapon's field.
    for (const auto& spark : g.Weapon().TazerMuzzleEffectsToChangeColor) EXPECT_EQ(spark->StartColor(), expected);
  }
}

TEST(WeaponManagerTazer, AValueOutsideTheSliderReappliesTheCurrentColour) {
  for (float outside : {1531.0f, 5000.0f, -7.0f}) {
    SCOPED_TRACE(outside);
    Gameplay g(Screen(Tazer()));
    g.Launch();
    g.Manager().ChangeFlashColorOnSlider(300);
    // Puts a different colour on the weapon behind the manager's back, so that reapplying the old
    // one makes a visible difference.
    g.Weapon().ChangeGunFlashColor({0.5f, 0.5f, 0.5f, 1});
    g.Manager().ChangeFlashColorOnSlider(outside);
    EXPECT_EQ(g.Weapon().ColorFlash, (engine::Color{-205, 0, 255, 1}));
    // The stored value follows the slider even when it is out of range; the channels stay as 300
    // left them.
    EXPECT_EQ(g.Manager().FlashValue_, static_cast<int>(outside));
  }
}

TEST(WeaponManagerTazer, TheNextShotFlashesTheScreenInTheSliderColour) {
  Gameplay g(Screen(Tazer()));
  g.Launch();
  g.Manager().ChangeFlashColorOnSlider(300);
  g.Weapon().Fire();
  // Covers the whole shot flash, lit at 0.1 and cleared at 0.15 s, so there are two changes and
  // the first carries the colour.
  g.RunFor(0.2);
  const auto flashes = g.About("flash", kFlashImage);
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_EQ(flashes[0]["r"], -205.0);
  EXPECT_EQ(flashes[0]["g"], 0.0);
  EXPECT_EQ(flashes[0]["b"], 255.0);
  EXPECT_EQ(flashes[0]["a"], 255.0);
}

// ---------------------------------------------------------------- reload and home

TEST(WeaponManagerReload, TheDialoguesButtonReloadsClosesItAndPutsTheBannerBack) {
  Gameplay g(Screen(Gun(6)));
  g.Launch();
  for (int shot = 0; shot < 6; ++shot) g.Manager().OnPointerDown();
  ASSERT_TRUE(g.Dialogue().ActiveSelf());
  g.Manager().ReloadWeapon();
  EXPECT_EQ(g.Sounds().back(), "reload");
  EXPECT_EQ(g.Weapon().BulletsLeft(), 6);
  EXPECT_THAT(g.Icons(), ElementsAre(true, true, true, true, true, true, false, false));
  EXPECT_FALSE(g.Dialogue().ActiveSelf());
  // Running empty switched the banner on and the reload switched it off again.
  EXPECT_THAT(g.banner_switches, ElementsAre(true, false));
}

TEST(WeaponManagerReload, TheReloadToggleReloadsWithTheDialogueClosed) {
  Gameplay g(Screen(Gun(6)));
  g.Launch();
  g.Manager().OnPointerDown();
  g.Manager().OnPointerDown();
  g.Manager().ReloadWeapon();
  EXPECT_THAT(g.Sounds(), ElementsAre("shot", "shot", "reload"));
  EXPECT_THAT(g.Icons(), ElementsAre(true, true, true, true, true, true, false, false));
  EXPECT_FALSE(g.Dialogue().ActiveSelf());
  // The banner is switched off even though nothing had switched it on, as reloading does not look
  // at whether the dialogue was open.
  EXPECT_THAT(g.banner_switches, ElementsAre(false));
}

TEST(WeaponManagerReload, ATimeBombIgnoresReload) {
  Gameplay g(Screen(Bomb()));
  g.Launch();
  // Opened by hand, so that a reload that went through would show by closing it.
  g.Dialogue().SetActive(true);
  g.Manager().ReloadWeapon();
  EXPECT_THAT(g.Sounds(), IsEmpty());
  EXPECT_TRUE(g.Dialogue().ActiveSelf());
  EXPECT_THAT(g.banner_switches, IsEmpty());
}

TEST(WeaponManagerHome, HomeCountsVisitsUntilEverythingIsUnlockedAndReloadsTheScene) {
  // Only a stored 0 still counts visits, from 3 to 4; any of the other values tried leaves the
  // count alone.
  struct Case {
    int all_unlocked;
    int home_count_after;
  } cases[] = {{0, 4}, {1, 3}, {2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.all_unlocked);
    Gameplay g(Screen(Gun()));
    g.world.Prefs().SetInt("AllWeaponUnlocked", c.all_unlocked);
    g.world.Prefs().SetInt("HomeCount", 3);
    g.Launch();
    // One shot is spent so that a weapon carried over, with 5 left, can be told from a fresh one
    // with 6.
    g.Manager().OnPointerDown();
    ASSERT_EQ(g.Weapon().BulletsLeft(), 5);
    g.Manager().HomeScene();
    EXPECT_EQ(g.world.Prefs().GetInt("HomeCount"), c.home_count_after);
    // The scene change takes effect in the next frame. The total of two loads is the first visit
    // and this one.
    g.Frames(1);
    EXPECT_EQ(g.world.SceneLoads(), 2);
    EXPECT_EQ(g.world.ActiveSceneName(), "Home");
    // A fresh visit: the screen is built again and the weapon comes full.
    g.Frames(2);
    EXPECT_EQ(g.Weapon().BulletsLeft(), 6);
  }
}

}  // namespace
}  // namespace screen_test

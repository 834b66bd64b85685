/*
 * Follows the path from touching a weapon or skin to playing with it: the adverts asked for, the
 * rewards credited, the keys stored, the screens shown and the home scene reloaded. Each test
 * builds a Home, acts on its screen, menu or controller, and reads the outcome from the trace and
 * the preference store. A touch on a locked item asks for a rewarded video, and its reward reaches
 * the screen through the main menu. Time passes only when a test runs frames or seconds, so
 * rewards and countdowns need an explicit wait. Panel adds the automatic unlock on top of a Home.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/permission_script.h"
#include "game/screens/shell.h"
#include "game/selection/auto_unlock_weapon.h"
#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"
#include "game/selection/weapon_skin_button.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/game_controller_script.h"
#include "game/shell/main_menu_handler.h"
#include "game/shell/stored_keys.h"
#include "mediation/ads_phone.h"

namespace {

using mediation_test::NetworkPhone;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// A home scene in small, on a phone whose MAX network is up and filled:
// the configuration object (with its torch-permission panel), the home and
// gameplay screens, the main menu, the home-scene controller and a
// selection screen of the Revolver (owned, 2 skins), the Rifle (owned, no
// skin choice), the Grenade (2 videos) and the Tazer (1 video), each with
// its button and skin buttons.
struct Home {
  // `stored` runs on the store before the screen is made: what earlier
  // visits left there.
  explicit Home(const std::function<void(engine::Preferences&)>& stored = {}) {
    // A key written here for a weapon beyond the first two survives the first-run initialisation,
    // which stores ownership only for the weapons it unlocks. Weapon2 = 1 therefore still makes
    // the Grenade owned when the screen loads.
    if (stored) stored(phone.world.Prefs());
    // Loading Home builds nothing in these tests. Registering it gives the hand-over a scene to
    // load, and HomeLoads counts those loads.
    phone.world.RegisterScene("Home", [](engine::World&) {});
    // Provides GameConfigurationsScript::I, through which TorchPanel and one of the main menu
    // tests reach the configuration object.
    scenes::BuildGameConfigurations(phone.world);
    phone.Start(AdNetworks::Max);
    phone.LoadMax();
    phone.facade->AD_TIME = 0;  // no interstitial countdown in the way
    home = &phone.world.CreateObject("HomeScreen");
    gameplay = &phone.world.CreateObject("GameplayScreen");
    gameplay->SetActive(false);
    dialogue = &phone.world.CreateObject("SkinDialogue");
    dialogue->SetActive(false);
    controller = &phone.world.CreateObject("Controller").AddComponent<GameControllerScript>();
    controller->homeScreen = home;
    controller->gameplayScreen = gameplay;
    // The dialogue and the controller must exist by now, since MakeScreen wires both into the
    // screen. The controller gets the screen afterwards, because the two point at each other.
    screen = &MakeScreen("Selection2D");
    controller->weaponScript = screen;
    menu = &phone.world.CreateObject("MainMenu").AddComponent<MainMenuHandler>();
    menu->weaponSelectionScript2D = screen;
    // One frame lets the new components start and the weapons load. Clearing the trace after it
    // keeps whatever set-up recorded out of Asked and HomeLoads.
    phone.Frames(1);
    phone.trace.Clear();
  }

  // Adds a screen that takes its stems from keys_, so a test can change keys_ first and get a
  // second screen with a state of its own. With shown = false the object stays inactive and its
  // catalogue is not loaded.
  WeaponSelectionScript& MakeScreen(const char* name, bool shown = true) {
    engine::GameObject& object = phone.world.CreateObject(name);
    // Kept inactive while it is filled, so the component wakes with its keys, catalogue and
    // buttons complete. Waking earlier would run the first-run initialisation on an empty list.
    object.SetActive(false);
    auto& s = object.AddComponent<WeaponSelectionScript>();
    s.weaponSelectionKeyData = keys_;
    s.totalUnlockedWeapons = 2;
    s.WeaponSkinDialogue = dialogue;
    s.GameControllerData = controller;
    const char* names[] = {"Revolver", "Rifle", "Grenade", "Tazer"};
    const int videos[] = {0, 0, 2, 1};
    const int skins[] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      WeaponProperties weapon;
      weapon.name = names[i];
      weapon.NumberOfVideosToUnlock = videos[i];
      weapon.DontUseSkin = i == 1;
      auto& button = phone.world.CreateObject(std::string("Gun") + names[i], &object).AddComponent<WeaponButton>();
      button.weaponSelectionScript = &s;
      weapon.weaponButton = &button;
      for (int j = 0; j < skins[i]; ++j) {
        // Skin buttons are children of the dialogue, not of the screen, so all screens of one Home
        // share that dialogue.
        auto& skin_button = phone.world.CreateObject(std::string("Skin") + names[i] + std::to_string(j), dialogue)
                                .AddComponent<WeaponSkinButton>();
        skin_button.weaponSelectionScript = &s;
        weapon.weaponSkinProperties.push_back({.name = "skin", .skinButton = &skin_button});
      }
      s.weaponProperties.push_back(std::move(weapon));
    }
    if (shown) object.SetActive(true);
    return s;
  }

  const WeaponButton* Button(int i) const { return screen->weaponProperties[i].weaponButton.Get(); }
  // Here j counts within the skins of the weapon selected at the moment, so a test selects the
  // weapon before asking for its skin button. The index is not checked.
  const WeaponSkinButton* SkinButton(int j) const { return screen->SkinProperties()[j].skinButton.Get(); }

  // Requests that reached the ads manager, as "format placement".
  std::vector<std::string> Asked() const {
    // The requests come in the order they were recorded since the trace was last cleared. Tests
    // that check a single step clear the trace just before it.
    std::vector<std::string> out;
    for (const auto& e : phone.trace.OfType("ad_request"))
      out.push_back(e.value("format", "") + " " + e.value("placement", ""));
    return out;
  }
  // The stored value, or -100 when nothing is stored.
  int Stored(const std::string& key) const { return phone.world.Prefs().GetInt(key, kMissing); }
  // Kept apart from -1, which a video count can really reach: a weapon with no stored count ends
  // at 0 - 1 = -1 after its reward.
  static constexpr int kMissing = -100;
  int HomeLoads() const {
    int loads = 0;
    for (const auto& e : phone.trace.OfType("scene"))
      if (e.value("name", "") == "Home") ++loads;
    return loads;
  }
  // Long enough for the person to watch a rewarded video to its reward
  // (5 s) and close it (6 s), and for the reward's half second.
  void WatchVideo() { phone.Seconds(8); }

  NetworkPhone phone;
  // Starts with the default stems, such as Weapon and SelectedWeapon, which the 2D screen uses.
  // Replacing it affects only screens made afterwards.
  WeaponSelectionKeyData keys_;
  engine::GameObject* home = nullptr;
  engine::GameObject* gameplay = nullptr;
  engine::GameObject* dialogue = nullptr;
  GameControllerScript* controller = nullptr;
  WeaponSelectionScript* screen = nullptr;
  MainMenuHandler* menu = nullptr;
};

// Looks the panel up through the configuration singleton, so it may be called only while a Home is
// alive.
engine::GameObject* TorchPanel() { return GameConfigurationsScript::I->permissionScript->PermissionPanelFlash.Get(); }

TEST(WeaponSelectionTouch, AnOwnedWeaponOpensItsSkinsAndGameplayWithTheInterstitialTheTorchAnswerAllows) {
  struct Case {
    const char* what;
    int flash_permission;
    bool limited;
    std::vector<std::string> asked;
    bool torch_panel;
  };
  // Any answer to the torch question, 1 or 9 alike, lets the interstitial through. With 0 the
  // question takes the advert's place, and limited adverts drop the advert without asking
  // anything.
  const Case cases[] = {
      {"torch granted", 1, false, {"interstitial ResetButton"}, false},
      {"torch refused", 9, false, {"interstitial ResetButton"}, false},
      {"torch never asked: no advert on the way, the question instead", 0, false, {}, true},
      {"adverts limited by the remote values", 1, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    // The answer is read at the touch, so storing it after the home has been built is early
    // enough.
    home.phone.world.Prefs().SetInt(game_keys::kFlashPermission, c.flash_permission);
    home.phone.facade->LimitedAd = c.limited;
    home.screen->OnGunButtonClicked(home.Button(0));
    EXPECT_TRUE(home.dialogue->ActiveSelf());
    EXPECT_EQ(home.screen->SkinProperties().size(), 2u);
    EXPECT_EQ(home.Asked(), c.asked);
    // Gameplay opens in all four rows: neither a missing advert nor the torch question holds the
    // player back.
    EXPECT_TRUE(home.gameplay->ActiveSelf());
    EXPECT_FALSE(home.home->ActiveSelf());
    EXPECT_EQ(TorchPanel()->ActiveSelf(), c.torch_panel);
  }
}

TEST(WeaponSelectionTouch, AWeaponWithoutASkinChoiceGoesStraightToGameplay) {
  Home home;
  home.phone.world.Prefs().SetInt(game_keys::kFlashPermission, 1);
  // The Rifle has one skin, but DontUseSkin is set for it, so the dialogue stays shut.
  home.screen->OnGunButtonClicked(home.Button(1));
  EXPECT_FALSE(home.dialogue->ActiveSelf());
  EXPECT_TRUE(home.gameplay->ActiveSelf());
  EXPECT_EQ(home.Stored("SelectedWeapon"), 1);
}

TEST(WeaponSelectionTouch, AnAbsentButtonSelectsNothingEvenBesideAWeaponWithoutOne) {
  Home home;
  // With this button gone, a null touch would equal weapon 3's empty button in a plain comparison
  // and select the Tazer. A null must never count as a match.
  home.screen->weaponProperties[3].weaponButton = nullptr;
  home.screen->OnGunButtonClicked(nullptr);
  EXPECT_EQ(home.screen->SelectedWeapon, 0);
  EXPECT_EQ(home.Stored("SelectedWeapon"), 0);
  EXPECT_THAT(home.Asked(), IsEmpty());
}

TEST(WeaponSelectionUnlock, ATwoVideoWeaponOpensGameplayAfterEachRewardAndIsOwnedAfterTheSecond) {
  Home home;
  home.phone.world.Prefs().SetInt(game_keys::kFlashPermission, 1);
  home.screen->OnGunButtonClicked(home.Button(2));
  // Stored as selected at once, watched or not.
  EXPECT_EQ(home.Stored("SelectedWeapon"), 2);
  EXPECT_THAT(home.Asked(), ElementsAre("rewarded OnGunUnlock2D"));
  EXPECT_FALSE(home.gameplay->ActiveSelf());

  home.WatchVideo();
  // The first reward takes the count from 2 to 1. The weapon is still locked, yet gameplay opens
  // for this visit, without the skin dialogue that an owned weapon brings up.
  EXPECT_EQ(home.Stored("WeaponVideo2"), 1);
  EXPECT_FALSE(home.screen->weaponProperties[2].Owned);
  EXPECT_TRUE(home.gameplay->ActiveSelf());
  EXPECT_FALSE(home.dialogue->ActiveSelf());

  // Goes back home first, so that the gameplay screen checked at the end was opened by the second
  // reward.
  home.controller->GameplaytoHome();
  home.screen->OnGunButtonClicked(home.Button(2));
  home.WatchVideo();
  // The count goes from 1 to 0, which makes the weapon owned. Its skin dialogue now opens along
  // with gameplay.
  EXPECT_EQ(home.Stored("WeaponVideo2"), 0);
  EXPECT_EQ(home.Stored("Weapon2"), 1);
  EXPECT_TRUE(home.screen->weaponProperties[2].Owned);
  EXPECT_TRUE(home.dialogue->ActiveSelf());
  EXPECT_TRUE(home.gameplay->ActiveSelf());
}

TEST(WeaponSelectionUnlock, AWeaponWithNoCountStoredUnlocksWithOneRewardAndAClosedEarlyVideoGivesNothing) {
  Home home;
  // Removes the count of 1 that the first-run initialisation stored, leaving a locked weapon with
  // no record of how many videos it needs.
  home.phone.world.Prefs().DeleteKey("WeaponVideo3");
  home.phone.platform.AdUser().SetBehaviour(sim::AdUserBehaviour::CloseBeforeReward(1));
  home.screen->OnGunButtonClicked(home.Button(3));
  home.WatchVideo();
  EXPECT_EQ(home.Stored("Weapon3"), Home::kMissing);
  EXPECT_FALSE(home.gameplay->ActiveSelf());

  home.phone.platform.AdUser().SetBehaviour(sim::DefaultAdUserBehaviour("rewarded"));
  home.phone.LoadMax();
  home.screen->OnGunButtonClicked(home.Button(3));
  home.WatchVideo();
  // The weapon unlocks once the count has dropped to zero or below, so -1 serves as well as 0.
  EXPECT_EQ(home.Stored("Weapon3"), 1);
  EXPECT_EQ(home.Stored("WeaponVideo3"), -1);  // nothing stored, so 0, less the one watched
}

TEST(WeaponSelectionUnlock, TheRewardOfAVideoTheAutomaticUnlockAskedForEndsTheAutomaticUnlock) {
  Home home;
  // Puts the store in the state the automatic unlock panel leaves when its count ends; the reward
  // must set the mark back to 0, though the touch here is an ordinary one.
  home.phone.world.Prefs().SetInt(game_keys::kAutoGunUnlocking, 1);
  home.screen->OnGunButtonClicked(home.Button(3));
  home.WatchVideo();
  EXPECT_EQ(home.Stored(std::string(game_keys::kAutoGunUnlocking)), 0);
}

TEST(WeaponSelectionUnlock, ALockedWeaponOfTheScreenWithItsOwnStemsIsCreditedToThatScreen) {
  Home home;
  WeaponSelectionKeyData keys3d{"Gun3D", "GunSkin3D", "GunVideo3D", "SelectedGun3D", "SelectedGunSkin3D",
                                "InitializeGunData3D"};
  // Has to come before MakeScreen, which hands the stems over before the new screen wakes.
  home.keys_ = keys3d;
  WeaponSelectionScript& screen3d = home.MakeScreen("Selection3D");
  // Rewards arrive at the main menu, so it must know this screen to be able to credit it.
  home.menu->weaponSelectionScript3D = &screen3d;
  home.phone.Frames(1);
  home.phone.world.Prefs().SetInt("SelectedWeapon", 1);  // the 2D screen's selection: the Rifle
  screen3d.OnGunButtonClicked(screen3d.weaponProperties[3].weaponButton.Get());
  // The placement is the 2D one for this screen too, so the placement name cannot tell which
  // screen asked.
  EXPECT_THAT(home.Asked(), Contains("rewarded OnGunUnlock2D"));
  home.WatchVideo();
  EXPECT_EQ(home.Stored("Gun3D3"), 1);
  EXPECT_EQ(home.Stored("Weapon3"), Home::kMissing);
  // This 1 is the Tazer's count from the 2D screen's first run, untouched by the reward.
  EXPECT_EQ(home.Stored("WeaponVideo3"), 1);
}

TEST(WeaponSelectionUnlock, WithNoMainMenuARewardIsDropped) {
  Home home;
  home.phone.world.Destroy(home.menu->Object());
  // A frame passes so that the menu is gone before the touch.
  home.phone.Frames(1);
  home.screen->OnGunButtonClicked(home.Button(3));
  home.WatchVideo();
  EXPECT_EQ(home.Stored("Weapon3"), Home::kMissing);
  // The count is still the first-run 1 and no ownership was stored: without the menu, the reward
  // finds no way to the screen.
  EXPECT_EQ(home.Stored("WeaponVideo3"), 1);
}

TEST(WeaponSelectionHandOver, AnOwnedSkinHandsTheWeaponAndSkinOverAndReloadsHomeInGameplayMode) {
  Home home;
  home.screen->OnGunButtonClicked(home.Button(0));
  // Grants skin 1 in the store only. The screen still holds it as locked until SetWeaponSkinData
  // reads the skins again, and a touch before that would ask for a video.
  home.phone.world.Prefs().SetInt("WeaponSkin01", 1);
  home.screen->SetWeaponSkinData();
  home.phone.trace.Clear();
  home.screen->OnSkinButtonClicked(home.SkinButton(1));
  EXPECT_THAT(home.Asked(), ElementsAre("interstitial SkinButton"));
  EXPECT_EQ(home.Stored("SelectedWeaponSkin"), 1);
  EXPECT_EQ(home.Stored(std::string(game_keys::kWeaponNumber)), 0);
  EXPECT_EQ(home.Stored(std::string(game_keys::kIsGameplay)), 1);
  // The field and the log line name MainScene, but the scene loaded is Home. Gameplay mode travels
  // in the kIsGameplay key, which the controller of the reloaded scene acts on.
  EXPECT_EQ(home.screen->NextSceneToLoad, "MainScene");
  EXPECT_THAT(home.phone.Logs(), Contains("Selected Weapon Skin Key: 1 Save Value: 1"));
  EXPECT_THAT(home.phone.Logs(), Contains("Scene To Load name : MainScene"));
  // The load is given a frame to be carried out before it is counted.
  home.phone.Frames(1);
  EXPECT_EQ(home.HomeLoads(), 1);
}

TEST(WeaponSelectionHandOver, ALockedSkinsRewardUnlocksItAndReloadsHomeStraightIntoGameplay) {
  Home home;
  home.screen->OnGunButtonClicked(home.Button(0));
  home.phone.trace.Clear();
  // The first run granted skin 0 alone, so skin 1 is locked and this touch asks for a video.
  // Nothing may be reloaded until the reward has come, hence the zero loads below.
  home.screen->OnSkinButtonClicked(home.SkinButton(1));
  EXPECT_THAT(home.Asked(), ElementsAre("rewarded OnGunSkinUnlock2D"));
  EXPECT_EQ(home.HomeLoads(), 0);
  home.WatchVideo();
  EXPECT_EQ(home.Stored("WeaponSkin01"), 1);
  EXPECT_EQ(home.Stored(std::string(game_keys::kIsGameplay)), 1);
  EXPECT_EQ(home.HomeLoads(), 1);
}

TEST(WeaponSelectionHandOver, ClosingTheSkinDialogueAsksItsInterstitialAndHidesIt) {
  Home home;
  home.screen->OnGunButtonClicked(home.Button(0));
  home.phone.trace.Clear();
  home.screen->CloseSkinPopUp();
  EXPECT_THAT(home.Asked(), ElementsAre("interstitial CloseSkinPopUp"));
  EXPECT_FALSE(home.dialogue->ActiveSelf());
}

TEST(GameControllerScript, AfterAHandOverHomeReopensGameplayWithTheHandedOverWeaponsSkins) {
  Home home;
  engine::Preferences& prefs = home.phone.world.Prefs();
  // These are the keys a hand-over leaves behind. The second controller then plays the part of the
  // one in the reloaded home scene, reading them as it starts.
  prefs.SetInt(game_keys::kIsGameplay, 1);
  prefs.SetInt(game_keys::kWeaponNumber, 0);
  prefs.SetInt(game_keys::kFlashPermission, 1);
  auto& again = home.phone.world.CreateObject("Controller2").AddComponent<GameControllerScript>();
  again.homeScreen = home.home;
  again.gameplayScreen = home.gameplay;
  again.weaponScript = home.screen;
  home.phone.Frames(1);
  EXPECT_TRUE(home.gameplay->ActiveSelf());
  EXPECT_TRUE(home.dialogue->ActiveSelf());
  EXPECT_EQ(home.screen->SelectedWeapon, 0);
  EXPECT_EQ(home.screen->SkinProperties().size(), 2u);
  // The mark is used up by one visit. Left at 1, it would send the next visit home straight into
  // gameplay again.
  EXPECT_EQ(home.Stored(std::string(game_keys::kIsGameplay)), 0);
}

TEST(GameControllerScript, AnOrdinaryVisitStartsWithNoSkinChosen) {
  Home home;
  home.phone.world.Prefs().SetInt("SelectedWeaponSkin", 1);
  auto& again = home.phone.world.CreateObject("Controller2").AddComponent<GameControllerScript>();
  again.weaponScript = home.screen;
  // With kIsGameplay not stored, the controller takes this for an ordinary visit and puts the
  // leftover skin choice of 1 back to 0.
  home.phone.Frames(1);
  EXPECT_EQ(home.Stored("SelectedWeaponSkin"), 0);
}

TEST(MainMenuHandler, OffersTheUnlockPanelAfterTwoReturnsWhileAWeaponIsLockedAndTheRemoteValueSaysSo) {
  struct Case {
    const char* what;
    int home_count, all_unlocked;
    bool video_dialogue, offered;
  };
  // The offer needs a count of at least 2, the remote value on and a weapon still locked. The last
  // row has 3 returns, so only the mark for all weapons owned holds it back.
  const Case cases[] = {
      {"one return", 1, 0, true, false},
      {"two returns", 2, 0, true, true},
      {"two returns, remote value off", 2, 0, false, false},
      {"every weapon owned", 3, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    engine::Preferences& prefs = home.phone.world.Prefs();
    prefs.SetInt(game_keys::kHomeCount, c.home_count);
    prefs.SetInt(game_keys::kAllWeaponUnlocked, c.all_unlocked);
    home.phone.facade->VideoDialogue = c.video_dialogue;
    engine::GameObject& panel = home.phone.world.CreateObject("Panel");
    panel.SetActive(false);
    // The rig's own menu goes first, with a frame for it to disappear, so that the new one can
    // take its place as MainMenuHandler::I.
    home.phone.world.Destroy(home.menu->Object());
    home.phone.Frames(1);
    auto& menu = home.phone.world.CreateObject("MainMenu2").AddComponent<MainMenuHandler>();
    menu.UnlockWeaponPanel = &panel;
    EXPECT_EQ(MainMenuHandler::I.Get(), &menu);
    EXPECT_TRUE(GameConfigurationsScript::I->IsNotInSplash);
    // The singleton is set as soon as the component is added, but the offer waits for this frame.
    // That gap is what leaves time to wire the panel above.
    home.phone.Frames(1);
    EXPECT_EQ(panel.ActiveSelf(), c.offered);
    // Making the offer starts the count of returns again from 0; without an offer the count is
    // kept.
    EXPECT_EQ(home.Stored(std::string(game_keys::kHomeCount)), c.offered ? 0 : c.home_count);
  }
}

TEST(MainMenuHandler, OpensOneSelectionScreenAtATimeWithItsInterstitial) {
  Home home;
  engine::GameObject& two = home.phone.world.CreateObject("Two");
  engine::GameObject& three = home.phone.world.CreateObject("Three");
  home.menu->WeaponSelection2D = &two;
  home.menu->WeaponSelection3D = &three;
  home.menu->Open3DWeaponSelection();
  EXPECT_TRUE(three.ActiveSelf());
  EXPECT_FALSE(two.ActiveSelf());
  home.menu->Open2DWeaponSelection();
  EXPECT_TRUE(two.ActiveSelf());
  EXPECT_FALSE(three.ActiveSelf());
  // The argument does not show up in the request, whose placement is MainMenuSelectionArea
  // whatever was passed here.
  home.menu->OnMainMenuSelectionArea("x");
  EXPECT_THAT(home.Asked(), ElementsAre("interstitial Open3DWeaponSelection", "interstitial Open2DWeaponSelection",
                                        "interstitial MainMenuSelectionArea"));
}

// ---- the automatic unlock panel

struct Panel {
  // Wires the unlock panel while its object is inactive; a test opens it by activating that
  // object. Sprites and buttons run parallel to the screen's weaponProperties, one for each index
  // from 0 to 3. The Home must outlive the Panel, which points into its world.
  explicit Panel(Home& home, bool shown_screen = true) {
    engine::World& world = home.phone.world;
    object = &world.CreateObject("UnlockPanel");
    object->SetActive(false);
    panel = &object->AddComponent<AutoUnlockWeapon>();
    panel->weaponSelectionData = home.screen;
    panel->weaponName = &world.CreateObject("Name", object).AddComponent<engine::Text>();
    panel->weaponImage = &world.CreateObject("Picture", object).AddComponent<engine::Image>();
    panel->adbeginText = &world.CreateObject("Caption", object).AddComponent<engine::Text>();
    for (int i = 0; i < 4; ++i) {
      panel->weaponSprites.push_back("gun_" + std::to_string(i));
      panel->weaponBtns.push_back(home.screen->weaponProperties[i].weaponButton);
    }
    if (!shown_screen) home.screen->Object().SetActive(false);
  }
  std::string Caption() const { return panel->adbeginText->Value(); }
  engine::GameObject* object;
  AutoUnlockWeapon* panel;
};

// Weapons 0 to 2 owned (the Grenade by earlier videos), the Tazer locked.
void GrenadeOwned(engine::Preferences& prefs) {
  prefs.SetInt("Weapon2", 1);
}

TEST(AutoUnlockWeapon, ShowsTheFirstLockedWeaponCountsDownAndAsksForItsVideo) {
  Home fresh(GrenadeOwned);
  Panel panel(fresh);
  panel.object->SetActive(true);
  EXPECT_EQ(panel.panel->weaponName->Value(), "Tazer");
  EXPECT_EQ(panel.panel->weaponImage->Sprite(), "gun_3");
  EXPECT_THAT(fresh.phone.Logs(), Contains("index here in loop is: 3"));
  std::vector<std::string> captions;
  for (int frame = 0; frame < 200; ++frame) {
    fresh.phone.Frames(1);
    // Records a caption only when it changes, so 200 frames shrink to the sequence below. The
    // empty first entry is the caption before the count has written anything.
    if (captions.empty() || captions.back() != panel.Caption()) captions.push_back(panel.Caption());
  }
  EXPECT_THAT(captions, ElementsAre("", "Your Ad Begins\nIn 3s", "Your Ad Begins\nIn 2s", "Your Ad Begins\nIn 1s",
                                    "Your Ad Begins\nIn 0s"));
  // The count ends in the same request that touching the Tazer's button makes, with weapon 3
  // stored as selected and the automatic mark at 1 until a reward clears it.
  EXPECT_THAT(fresh.Asked(), ElementsAre("rewarded OnGunUnlock2D"));
  EXPECT_EQ(fresh.Stored(std::string(game_keys::kAutoGunUnlocking)), 1);
  EXPECT_EQ(fresh.Stored("SelectedWeapon"), 3);
  EXPECT_FALSE(panel.object->ActiveSelf());
  // GunTazer is the name of the button's object, which MakeScreen puts together from Gun and the
  // weapon's name.
  EXPECT_THAT(fresh.phone.Logs(), Contains("Name: GunTazer Is Owned: False Index Number: 3"));
}

TEST(AutoUnlockWeapon, WithEveryWeaponOwnedItHidesAtOnceAndRemembersForGood) {
  Home home([](engine::Preferences& prefs) {
    GrenadeOwned(prefs);
    prefs.SetInt("Weapon3", 1);
  });
  Panel panel(home);
  panel.object->SetActive(true);
  EXPECT_FALSE(panel.object->ActiveSelf());
  // The main menu reads this key and stops offering the panel once it is 1.
  EXPECT_EQ(home.Stored(std::string(game_keys::kAllWeaponUnlocked)), 1);
}

TEST(AutoUnlockWeapon, ClosedDuringTheCountItTouchesNothing) {
  Home home;
  Panel panel(home);
  panel.object->SetActive(true);
  // Two seconds fall inside the count, and the three after closing run past the point where it
  // would have ended. A count that went on after closing would show up as a request and a stored
  // mark.
  home.phone.Seconds(2);
  panel.object->SetActive(false);
  home.phone.Seconds(3);
  EXPECT_THAT(home.Asked(), IsEmpty());
  EXPECT_EQ(home.Stored(std::string(game_keys::kAutoGunUnlocking)), Home::kMissing);
}

TEST(AutoUnlockWeapon, AWeaponWithoutAButtonClosesThePanelWithALineAndMarksNothing) {
  Home home;
  Panel panel(home);
  panel.panel->weaponBtns.resize(2);  // none for weapons 2 and 3
  // Nothing was granted beforehand, so the Grenade at index 2 is the first locked weapon, one past
  // the last button left in the list.
  panel.object->SetActive(true);
  home.phone.Seconds(4);
  EXPECT_FALSE(panel.object->ActiveSelf());
  EXPECT_THAT(home.phone.Logs(), Contains("No button for weapon 2 on the unlock panel; closing it"));
  EXPECT_EQ(home.Stored(std::string(game_keys::kAutoGunUnlocking)), Home::kMissing);
  EXPECT_THAT(home.Asked(), IsEmpty());
}

TEST(AutoUnlockWeapon, ReadsTheStoreForASelectionScreenThatWasNeverShown) {
  // The 2D screen loads its catalogue when it is first shown; the panel may
  // open before that.
  Home home;
  // Written after the home's screen has loaded, and the screen made next never wakes, so neither
  // holds these values in memory. Only the store knows that all four weapons are owned, 0 and 1
  // from the first run and 2 and 3 from here.
  home.phone.world.Prefs().SetInt("Weapon2", 1);
  home.phone.world.Prefs().SetInt("Weapon3", 1);
  WeaponSelectionScript& hidden = home.MakeScreen("NeverShown", false);
  Panel panel(home);
  // Swapped in before the panel opens, as the search for a locked weapon happens on activation.
  // The buttons still belong to the other screen, which does not matter when no weapon is left to
  // unlock.
  panel.panel->weaponSelectionData = &hidden;
  panel.object->SetActive(true);
  EXPECT_EQ(home.Stored(std::string(game_keys::kAllWeaponUnlocked)), 1);
}

}  // namespace

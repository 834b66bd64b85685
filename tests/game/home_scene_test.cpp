#include "game/screens/home_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/weapon_selection_screen.h"
#include "game/screens/weapon_templates.h"
#include "game/selection/auto_unlock_weapon.h"
#include "game/selection/weapon_button.h"
#include "game/selection/weapon_selection_script.h"
#include "game/selection/weapon_skin_button.h"
#include "game/shell/game_configurations_script.h"
#include "game/shell/main_menu_handler.h"
#include "game/shell/stored_keys.h"
#include "game/weapons/weapon_2d_script.h"
#include "game/weapons/weapon_manager_script.h"
#include "mediation/ads_phone.h"

namespace {

using engine::GameObject;
using mediation_test::NetworkPhone;
using ::testing::ElementsAre;

constexpr const char* kList2D = "HomeScreen/WeaponSelection2D";
constexpr const char* kList3D = "HomeScreen/WeaponSelection3D";
constexpr const char* kRows2D = "HomeScreen/WeaponSelection2D/List/Content/Weapon";
constexpr const char* kSheet2D = "Gameplay/SkinDialogue2D";

const scenes::WeaponCatalogue& Catalogue() { return scenes::BuiltInCatalogue(); }

// The shipped "Home" on a phone whose MAX network is up and filled, opened
// as the splash opens it, with the mediation root and the configuration
// object kept through its reloads.
struct HomePhone {
  // `stored` runs on the store before "Home" opens: what earlier visits
  // left there.
  explicit HomePhone(const std::function<void(engine::Preferences&)>& stored = {}) {
    if (stored) stored(phone.world.Prefs());
    phone.Start(AdNetworks::Max);
    phone.LoadMax();
    phone.facade->AD_TIME = 0;  // no interstitial countdown in the way
    phone.world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
    phone.world.Launch(scenes::kHomeScene);
    phone.Frames(2);
  }

  GameObject& At(const std::string& path) const {
    GameObject* object = phone.world.Find(path);
    if (!object) throw std::runtime_error("no object at " + path);
    return *object;
  }
  bool Shown(const std::string& path) const { return At(path).ActiveInTree(); }
  // A touch: down in one frame, up and the click in the next.
  void Tap(const std::string& path) {
    GameObject& target = At(path);
    phone.world.Post([&target] { engine::Input::PointerDown(target); });
    phone.Frames(1);
    engine::Ref<GameObject> ref(target);
    phone.world.Post([ref] {
      if (GameObject* t = ref.Get()) {
        engine::Input::PointerUp(*t);
        engine::Input::Click(*t);
      }
    });
    phone.Frames(1);
  }
  int Stored(std::string_view key) const { return phone.world.Prefs().GetInt(std::string(key), -100); }
  std::vector<std::string> Asked() const {
    std::vector<std::string> out;
    for (const auto& e : phone.trace.OfType("ad_request"))
      out.push_back(e.value("format", "") + " " + e.value("placement", ""));
    return out;
  }
  WeaponSelectionScript& Screen(const char* path) const { return *At(path).GetComponent<WeaponSelectionScript>(); }
  // Long enough to watch a rewarded video to its reward (5 s), close it
  // (6 s), and for the reward's half second.
  void WatchVideo() { phone.Seconds(8); }

  NetworkPhone phone;
};

TEST(HomeScene, OpensOnTheMainMenuWithEveryListOfTheGameplayWeaponsInTheirOrder) {
  HomePhone home;
  EXPECT_TRUE(home.Shown("HomeScreen"));
  EXPECT_FALSE(home.Shown("Gameplay"));
  EXPECT_FALSE(home.Shown(kList2D));
  const auto& manager = *home.At("Gameplay").GetComponent<WeaponManagerScript>();
  for (const char* list : {kList2D, kList3D}) {
    SCOPED_TRACE(list);
    const WeaponSelectionScript& screen = home.Screen(list);
    EXPECT_EQ(screen.weaponManagerScript.Get(), &manager);
    ASSERT_TRUE(screen.SkinsPanel);
    EXPECT_EQ(screen.SkinsPanel->Parent(), screen.WeaponSkinDialogue.Get());
    ASSERT_EQ(screen.weaponProperties.size(), manager.AllWeapons.size());
    for (size_t i = 0; i < manager.AllWeapons.size(); ++i) {
      const WeaponProperties& weapon = screen.weaponProperties[i];
      // One index names the same weapon here and in gameplay.
      EXPECT_EQ(weapon.name, manager.AllWeapons[i].Name) << i;
      const WeaponButton* button = weapon.weaponButton.Get();
      ASSERT_NE(button, nullptr) << i;
      EXPECT_EQ(button->Object().Name(), "Weapon" + std::to_string(i));
      ASSERT_EQ(weapon.weaponSkinProperties.size(), Catalogue().weapons[i].Skins.size()) << i;
      for (size_t j = 0; j < weapon.weaponSkinProperties.size(); ++j) {
        const WeaponSkinProperties& skin = weapon.weaponSkinProperties[j];
        ASSERT_TRUE(skin.skinButton) << i << "/" << j;
        EXPECT_EQ(skin.skinButton->Object().Name(), "Skin" + std::to_string(j));
        ASSERT_TRUE(skin.SkinRender) << i << "/" << j;
        EXPECT_EQ(skin.SkinRender->Name(), "Render" + std::to_string(i));
        EXPECT_EQ(skin.SkinRender->Parent(), &skin.skinButton->Object());
      }
    }
  }
  EXPECT_NE(home.Screen(kList2D).weaponSelectionKeyData.WeaponKey,
            home.Screen(kList3D).weaponSelectionKeyData.WeaponKey);
  // The unlock panel has a picture and a button for every index.
  const auto& panel = *home.At("HomeScreen/UnlockWeaponPanel").GetComponent<AutoUnlockWeapon>();
  EXPECT_EQ(panel.weaponSprites.size(), Catalogue().weapons.size());
  ASSERT_EQ(panel.weaponBtns.size(), Catalogue().weapons.size());
  EXPECT_EQ(panel.weaponBtns[4].Get(), home.Screen(kList2D).weaponProperties[4].weaponButton.Get());
}

TEST(HomeScene, AnOwnedWeaponAndASkinLeadIntoGameplayWithThatSkinOnTheWeapon) {
  // A visit before this one unlocked the Desert Eagle's second skin.
  HomePhone home([](engine::Preferences& p) { p.SetInt("WeaponSkin11", 1); });
  home.Tap("HomeScreen/SelectionArea/Weapons2D");
  EXPECT_TRUE(home.Shown(kList2D));
  EXPECT_EQ(home.Stored("InitializeWeaponData"), 1);
  // The Desert Eagle (weapon 1) is owned from the first run; it has two
  // skins, so the dialogue shows two buttons of its four.
  home.Tap(std::string(kRows2D) + "1");
  EXPECT_EQ(home.Stored("SelectedWeapon"), 1);
  EXPECT_FALSE(home.Shown("HomeScreen"));
  EXPECT_TRUE(home.Shown("Gameplay"));
  EXPECT_TRUE(home.Shown(kSheet2D));
  home.phone.Frames(1);
  std::vector<bool> slots;
  for (int j = 0; j < 4; ++j) slots.push_back(home.Shown(std::string(kSheet2D) + "/Skins/Skin" + std::to_string(j)));
  EXPECT_THAT(slots, ElementsAre(true, true, false, false));
  EXPECT_TRUE(home.Shown(std::string(kSheet2D) + "/Skins/Skin1/Render1"));
  EXPECT_FALSE(home.Shown(std::string(kSheet2D) + "/Skins/Skin1/Render0"));

  // Its second skin: stored and handed over; "Home" reopens on gameplay
  // with the dialogue up on that skin, and the weapon wears it.
  home.Tap(std::string(kSheet2D) + "/Skins/Skin1");
  home.phone.Frames(3);
  EXPECT_EQ(home.Stored("SelectedWeaponSkin"), 1);
  EXPECT_EQ(home.Stored("isGameplay"), 0);
  EXPECT_TRUE(home.Shown("Gameplay"));
  EXPECT_FALSE(home.Shown("HomeScreen"));
  EXPECT_TRUE(home.Shown(kSheet2D));
  const auto* weapon = home.At("Weapon(Clone)").GetComponent<Weapon2DScript>();
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->meshRenderer->Materials().at(0), scenes::SkinMaterial(Catalogue().weapons[1].Skins[1]));

  home.Tap(std::string(kSheet2D) + "/PlayButton");
  EXPECT_FALSE(home.Shown(kSheet2D));
}

// The 3D list keeps its own selection; the gameplay screen it opens shows
// that one, not the 2D list's.
TEST(HomeScene, AWeaponTouchedOnThe3DListIsTheOneGameplayShows) {
  HomePhone home([](engine::Preferences& p) { p.SetInt("FlashPermission", 1); });
  home.Tap("HomeScreen/SelectionArea/Weapons3D");
  home.phone.Seconds(3);  // its interstitial, closed
  home.Tap(std::string(kList3D) + "/List/Content/Weapon1");
  home.phone.Frames(2);
  EXPECT_EQ(home.Stored("SelectedWeapon3D"), 1);
  EXPECT_NE(home.Stored("SelectedWeapon"), 1) << "the 2D list's selection is its own";
  ASSERT_TRUE(home.Shown("Gameplay/SkinDialogue3D"));
  const auto& manager = *home.At("Gameplay").GetComponent<WeaponManagerScript>();
  EXPECT_EQ(manager.CurrentWeapon, 1);
  EXPECT_EQ(GameConfigurationsScript::I->weaponSelectionKeyData.SelectedWeaponKey, "SelectedWeapon3D");
}

TEST(HomeScene, ALockedWeaponsRewardIsSeenAtOnceOnItsButton) {
  HomePhone home;
  home.Tap("HomeScreen/SelectionArea/Weapons2D");
  // The list's interstitial comes first; the person closes it.
  ASSERT_THAT(home.Asked(), ElementsAre("interstitial Open2DWeaponSelection"));
  home.phone.Seconds(3);
  const std::string row = std::string(kRows2D) + "3";  // the AK-47, one video
  EXPECT_TRUE(home.Shown(row + "/Lock"));
  EXPECT_EQ(home.At(row + "/Video/Text").GetComponent<engine::Text>()->Value(), "Unlock");
  home.Tap(row);
  EXPECT_THAT(home.Asked(), ::testing::Contains("rewarded OnGunUnlock2D"));
  EXPECT_FALSE(home.Shown("Gameplay")) << "nothing before the reward";
  home.WatchVideo();
  EXPECT_EQ(home.Stored("Weapon3"), 1);
  EXPECT_FALSE(home.At(row + "/Lock").ActiveSelf());
  EXPECT_EQ(home.At(row).GetComponent<engine::Image>()->Sprite(), "weapon_button_selected");
  EXPECT_TRUE(home.Shown("Gameplay"));
  EXPECT_TRUE(home.Shown(kSheet2D));
}

TEST(HomeScene, TheListScrollsToTheStoredSelectionWithinItsEnds) {
  struct Case {
    int selected;
    float content_y;
  };
  const float rows = static_cast<float>(Catalogue().weapons.size());
  const float bottom = -(20 + rows * scenes::kRowStep - scenes::kListView.height);
  // The first row cannot come down to the snap's place, nor the last up.
  for (const Case& c : {Case{0, 0}, Case{5, scenes::kSnapOffset - (10 + 5 * scenes::kRowStep)},
                        Case{static_cast<int>(rows) - 1, bottom}}) {
    SCOPED_TRACE(c.selected);
    HomePhone home([&](engine::Preferences& p) {
      p.SetInt("InitializeWeaponData", 1);
      p.SetInt("SelectedWeapon", c.selected);
    });
    home.Tap("HomeScreen/SelectionArea/Weapons2D");
    EXPECT_FLOAT_EQ(home.At(std::string(kList2D) + "/List/Content").GetComponent<engine::RectTransform>()->rect.y,
                    c.content_y);
  }
}

TEST(HomeScene, TheFlashingNoticeIsSaidAtTheFirstMenuOfALaunchAndGoesAfterEightSecondsEvenPaused) {
  HomePhone home;
  ASSERT_TRUE(home.Shown("HomeScreen/FlashNotice"));
  home.phone.world.SetTimeScale(0);
  home.phone.Seconds(7.9);
  EXPECT_TRUE(home.Shown("HomeScreen/FlashNotice"));
  home.phone.Seconds(0.2);
  EXPECT_FALSE(home.Shown("HomeScreen/FlashNotice"));
  home.phone.world.SetTimeScale(1);
  home.phone.world.LoadScene(scenes::kHomeScene);
  home.phone.Frames(2);
  EXPECT_EQ(home.phone.world.Find("HomeScreen/FlashNotice"), nullptr) << "said once a launch";
}

TEST(HomeScene, TheRemoveAdsDialogueRemovesThemSaysSoAndStaysUntilClosed) {
  HomePhone home;
  const std::string dialogue = "HomeScreen/RemoveAdsDialogue";
  home.Tap("HomeScreen/Links/RemoveAdsButton");
  ASSERT_TRUE(home.Shown(dialogue));
  home.Tap(dialogue + "/Panel/ConfirmButton");
  EXPECT_EQ(home.Stored("RemoveAds"), 1);
  EXPECT_TRUE(home.Shown(dialogue + "/Panel/DoneNote"));
  home.phone.Seconds(2.1);
  EXPECT_FALSE(home.Shown(dialogue + "/Panel/DoneNote"));
  EXPECT_TRUE(home.Shown(dialogue));
  home.Tap(dialogue + "/Panel/CloseButton");
  EXPECT_FALSE(home.Shown(dialogue));
}

TEST(HomeScene, AfterTwoReturnsTheMenuOffersTheFirstLockedWeaponOfThe2DList) {
  HomePhone home([](engine::Preferences& p) { p.SetInt(std::string(game_keys::kHomeCount), 2); });
  // The remote value arrives with the start-up; this visit's menu reads it
  // at its first frame, so the next visit is the one that offers.
  home.phone.facade->VideoDialogue = true;
  home.phone.world.LoadScene(scenes::kHomeScene);
  home.phone.Frames(2);
  ASSERT_TRUE(home.Shown("HomeScreen/UnlockWeaponPanel"));
  EXPECT_EQ(home.Stored(game_keys::kHomeCount), 0);
  EXPECT_EQ(home.At("HomeScreen/UnlockWeaponPanel/Panel/Name").GetComponent<engine::Text>()->Value(), "AK-47");
  EXPECT_EQ(home.At("HomeScreen/UnlockWeaponPanel/Panel/Picture").GetComponent<engine::Image>()->Sprite(),
            Catalogue().weapons[3].Picture);
  home.phone.Seconds(3.3);
  EXPECT_THAT(home.Asked(), ::testing::Contains("rewarded OnGunUnlock2D"));
  EXPECT_FALSE(home.Shown("HomeScreen/UnlockWeaponPanel"));
  EXPECT_EQ(home.Stored("SelectedWeapon"), 3);
}

}  // namespace

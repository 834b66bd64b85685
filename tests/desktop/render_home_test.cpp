#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/layout_checks.h"
#include "game/content/weapon_catalogue.h"
#include "game/screens/home_scene.h"
#include "game/screens/shell.h"
#include "game/screens/weapon_selection_screen.h"
#include "game/screens/weapon_templates.h"
#include "game/shell/stored_keys.h"
#include "mediation/ads/ad_networks_start.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/desktop/player/pointer_input.h"
#include "platform/desktop/render/art.h"
#include "platform/device/ad_screen.h"
#include "platform/engine/widgets.h"
#include "platform/sim/frame_driver.h"
#include "platform/sim/sim_platform.h"

namespace {

using engine::GameObject;
using layout_checks::CheckClearOfTheSquareBanner;
using layout_checks::CheckNoControlUnderTheSquareBanner;
using layout_checks::CheckScreen;
using layout_checks::SquareBanner;

constexpr const char* kRows2D = "HomeScreen/WeaponSelection2D/List/Content/Weapon";
constexpr int kAk47 = 3;
constexpr int kGrenade = 9;
constexpr int kTazer = 10;
constexpr int kTimeBomb = 11;

// The app on the simulated phone, its shell up and the ad networks started
// and loaded as the splash leaves them, then "Home" opened on the main menu
// as a launch opens it, with what earlier runs stored; the main menu's
// square banner comes up with it.
class HomeApp {
 public:
  explicit HomeApp(const std::function<void(engine::Preferences&)>& stored) : platform_(world), driver_(world) {
    world.RegisterScene("Shell", scenes::BuildShell);
    world.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
    if (stored) stored(world.Prefs());
    world.Launch("Shell");
    SDKManager* manager = SDKManager::Instance.Get();
    started_adverts_ = manager && StartAdNetworks(*manager);
    driver_.RunFor(12);
    world.LoadScene(scenes::kHomeScene);
    driver_.RunUntil([&] { return Opened() && SquareBanner(world); }, 5);
  }

  // "Home" is the scene, started, with the loading screen gone.
  bool Opened() const {
    const GameObject* loading = world.Find("GameConfigurations/LoadingScreen");
    return world.ActiveSceneName() == scenes::kHomeScene && !world.StartsPending() && loading &&
           !loading->ActiveInTree();
  }

  GameObject& At(const std::string& path) const {
    GameObject* object = world.Find(path);
    if (!object) throw std::runtime_error("no object at " + path);
    return *object;
  }
  bool Shown(const std::string& path) const { return At(path).ActiveInTree(); }
  std::string Sprite(const std::string& path) const { return At(path).GetComponent<engine::Image>()->Sprite(); }
  std::string Caption(const std::string& path) const { return At(path).GetComponent<engine::Text>()->Value(); }

  void Wait(double seconds) { driver_.RunFor(seconds); }
  // A touch on a control; an interstitial it brings up is closed at once,
  // as a player in a hurry closes it.
  void Click(const std::string& path) {
    GameObject& object = At(path);
    world.Post([&object] { engine::Input::Click(object); });
    Wait(0.5);
    auto* ads = world.GetServices().Get<device::AdScreen>();
    if (ads && ads->FullScreen() && ads->Close()) Wait(0.5);
  }
  // "Home" opened again, as a return from gameplay opens it.
  void Reopen() {
    world.LoadScene(scenes::kHomeScene);
    driver_.Step();
    driver_.RunUntil([&] { return Opened(); }, 5);
  }

  bool StartedAdverts() const { return started_adverts_; }

  engine::World world;

 private:
  sim::SimPlatform platform_;
  sim::FrameDriver driver_;
  bool started_adverts_ = false;
};

// One state of the home screens a player can see, and how to reach it.
struct HomeState {
  std::string name;
  // What earlier runs stored, before the launch.
  std::function<void(engine::Preferences&)> stored;
  // From the main menu as it opens to the state, checking the state is the
  // one named.
  std::function<void(HomeApp&)> reach;
  // The main menu's square banner is up over the state.
  bool square_banner;
};

void Open2DList(HomeApp& app) { app.Click("HomeScreen/SelectionArea/Weapons2D"); }

// A weapon's skin dialogue over its gameplay screen, from the 2D list or
// the 3D one, on a phone where the weapon is owned and the torch question
// was answered on an earlier visit.
// The unlock panel after two returns from gameplay, mid-count, offering
// the first weapon of the 2D list not owned: the ones before it were
// unlocked on earlier visits.
HomeState UnlockPanelOffering(int weapon) {
  const std::string name = scenes::BuiltInCatalogue().weapons[weapon].Name;
  return {"the unlock panel counting down to the " + name,
          [weapon](engine::Preferences& p) {
            for (int i = 0; i < weapon; ++i) p.SetInt("Weapon" + std::to_string(i), 1);
          },
          [name](HomeApp& app) {
            app.world.Prefs().SetInt(std::string(game_keys::kHomeCount), 2);
            CustomAdsScript::Instance->VideoDialogue = true;
            app.Reopen();
            app.Wait(1.5);
            ASSERT_TRUE(app.Shown("HomeScreen/UnlockWeaponPanel"));
            ASSERT_EQ(app.Caption("HomeScreen/UnlockWeaponPanel/Panel/Name"), name);
            ASSERT_EQ(app.Caption("HomeScreen/UnlockWeaponPanel/Panel/Countdown"), "Your Ad Begins\nIn 2s");
          },
          true};
}

HomeState SkinDialogue(int weapon, bool shaded) {
  const scenes::WeaponRecord& record = scenes::BuiltInCatalogue().weapons[weapon];
  const std::string list = shaded ? "3D" : "2D";
  const std::string index = std::to_string(weapon);
  const size_t skins = record.Skins.size();
  return {"the skin dialogue of the " + record.Name + " (" + std::to_string(skins) + (skins == 1 ? " skin" : " skins") +
              ") from the " + list + " list",
          [shaded, index](engine::Preferences& p) {
            p.SetInt((shaded ? "Weapon3D" : "Weapon") + index, 1);
            p.SetInt("FlashPermission", 1);
          },
          [list, index, skins](HomeApp& app) {
            app.Click("HomeScreen/SelectionArea/Weapons" + list);
            app.Click("HomeScreen/WeaponSelection" + list + "/List/Content/Weapon" + index);
            const std::string sheet = "Gameplay/SkinDialogue" + list + "/Skins/Skin";
            ASSERT_TRUE(app.Shown(sheet + std::to_string(skins - 1) + "/Render" + index));
            GameObject* next = app.world.Find(sheet + std::to_string(skins));
            ASSERT_FALSE(next && next->ActiveInTree()) << "a button for each of its skins only";
          },
          false};
}

std::vector<HomeState> HomeStates() {
  const int rows = static_cast<int>(scenes::BuiltInCatalogue().weapons.size());
  std::vector<HomeState> states = {
      {"the main menu as a launch opens it, with the flashing notice", {},
       [](HomeApp& app) { ASSERT_TRUE(app.Shown("HomeScreen/FlashNotice")); }, true},
      {"the 2D list of a fresh install", {},
       [](HomeApp& app) {
         Open2DList(app);
         ASSERT_TRUE(app.Shown("HomeScreen/WeaponSelection2D"));
         ASSERT_FALSE(app.world.GetServices().Get<device::AdScreen>()->FullScreen()) << "no advert in the way";
         // Weapon 0 selected, 1 and 2 owned, the rest locked.
         ASSERT_EQ(app.Sprite(std::string(kRows2D) + "0"), "weapon_button_selected");
         ASSERT_EQ(app.Sprite(std::string(kRows2D) + "1"), "weapon_button_owned");
         ASSERT_EQ(app.Sprite(std::string(kRows2D) + "3"), "weapon_button_locked");
         ASSERT_TRUE(app.Shown(std::string(kRows2D) + "3/Lock"));
       },
       true},
      {"the 2D list scrolled to its end", {},
       [rows](HomeApp& app) {
         Open2DList(app);
         auto* view = app.At("HomeScreen/WeaponSelection2D/List").GetComponent<engine::ScrollView>();
         while (view->ScrollBy(100)) {
         }
         app.Wait(0.2);
         const float end = -(20 + static_cast<float>(rows) * scenes::kRowStep - scenes::kListView.height);
         ASSERT_FLOAT_EQ(
             app.At("HomeScreen/WeaponSelection2D/List/Content").GetComponent<engine::RectTransform>()->rect.y, end);
       },
       true},
      {"the 3D list of a fresh install", {},
       [](HomeApp& app) {
         app.Click("HomeScreen/SelectionArea/Weapons3D");
         ASSERT_TRUE(app.Shown("HomeScreen/WeaponSelection3D"));
         ASSERT_EQ(app.Sprite("HomeScreen/WeaponSelection3D/List/Content/Weapon0"), "weapon_button_3d_selected");
         ASSERT_EQ(app.Sprite("HomeScreen/WeaponSelection3D/List/Content/Weapon3"), "weapon_button_3d_locked");
       },
       true},
      {"the remove-ads dialogue", {},
       [](HomeApp& app) {
         app.Click("HomeScreen/Links/RemoveAdsButton");
         ASSERT_TRUE(app.Shown("HomeScreen/RemoveAdsDialogue"));
       },
       true},
      {"the remove-ads dialogue saying the adverts are removed", {},
       [](HomeApp& app) {
         app.Click("HomeScreen/Links/RemoveAdsButton");
         app.Click("HomeScreen/RemoveAdsDialogue/Panel/ConfirmButton");
         ASSERT_TRUE(app.Shown("HomeScreen/RemoveAdsDialogue/Panel/DoneNote"));
       },
       false},
  };
  // The unlock panel has room for a long gun on a fresh install, and for
  // the grenade, the tazer and the time bomb, which stand taller.
  for (const int weapon : {kAk47, kGrenade, kTazer, kTimeBomb}) states.push_back(UnlockPanelOffering(weapon));
  // Every weapon that offers skins, from the 2D list (the AK-47 with four,
  // the Tazer with one), and the 3D list's dialogue, whose previews are
  // shaded.
  const auto& weapons = scenes::BuiltInCatalogue().weapons;
  for (int i = 0; i < rows; ++i)
    if (!weapons[i].DontUseSkin) states.push_back(SkinDialogue(i, false));
  states.push_back(SkinDialogue(kAk47, true));
  return states;
}

// Every state of the main menu, the lists, the skin dialogues and the
// panels over the menu: no two controls overlap, each lies inside the
// screen, every caption fits, and none lies under the square banner while
// it is up, at each phone shape.
TEST(RenderHomeLayout, EveryStateOfTheHomeScreensHasRoomForAllItShows) {
  const auto font = layout_checks::Font();
  ASSERT_TRUE(font);
  for (const HomeState& state : HomeStates()) {
    SCOPED_TRACE(state.name);
    HomeApp app(state.stored);
    ASSERT_TRUE(app.StartedAdverts()) << "the shell has the mediation root";
    ASSERT_TRUE(app.Opened());
    state.reach(app);
    if (testing::Test::HasFatalFailure()) return;
    CheckScreen(app.world, *font, state.name);
    ASSERT_EQ(SquareBanner(app.world).has_value(), state.square_banner);
    if (!state.square_banner) continue;
    if (layout_checks::ShownDialogue(app.world))
      CheckClearOfTheSquareBanner(app.world, *font, state.name);
    else
      CheckNoControlUnderTheSquareBanner(app.world, state.name);
  }
}

// Where a picture's drawing lies in its unit square, as the art draws it
// in the gameplay screen's weapon box: the pixels inked at all.
engine::Rect InkedPart(const std::string& picture) {
  const int width = static_cast<int>(scenes::kWeaponRect.width), height = static_cast<int>(scenes::kWeaponRect.height);
  desktop::Canvas canvas(width, height);
  canvas.Clear({0, 0, 0, 0});
  desktop::PictureDraw how;
  how.width = static_cast<float>(width);
  how.height = static_cast<float>(height);
  desktop::ArtLibrary::BuiltIn().Draw(canvas, picture, how);
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.At(x, y).a > 0.05f) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return {static_cast<float>(left) / width, static_cast<float>(top) / height,
          static_cast<float>(right + 1 - left) / width, static_cast<float>(bottom + 1 - top) / height};
}

// The thumbnails are placed by where each weapon's drawing lies in its
// picture: an edited drawing whose bounds were not brought along would be
// shown cut by its neighbours or shrunk inside its slot.
TEST(RenderHome, EachWeaponsStatedDrawingBoundsAreWhereItsArtDraws) {
  for (const scenes::WeaponRecord& record : scenes::BuiltInCatalogue().weapons) {
    SCOPED_TRACE(record.Picture);
    const engine::Rect inked = InkedPart(record.Picture);
    const engine::Rect stated = scenes::WeaponDrawingIn(record.Picture);
    ASSERT_GT(inked.width, 0) << "the picture draws something";
    constexpr float kSlack = 0.006f;  // a pixel or so of the 840 x 780 box, and anti-aliasing
    EXPECT_NEAR(stated.x, inked.x, kSlack);
    EXPECT_NEAR(stated.y, inked.y, kSlack);
    EXPECT_NEAR(stated.x + stated.width, inked.x + inked.width, kSlack);
    EXPECT_NEAR(stated.y + stated.height, inked.y + inked.height, kSlack);
  }
}

// A weapon placed in a slot, wide and low (a list row), small (a skin
// button) or tall and narrow: its picture keeps the art's proportions, and
// the drawing lies inside the slot, centred, touching two of its sides.
TEST(RenderHome, AWeaponsThumbnailShowsItWholeAtItsOwnProportionsFillingItsSlot) {
  const float art_aspect = scenes::kWeaponRect.width / scenes::kWeaponRect.height;
  for (const engine::Rect slot : {engine::Rect{28, 18, 336, 154}, engine::Rect{10, 26, 160, 92},
                                  engine::Rect{300, 100, 120, 400}}) {
    for (const scenes::WeaponRecord& record : scenes::BuiltInCatalogue().weapons) {
      SCOPED_TRACE(record.Picture + " in a slot " + std::to_string(slot.width) + " x " + std::to_string(slot.height));
      const engine::Rect picture = scenes::WeaponPictureFor(record.Picture, slot);
      EXPECT_NEAR(picture.width / picture.height, art_aspect, 1e-3);
      const engine::Rect in = scenes::WeaponDrawingIn(record.Picture);
      const engine::Rect drawing{picture.x + in.x * picture.width, picture.y + in.y * picture.height,
                                 in.width * picture.width, in.height * picture.height};
      constexpr float kTol = 0.01f;
      EXPECT_GE(drawing.x, slot.x - kTol);
      EXPECT_GE(drawing.y, slot.y - kTol);
      EXPECT_LE(drawing.x + drawing.width, slot.x + slot.width + kTol);
      EXPECT_LE(drawing.y + drawing.height, slot.y + slot.height + kTol);
      EXPECT_NEAR(drawing.x + drawing.width / 2, slot.x + slot.width / 2, kTol);
      EXPECT_NEAR(drawing.y + drawing.height / 2, slot.y + slot.height / 2, kTol);
      EXPECT_TRUE(std::fabs(drawing.width - slot.width) < kTol || std::fabs(drawing.height - slot.height) < kTol)
          << "the drawing is " << drawing.width << " x " << drawing.height << ": it could be larger";
    }
  }
}

// The skin dialogue lies over the gameplay screen's mode toggles and fire
// button: a touch anywhere on it, between its buttons too, stays with it
// (a touch let through would fire the weapon behind, or switch its mode).
TEST(RenderHome, ATouchOnTheSkinDialogueReachesNothingItCovers) {
  for (const bool shaded : {false, true}) {
    const HomeState state = SkinDialogue(kAk47, shaded);
    SCOPED_TRACE(state.name);
    HomeApp app(state.stored);
    state.reach(app);
    if (testing::Test::HasFatalFailure()) return;
    const GameObject& sheet = app.At(shaded ? "Gameplay/SkinDialogue3D" : "Gameplay/SkinDialogue2D");
    const engine::Rect r = sheet.GetComponent<engine::RectTransform>()->ScreenRect();
    int touches = 0;
    for (float y = r.y + 2; y < std::min(r.y + r.height, 1770.0f); y += 15)
      for (float x = r.x + 2; x < r.x + r.width; x += 15, ++touches) {
        const GameObject* hit = desktop::HitTest(app.world, {x, y});
        ASSERT_TRUE(hit && layout_checks::Within(*hit, sheet))
            << "a touch at " << x << ", " << y << " reaches " << (hit ? hit->Path() : std::string("nothing"));
      }
    EXPECT_GT(touches, 1000);
  }
}

// The notice of the rewarded interstitial on a return to the app comes
// over everything the app has on screen, the shell's own panels included:
// while it is up no touch reaches what it covers, nor anything else.
TEST(RenderHome, TheResumeNoticeHoldsEveryTouchOverTheScreenAndTheShellsPanels) {
  HomeApp app({});
  ASSERT_TRUE(app.StartedAdverts());
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  ASSERT_NE(facade, nullptr);
  facade->SetSeassionNumber(2);
  facade->RewardedInterTimer = 0;
  // The no-internet panel up as well, its OK button under the notice's card.
  app.At("GameConfigurations/InternetPanel").SetActive(true);
  const engine::Rect ok = app.At("GameConfigurations/InternetPanel/OkButton")
                              .GetComponent<engine::RectTransform>()->ScreenRect();
  ASSERT_EQ(desktop::HitTest(app.world, {ok.x + ok.width / 2, ok.y + ok.height / 2}),
            &app.At("GameConfigurations/InternetPanel/OkButton"));
  app.world.Pause(true);
  app.world.Pause(false);
  ASSERT_TRUE(app.Shown("KelvrinMediation/ApplicationPauseAD/BeforeRIPanel"));
  EXPECT_TRUE(desktop::DialogueShown(app.world));
  for (float y = 10; y < 1920; y += 40)
    for (float x = 10; x < 1080; x += 40) {
      const GameObject* hit = desktop::HitTest(app.world, {x, y});
      ASSERT_EQ(hit, nullptr) << "a touch at " << x << ", " << y << " reaches " << hit->Path();
    }
}

}  // namespace

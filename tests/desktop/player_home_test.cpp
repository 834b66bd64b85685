// Where a touch lands on the home scene as the player routes it: the
// controls nested in the main menu's card, the rows of a scrolled list and
// the skin dialogue over the gameplay controls.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/home_scene.h"
#include "game/screens/shell.h"
#include "game/screens/weapon_selection_screen.h"
#include "game/shell/main_menu_handler.h"
#include "platform/desktop/player/pointer_input.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace desktop {
namespace {

using engine::Vec2;

class PlayerHome : public ::testing::Test {
 protected:
  PlayerHome() : platform_(world_) {
    world_.RegisterScene("Shell", scenes::BuildShell);
    world_.RegisterScene(std::string(scenes::kHomeScene), [](engine::World& w) { scenes::BuildHome(w); });
    world_.Launch("Shell");
    world_.LoadScene(scenes::kHomeScene);
    engine::test::RunFrames(world_, 3);
  }
  std::string PathAt(Vec2 point) const {
    const engine::GameObject* hit = HitTest(world_, point);
    return hit ? hit->Path() : "";
  }
  void OpenList() {
    MainMenuHandler::I->Open2DWeaponSelection();
    engine::test::RunFrames(world_, 2);
  }

  engine::World world_;
  sim::SimPlatform platform_;
};

TEST_F(PlayerHome, TheCardsButtonsTakeTheirTouchesAndTheCardTheRest) {
  EXPECT_EQ(PathAt({310, 915}), "HomeScreen/SelectionArea/Weapons2D");
  EXPECT_EQ(PathAt({770, 915}), "HomeScreen/SelectionArea/Weapons3D");
  EXPECT_EQ(PathAt({540, 500}), "HomeScreen/SelectionArea");
  EXPECT_EQ(PathAt({420, 1108}), "HomeScreen/Links/RateUsButton");
}

TEST_F(PlayerHome, AListTakesTouchesOnlyForTheRowsInItsView) {
  OpenList();
  const float row1 = scenes::kListView.y + 10 + scenes::kRowStep + scenes::kRowHeight / 2;
  EXPECT_EQ(PathAt({540, row1}), "HomeScreen/WeaponSelection2D/List/Content/Weapon1");
  // Row 5 lies past the view's bottom until the list scrolls to it.
  const float row5 = scenes::kListView.y + 10 + 5 * scenes::kRowStep + scenes::kRowHeight / 2;
  EXPECT_NE(PathAt({540, row5}), "HomeScreen/WeaponSelection2D/List/Content/Weapon5");
  world_.Find("HomeScreen/WeaponSelection2D/List")->GetComponent<engine::ScrollView>()->ScrollBy(4 * scenes::kRowStep);
  EXPECT_EQ(PathAt({540, row5 - 4 * scenes::kRowStep}), "HomeScreen/WeaponSelection2D/List/Content/Weapon5");
  EXPECT_NE(PathAt({540, row1 - 2 * scenes::kRowStep}), "HomeScreen/WeaponSelection2D/List/Content/Weapon0")
      << "scrolled up past the view's top";
}

TEST_F(PlayerHome, TheSkinDialogueKeepsTouchesOffTheControlsUnderIt) {
  world_.Prefs().SetInt("FlashPermission", 1);  // no torch question over it all
  OpenList();
  engine::GameObject* row = world_.Find("HomeScreen/WeaponSelection2D/List/Content/Weapon0");
  world_.Post([row] { engine::Input::Click(*row); });
  engine::test::RunFrames(world_, 2);
  ASSERT_TRUE(world_.Find("Gameplay/SkinDialogue2D")->ActiveInTree());
  // The first firing mode's toggle, under the dialogue's title.
  EXPECT_EQ(PathAt({130, 1450}), "Gameplay/SkinDialogue2D");
  EXPECT_EQ(PathAt({100, 110}), "Gameplay/Controls/HomeButton") << "the switch row stays in reach";
}

}  // namespace
}  // namespace desktop

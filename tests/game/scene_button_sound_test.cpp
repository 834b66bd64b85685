#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/button_sound_script.h"
#include "support/app_screens.h"

namespace {

using screen_test::Gameplay;
using screen_test::Phone;
using ::testing::Each;
using ::testing::IsEmpty;

constexpr double kFrame = 1.0 / 100;  // 10 ms frames, so 50 ms is five of them
constexpr const char* kSwitch = "Gameplay/Controls/ScenePanel/Vibration";

// A button of the gameplay screen, the scene panel's vibration switch, past
// its first activation, which takes the app's shared click sound.
struct ButtonRig {
  ButtonRig() {
    g.Launch();
    button = &g.Get<engine::Button>(kSwitch);
    sound = &g.Get<ButtonSoundScript>(kSwitch);
    click = &g.Get<engine::AudioSource>(screen_test::kButtonSound);
    g.trace.Clear();
  }
  std::vector<std::string> SoundPaths() const {
    std::vector<std::string> out;
    for (const auto& e : g.trace.OfType("sound")) out.push_back(e["path"].get<std::string>());
    return out;
  }

  Gameplay g;
  engine::Button* button = nullptr;
  ButtonSoundScript* sound = nullptr;
  engine::AudioSource* click = nullptr;
};

TEST(ButtonSoundScriptTest, BorrowsTheSharedClickSound) {
  ButtonRig rig;
  EXPECT_EQ(rig.sound->audioSource.Get(), rig.click);
}

TEST(ButtonSoundScriptTest, TwoQuickClicksRestartTheOneSharedSource) {
  ButtonRig rig;
  ASSERT_TRUE(rig.click->clip);
  const double length = rig.click->clip->length;
  ASSERT_GT(length, 0.06) << "the two clicks must fall within one click";
  ASSERT_EQ(engine::Input::Click(rig.button->Object()), engine::Input::Result::kHandled);
  rig.g.Frames(5, 1 / kFrame);
  ASSERT_EQ(engine::Input::Click(rig.button->Object()), engine::Input::Result::kHandled);

  EXPECT_EQ(rig.SoundPaths().size(), 2u);
  EXPECT_THAT(rig.SoundPaths(), Each(rig.click->Object().Path()));

  // The click began again at the second press: it is still going a frame
  // past its length after the first press, and over after the second.
  const int past_first = static_cast<int>(std::lround((length - 5 * kFrame) / kFrame)) + 1;
  rig.g.Frames(past_first, 1 / kFrame);
  EXPECT_TRUE(rig.click->IsPlaying());
  const int past_second = static_cast<int>(std::lround((length - past_first * kFrame) / kFrame)) + 1;
  rig.g.Frames(past_second, 1 / kFrame);
  EXPECT_FALSE(rig.click->IsPlaying());
}

TEST(ButtonSoundScriptTest, HidingAndShowingNeverAttachesTwice) {
  ButtonRig rig;
  engine::GameObject& object = rig.button->Object();
  for (int i = 0; i < 3; ++i) {
    object.SetActive(false);
    // Only the switch's own operation listens while it is hidden.
    EXPECT_EQ(rig.button->onClick.Count(), 1u) << "hidden " << i;
    object.SetActive(true);
    EXPECT_EQ(rig.button->onClick.Count(), 2u) << "shown " << i;
  }

  engine::Input::Click(object);
  EXPECT_EQ(rig.SoundPaths().size(), 1u);
}

// No screen puts the sound on an object without a button; one that did must
// not fail.
TEST(ButtonSoundScriptTest, AnObjectWithoutAButtonIsLeftAlone) {
  Phone phone;
  scenes::BuildGameConfigurations(phone.world);
  engine::GameObject& object = phone.world.CreateObject("Label");
  auto& sound = object.AddComponent<ButtonSoundScript>();
  phone.world.Frame(kFrame);
  object.SetActive(false);
  object.SetActive(true);

  sound.PlaySound();  // still the shared source when called directly
  EXPECT_EQ(phone.trace.OfType("sound").size(), 1u);
  EXPECT_THAT(phone.trace.Errors(), IsEmpty());
}

}  // namespace

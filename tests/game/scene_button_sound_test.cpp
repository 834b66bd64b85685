#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/button_sound_script.h"
#include "support/scene_fixture.h"

namespace {

using scene_test::ConfigRig;
using scene_test::Phone;
using ::testing::Each;
using ::testing::IsEmpty;

constexpr double kFrame = 1.0 / 100;  // 10 ms frames, so 50 ms is five of them

struct ButtonRig {
  ButtonRig() {
    config = scene_test::MakeConfig(phone.world);
    engine::GameObject& object = phone.world.CreateObject("FireButton");
    button = &object.AddComponent<engine::Button>();
    sound = &object.AddComponent<ButtonSoundScript>();
    phone.world.Frame(kFrame);  // first activation takes the shared source
    phone.trace.Clear();
  }
  std::vector<std::string> SoundPaths() const {
    std::vector<std::string> out;
    for (const auto& e : phone.trace.OfType("sound")) out.push_back(e["path"].get<std::string>());
    return out;
  }

  Phone phone;
  ConfigRig config;
  engine::Button* button = nullptr;
  ButtonSoundScript* sound = nullptr;
};

TEST(ButtonSoundScriptTest, BorrowsTheSharedClickSound) {
  ButtonRig rig;
  EXPECT_EQ(rig.sound->audioSource.Get(), rig.config.click);
}

TEST(ButtonSoundScriptTest, TwoQuickClicksRestartTheOneSharedSource) {
  ButtonRig rig;
  ASSERT_EQ(engine::Input::Click(rig.button->Object()), engine::Input::Result::kHandled);
  engine::test::RunFrames(rig.phone.world, 5, 1 / kFrame);
  ASSERT_EQ(engine::Input::Click(rig.button->Object()), engine::Input::Result::kHandled);

  EXPECT_EQ(rig.SoundPaths().size(), 2u);
  EXPECT_THAT(rig.SoundPaths(), Each(rig.config.click->Object().Path()));

  // The 0.2 s click began again at the second press: it is still going 0.2 s
  // after the first press and over 0.2 s after the second.
  engine::test::RunFrames(rig.phone.world, 16, 1 / kFrame);
  EXPECT_TRUE(rig.config.click->IsPlaying());
  engine::test::RunFrames(rig.phone.world, 5, 1 / kFrame);
  EXPECT_FALSE(rig.config.click->IsPlaying());
}

TEST(ButtonSoundScriptTest, HidingAndShowingNeverAttachesTwice) {
  ButtonRig rig;
  engine::GameObject& object = rig.button->Object();
  for (int i = 0; i < 3; ++i) {
    object.SetActive(false);
    EXPECT_EQ(rig.button->onClick.Count(), 0u) << "hidden " << i;
    object.SetActive(true);
    EXPECT_EQ(rig.button->onClick.Count(), 1u) << "shown " << i;
  }

  engine::Input::Click(object);
  EXPECT_EQ(rig.SoundPaths().size(), 1u);
}

TEST(ButtonSoundScriptTest, AnObjectWithoutAButtonIsLeftAlone) {
  Phone phone;
  scene_test::MakeConfig(phone.world);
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

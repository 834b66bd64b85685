#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/shell/auto_disabler_or_destroyer.h"
#include "game/shell/on_destroy_or_disable_script.h"
#include "game/shell/remove_ads_script.h"
#include "mediation/ads_phone.h"
#include "mediation/common/stored_keys.h"
#include "support/app_screens.h"

namespace {

using mediation_test::NetworkPhone;
using screen_test::Phone;

constexpr int kFps = 60;

// Where the object stands after the frames run: still shown, hidden, or
// gone (destroyed at the end of its frame).
enum class Fate { kShown, kHidden, kGone };

Fate FateOf(const Phone& phone, const char* name) {
  const engine::GameObject* object = phone.world.Find(name);
  if (!object) return Fate::kGone;
  return object->ActiveSelf() ? Fate::kShown : Fate::kHidden;
}

std::string Name(Fate fate) { return fate == Fate::kShown ? "shown" : fate == Fate::kHidden ? "hidden" : "gone"; }

// A hint with the real-time timer, shown at once.
OnDestroyOrDisableScript& Hint(Phone& phone, bool disable, bool destroy, float seconds) {
  return screen_test::AddShown<OnDestroyOrDisableScript>(phone, "Hint", [&](OnDestroyOrDisableScript& timer) {
    timer.Disable = disable;
    timer.Destroy = destroy;
    timer.time = seconds;
  });
}

TEST(OnDestroyOrDisableScript, GoesTheWayItsSwitchesSayAfterItsTimeInRealTimeWhateverTheTimeScale) {
  struct Case {
    const char* what;
    bool disable, destroy;
    float time_scale;
    Fate before, after;
  };
  const Case cases[] = {
      {"hide, game running", true, false, 1, Fate::kShown, Fate::kHidden},
      {"hide, game stopped (time scale 0)", true, false, 0, Fate::kShown, Fate::kHidden},
      {"destroy, game stopped", false, true, 0, Fate::kShown, Fate::kGone},
      {"destroy, game at half speed", false, true, 0.5f, Fate::kShown, Fate::kGone},
      {"both: gone for good, not left hidden", true, true, 1, Fate::kShown, Fate::kGone},
      {"neither: stays", false, false, 1, Fate::kShown, Fate::kShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phone phone;
    phone.world.SetTimeScale(c.time_scale);
    Hint(phone, c.disable, c.destroy, 2);
    phone.Frames(2 * kFps - 6);  // 1.9 s of real time
    EXPECT_EQ(Name(FateOf(phone, "Hint")), Name(c.before));
    phone.Frames(12);  // 2.1 s
    EXPECT_EQ(Name(FateOf(phone, "Hint")), Name(c.after));
  }
}

TEST(OnDestroyOrDisableScript, HiddenByAnotherAndShownAgainItHidesItsTimeAfterTheSecondShowing) {
  Phone phone;
  OnDestroyOrDisableScript& hint = Hint(phone, true, false, 2);
  phone.Frames(kFps);
  hint.Object().SetActive(false);
  phone.Frames(kFps / 2);
  hint.Object().SetActive(true);
  phone.Frames(2 * kFps - 6);  // 1.9 s after the second showing, 3.4 s after the first
  EXPECT_EQ(Name(FateOf(phone, "Hint")), "shown");
  phone.Frames(12);
  EXPECT_EQ(Name(FateOf(phone, "Hint")), "hidden");
}

TEST(OnDestroyOrDisableScript, AnObjectHiddenBeforeItsDestroyTimerEndsIsKeptForItsLaterShowings) {
  // Hiding drops every timer pending on the object; the destroy timer is
  // the first showing's only.
  Phone phone;
  OnDestroyOrDisableScript& hint = Hint(phone, false, true, 2);
  phone.Frames(kFps);
  hint.Object().SetActive(false);
  hint.Object().SetActive(true);
  phone.Frames(4 * kFps);
  EXPECT_EQ(Name(FateOf(phone, "Hint")), "shown");
}

// A notice with the game-time check, shown at once.
AutoDisablerOrDestroyer& Notice(Phone& phone, bool destroy, float delay = -1) {
  return screen_test::AddShown<AutoDisablerOrDestroyer>(phone, "Notice", [&](AutoDisablerOrDestroyer& check) {
    check.IsToDestroy = destroy;
    if (delay >= 0) check.DelayToCheck = delay;
  });
}

TEST(AutoDisablerOrDestroyer, HidesOrDestroysItsDelayOfGameTimeAfterEachShowing) {
  struct Case {
    const char* what;
    bool destroy;
    float time_scale;
    int frames_before, frames_after;  // real frames at 60 a second
    Fate after;
  };
  const Case cases[] = {
      {"hide after the default second", false, 1, kFps - 6, 12, Fate::kHidden},
      {"destroy after the default second", true, 1, kFps - 6, 12, Fate::kGone},
      // Game time: at half speed the second takes two of real time.
      {"half speed: two real seconds", false, 0.5f, 2 * kFps - 6, 12, Fate::kHidden},
      {"stopped: never", false, 0, 5 * kFps, 1, Fate::kShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phone phone;
    phone.world.SetTimeScale(c.time_scale);
    Notice(phone, c.destroy);
    phone.Frames(c.frames_before);
    EXPECT_EQ(Name(FateOf(phone, "Notice")), "shown");
    phone.Frames(c.frames_after);
    EXPECT_EQ(Name(FateOf(phone, "Notice")), Name(c.after));
  }
}

TEST(AutoDisablerOrDestroyer, AShowingDoesNotCancelTheCheckAnEarlierOneScheduled) {
  // Checks at 2 s (the first showing's) and 3 s (the second's, at 1 s).
  Phone phone;
  AutoDisablerOrDestroyer& notice = Notice(phone, false, 2);
  phone.Frames(kFps);
  notice.Object().SetActive(false);
  notice.Object().SetActive(true);
  phone.Frames(kFps + 6);  // 2.1 s: the first showing's check has hidden it
  EXPECT_EQ(Name(FateOf(phone, "Notice")), "hidden");
  notice.Object().SetActive(true);
  phone.Frames(kFps - 12);  // 2.9 s
  EXPECT_EQ(Name(FateOf(phone, "Notice")), "shown");
  phone.Frames(12);  // 3.1 s: the second showing's check, only a second after the third showing
  EXPECT_EQ(Name(FateOf(phone, "Notice")), "hidden");
}

TEST(RemoveAdsScript, ConfirmingStoresRemovedTakesTheBannerAwayAtOnceAndLeavesTheDialogueUp) {
  NetworkPhone phone;
  phone.Start(AdNetworks::Max);
  phone.LoadMax();
  phone.facade->ShowBanner(BannerType::SimpleBanner, BannerPosition::BottomCenter, true);
  ASSERT_TRUE(phone.platform.Max().ViewShown(device::MaxAdFormat::Banner, NetworkPhone::kMaxBanner));

  engine::GameObject& dialogue = phone.world.CreateObject("RemoveAdsDialogue");
  auto& remove = dialogue.AddComponent<RemoveAdsScript>();
  remove.RemoveAdsDialogue = &dialogue;
  remove.RemoveAdsPurchased();

  EXPECT_FALSE(phone.platform.Max().ViewShown(device::MaxAdFormat::Banner, NetworkPhone::kMaxBanner));
  EXPECT_EQ(phone.world.Prefs().GetInt(mediation_keys::kRemoveAds), 1);
  EXPECT_TRUE(dialogue.ActiveSelf());
  // From now on the ads manager's rules keep banners away.
  phone.facade->ShowBanner(BannerType::SimpleBanner, BannerPosition::BottomCenter, true);
  EXPECT_FALSE(phone.platform.Max().ViewShown(device::MaxAdFormat::Banner, NetworkPhone::kMaxBanner));

  remove.CloseButton();
  EXPECT_FALSE(dialogue.ActiveSelf());
  EXPECT_EQ(phone.world.Prefs().GetInt(mediation_keys::kRemoveAds), 1);
}

TEST(RemoveAdsScript, WithoutTheMediationRootConfirmingStillStoresRemoved) {
  Phone phone;
  engine::GameObject& dialogue = phone.world.CreateObject("RemoveAdsDialogue");
  auto& remove = dialogue.AddComponent<RemoveAdsScript>();
  remove.RemoveAdsDialogue = &dialogue;
  remove.RemoveAdsPurchased();
  EXPECT_EQ(phone.world.Prefs().GetInt(mediation_keys::kRemoveAds), 1);
  EXPECT_TRUE(dialogue.ActiveSelf());
}

}  // namespace

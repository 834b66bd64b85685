/*
 * Tests of the SDK manager's device services on a simulated Android phone. Each test builds its
 * own MediationPhone, calls the manager through it or through static functions, and then reads the
 * result from the phone's trace, its log lines or the state of the simulated platform. Failures
 * are set up on the simulated Java side before the step they should hit. Several tests end by
 * checking that no Java object is still held.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mediation/common/print.h"
#include "mediation/services/sdk_manager.h"
#include "mediation_phone.h"

namespace {

using mediation_test::MediationPhone;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Unity keeps the running activity in this class's static field currentActivity. The toast needs
// that field, so the table below can break this step by name.
constexpr const char* kPlayer = "com.unity3d.player.UnityPlayer";

TEST(DeviceServices, AToastIsShownShortFromTheUiThread) {
  MediationPhone phone;
  SDKManager::ShowToast("No Video Available");
  const auto toasts = phone.trace.OfType("toast");
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0]["text"], "No Video Available");
  EXPECT_EQ(toasts[0]["duration"], "short");
  EXPECT_EQ(phone.platform.Java().LiveObjects(), 0u) << "the toast's reference is let go";
}

// Each device service, its Java side broken in one way: the failure is one
// tagged line, the service's effect does not happen, and the caller goes on.
TEST(DeviceServices, EveryJavaFailureIsOneErrorLineAndNothingElse) {
  struct Case {
    const char* what;
    const char* java_class;
    const char* member;  // empty: the whole class is missing
    const char* error;   // what the call throws, or empty to make it missing
    std::function<void(SDKManager&)> call;
    const char* effect;  // the trace type that must not appear
    // The complete log line, tag and Java exception text included. It is compared whole, so a
    // changed tag fails the row.
    std::string line;
  };
  // A missing class surfaces as ClassNotFoundException and a missing field as NoSuchFieldError,
  // while a throwing member passes on the text given in the row. ShowToast is static, so its rows
  // ignore the manager they are handed.
  const Case cases[] = {
      {"toast class missing", "android.widget.Toast", "", "", [](SDKManager&) { SDKManager::ShowToast("hi"); },
       "toast", "Error In : Toast : java.lang.ClassNotFoundException: android.widget.Toast"},
      {"toast show throws", "android.widget.Toast", "show", "android.view.WindowManager$BadTokenException: gone",
       [](SDKManager&) { SDKManager::ShowToast("hi"); }, "toast",
       "Error In : Toast : android.view.WindowManager$BadTokenException: gone"},
      {"no activity field", kPlayer, "currentActivity", "", [](SDKManager&) { SDKManager::ShowToast("hi"); },
       "toast", "Error In : Toast : java.lang.NoSuchFieldError: currentActivity"},
      {"dialog builder missing", "android.app.AlertDialog$Builder", "", "",
       [](SDKManager& m) { m.ShowDialog([] {}); }, "dialog",
       "Error In : Show Internet Dialogue : java.lang.ClassNotFoundException: android.app.AlertDialog$Builder"},
      {"dialog button refused", "android.app.AlertDialog$Builder", "setPositiveButton",
       "java.lang.IllegalStateException: busy", [](SDKManager& m) { m.ShowDialog([] {}); }, "dialog",
       "Error In : Show Internet Dialogue : java.lang.IllegalStateException: busy"},
      {"intent class missing", "android.content.Intent", "", "", [](SDKManager& m) { m.OpenInternetSettings(); },
       "intent", "Error In : OpenInternetSettings : java.lang.ClassNotFoundException: android.content.Intent"},
      {"settings screen missing", "android.app.Activity", "startActivity",
       "android.content.ActivityNotFoundException: No Activity found",
       [](SDKManager& m) { m.OpenInternetSettings(); }, "intent",
       "Error In : OpenInternetSettings : android.content.ActivityNotFoundException: No Activity found"},
  };
  for (const Case& c : cases) {
    // A new phone for each row, so a class broken for one row is whole again in the next.
    MediationPhone phone;
    // Tests the first character, so an empty text picks MakeMissing; the pointer itself must not
    // be null. "no activity field" has an empty error and loses currentActivity, while "toast show
    // throws" has a text and makes show throw it.
    if (*c.error)
      phone.platform.Java().MakeThrow(c.java_class, c.member, c.error);
    else
      phone.platform.Java().MakeMissing(c.java_class, c.member);
    c.call(*phone.manager);
    // ElementsAre also fixes the count: a second line, or none, fails the row.
    EXPECT_THAT(phone.Logs(), ElementsAre(c.line)) << c.what;
    EXPECT_THAT(phone.trace.OfType(c.effect), IsEmpty()) << c.what;
    EXPECT_EQ(phone.platform.Java().LiveObjects(), 0u) << c.what << ": what was made is let go";
  }
}

TEST(DeviceServices, TheNoInternetDialogPausesTheActivityAndOkRunsTheCallbackBeforeResuming) {
  MediationPhone phone;
  // The callback writes to the world's log so that its place among the activity and dialog events
  // can be read from one story below.
  phone.manager->ShowDialog([&] { phone.world.Log("ok callback"); });
  const auto shown = phone.trace.OfType("dialog");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["title"], "No Internet Connection");
  EXPECT_EQ(shown[0]["message"], "No Internet Connection, Please Connect To Internet To Proceed");
  EXPECT_EQ(shown[0]["buttons"], nlohmann::ordered_json::array({"OK"}));
  // Android does not close such a dialog on the Back key, which leaves OK, the only button, as the
  // way to the callback and the resume.
  EXPECT_EQ(shown[0]["cancelable"], false);
  EXPECT_THAT(phone.platform.Java().OpenDialogs(), ElementsAre("No Internet Connection"));

  // A press returns an error text, or an empty one when it worked. The wrong button leaves the
  // dialog up, so the OK press that follows still finds it.
  EXPECT_THAT(phone.platform.Java().PressDialogButton("Cancel"), HasSubstr("has no button \"Cancel\""));
  EXPECT_EQ(phone.platform.Java().PressDialogButton("OK"), "");
  // The refused Cancel press leaves no entry: there is a single dialog:press, and the callback's
  // line falls between it and onResume.
  EXPECT_THAT(phone.Story({"activity", "dialog", "log"}),
              ElementsAre("activity:onPause", "dialog:show", "dialog:press", "log:ok callback", "activity:onResume"));
  EXPECT_THAT(phone.platform.Java().OpenDialogs(), IsEmpty());
  EXPECT_EQ(phone.platform.Java().PressDialogButton("OK"), "no dialog is up");
  EXPECT_EQ(phone.platform.Java().LiveObjects(), 0u);
}

TEST(DeviceServices, AFailingResumeAfterOkIsLoggedNotThrownAtAndroid) {
  MediationPhone phone;
  int called = 0;
  phone.manager->ShowDialog([&] { ++called; });
  // Set only after ShowDialog, so the dialog opens normally and the failure meets the resume that
  // follows OK.
  phone.platform.Java().MakeThrow("android.app.Activity", "onResume", "java.lang.IllegalStateException: finishing");
  EXPECT_EQ(phone.platform.Java().PressDialogButton("OK"), "");
  // The callback comes before the resume, so the failing onResume cannot cost the caller its
  // answer.
  EXPECT_EQ(called, 1);
  EXPECT_THAT(phone.Logs(),
              ElementsAre("Error In : Show Internet Dialogue : java.lang.IllegalStateException: finishing"));
}

TEST(DeviceServices, TheWifiSettingsOpenThroughAnIntent) {
  MediationPhone phone;
  phone.manager->OpenInternetSettings();
  const auto intents = phone.trace.OfType("intent");
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0]["action"], "android.settings.WIFI_SETTINGS");
  EXPECT_EQ(phone.platform.Java().LiveObjects(), 0u);
}

TEST(DeviceServices, TheAdvertisingIdentifierOrEmptyTextWithoutPlayServices) {
  {
    // The braces end each phone's life before the next begins, and leave none alive for the last
    // call of the test.
    MediationPhone phone;
    phone.platform.Java().SetAdvertisingId("0e3c-test");
    EXPECT_EQ(SDKManager::GetAndroidAdvertiserId(), "0e3c-test");
    EXPECT_EQ(phone.platform.Java().LiveObjects(), 0u);
  }
  {
    MediationPhone phone;
    phone.platform.Java().MakeMissing("com.google.android.gms.ads.identifier.AdvertisingIdClient");
    // The caller sees just an empty text; the log line is what tells the failure.
    EXPECT_EQ(SDKManager::GetAndroidAdvertiserId(), "");
    EXPECT_THAT(phone.Logs(), ElementsAre("Error In : GetAndroidAdvertiserId : java.lang.ClassNotFoundException: "
                                          "com.google.android.gms.ads.identifier.AdvertisingIdClient"));
  }
  // No SDK manager, no phone to ask.
  EXPECT_EQ(SDKManager::GetAndroidAdvertiserId(), "");
}

TEST(DeviceServices, VerbositySwitchesEveryServiceAndTheEnginesLog) {
  MediationPhone phone;
  // The result of Find is used unchecked, so the phone must already have an object of this name.
  // The component is handed to the manager before SetVerbose, which sets its log level.
  auto& adjust = phone.world.Find("KelvrinMediation")->AddComponent<device::AdjustSettings>();
  phone.manager->adjust = adjust;
  // Both values are tried, so a service that SetVerbose left untouched would fail one of the two
  // passes, whatever its starting state.
  for (bool value : {false, true}) {
    phone.manager->SetVerbose(value);
    EXPECT_EQ(phone.world.LogEnabled(), value);
    EXPECT_EQ(phone.platform.Max().VerboseLogging(), value);
    EXPECT_EQ(phone.platform.GameAnalytics().InfoLogBuild(), value);
    EXPECT_EQ(phone.platform.GameAnalytics().InfoLogEditor(), value);
    EXPECT_EQ(phone.platform.GameAnalytics().VerboseLogBuild(), value);
    // Off is not the same level everywhere: Adjust is suppressed entirely, while Firebase below
    // still reports errors.
    EXPECT_EQ(adjust.logLevel, value ? device::AdjustLogLevel::Verbose : device::AdjustLogLevel::Suppress);
    EXPECT_EQ(phone.platform.Firebase().LogLevel(),
              value ? device::FirebaseLogLevel::Verbose : device::FirebaseLogLevel::Error);
  }
  // With the engine's log off, even an open tagged log writes nothing.
  phone.trace.Clear();
  phone.manager->SetVerbose(false);
  Print::Message({"SDK Initialization", "quiet"});
  phone.world.Log("game line");
  EXPECT_THAT(phone.trace.OfType("log"), IsEmpty());
  phone.manager->SetVerbose(true);
  Print::Message({"SDK Initialization", "loud"});
  // Just the second message appears, so the one written while the log was off is dropped, not kept
  // for later.
  EXPECT_THAT(phone.Logs(), ElementsAre("SDK Initialization : loud"));
}

TEST(DeviceServices, AppMetricaIsFlushedAtEveryPauseResumeAndQuit) {
  MediationPhone phone;
  // One frame first, so the pause reaches a world that is already running.
  engine::test::RunFrames(phone.world, 1);
  phone.world.Pause(true);
  phone.world.Pause(false);
  EXPECT_EQ(phone.platform.AppMetrica().Flushes(), 2) << "sent to the background and brought back";
  phone.world.Quit();
  // One flush for the pause, one for the resume and one for the quit make three.
  EXPECT_EQ(phone.platform.AppMetrica().Flushes(), 3);
  EXPECT_EQ(phone.trace.OfType("flush").size(), 3u);
}

TEST(DeviceServices, TheFirstSdkManagerStaysTheInstance) {
  MediationPhone phone;
  // Added to a different object while the phone's own manager is alive; the newcomer must not take
  // over Instance.
  auto& second = phone.world.CreateObject("Another").AddComponent<SDKManager>();
  EXPECT_EQ(SDKManager::Instance.Get(), phone.manager);
  EXPECT_NE(SDKManager::Instance.Get(), &second);
}

}  // namespace

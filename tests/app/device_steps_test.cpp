// The steps and conditions that play the phone's side: permission answers,
// Java faults, sliders, starting on the gameplay screen, and the widget and
// torch conditions. They run against a small app of the test's own, so they
// do not wait on the game's scenes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "app_test_support.h"
#include "platform/device/haptics.h"
#include "platform/device/java_bridge.h"
#include "platform/device/permissions.h"
#include "platform/engine/widgets.h"
#include "platform/sim/sim_java_bridge.h"

namespace armory::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using engine::GameObject;
using engine::World;
using Json = nlohmann::ordered_json;

// The scenarios and expected messages below spell these names out as literals, so a rename here
// has to be repeated there.
constexpr const char* kSplash = "Splash";
constexpr const char* kGameplay = "Gameplay";
constexpr const char* kStuck = "Stuck";
// 1.5 has an exact binary form, so the float compares cleanly with the double clock of the trace.
constexpr float kSplashSeconds = 1.5f;

// Opens the gameplay scene a while after it starts, as a splash screen does.
class SplashScreen : public engine::Component {
 public:
  void Start() override {
    // The delayed call only asks for the scene. The switch happens at the end of that frame, so
    // this component finishes its callback before its scene goes.
    Invoke("next", kSplashSeconds, [this] { GetWorld().LoadScene(kGameplay); });
  }
};

// Never leaves its scene; says so every second, so a test can see how long
// it was given.
class Spinner : public engine::Component {
 public:
  // The first tick is immediate, which ties the number in the log to the seconds elapsed:
  // "Spinning 0" comes at the start and "Spinning 29" about 29 seconds later.
  void Start() override { Tick(); }

 private:
  void Tick() {
    // Post-increment, so the count starts at 0.
    GetWorld().Log("Spinning " + std::to_string(seconds_++));
    // Each tick arms the next one and nothing cancels the chain. The scene therefore keeps
    // producing events for as long as frames are run.
    Invoke("tick", 1, [this] { Tick(); });
  }
  int seconds_ = 0;
};

// Asks for the camera and shows the answer, saying which thread it came on;
// the answer reaches the text through the main thread, as the game's does.
class CameraAsker : public engine::Component {
 public:
  // Awake runs on the main thread, so the id kept here is what Answer compares against later.
  void Awake() override { main_thread_ = std::this_thread::get_id(); }
  void Ask() {
    // Fetched before the request goes out, because the callback may run on another thread and must
    // find the inbox already set.
    inbox_ = GetWorld().AnyThreadInbox();
    device::PermissionCallbacks callbacks;
    // Both callbacks drop the permission name they are given, since just one permission is asked
    // for. They hold a bare pointer to this component, which must still exist when the answer
    // comes.
    callbacks.granted = [this](const std::string&) { Answer("granted"); };
    callbacks.denied = [this](const std::string&) { Answer("denied"); };
    GetWorld().GetServices().Get<device::PermissionService>()->RequestUserPermission(device::kCameraPermission,
                                                                                    callbacks);
  }
  // Set by BuildGameplay, and looked up again when the answer is shown.
  engine::Ref<engine::Text> answer;

 private:
  // Runs on whichever thread delivers the answer. It may read the thread id and build a string
  // there, but the widget is left to the posted function, which the main thread runs.
  void Answer(const std::string& what) {
    // The thread has to be tested here, not in the posted function, where the answer would be "on
    // main" every time. A grant from a worker gives "granted on a worker".
    const std::string text = what + (std::this_thread::get_id() == main_thread_ ? " on main" : " on a worker");
    // The text is captured by value: what refers to a temporary that is gone by the time the inbox
    // is emptied.
    inbox_->Post([this, text] {
      // The object may have gone between the post and this call, so the reference is resolved now
      // and an empty one is skipped.
      if (auto* t = answer.Get()) t->SetText(text);
    });
  }
  std::thread::id main_thread_;
  std::shared_ptr<engine::Inbox> inbox_;
};

// Switches the torch through the plug-in; a failure is logged and the
// switch stays as it was.
class TorchSwitch : public engine::Component {
 public:
  // Both bridge calls sit in one try block, so a fault in either is logged the same way and leaves
  // on_ as it was.
  void Toggle() {
    device::JavaBridge& java = *GetWorld().GetServices().Get<device::JavaBridge>();
    try {
      // Read before the torch class is touched. A fault on the player class therefore stops the
      // press here, and a fault set on the torch class is not reached.
      const auto activity =
          std::get<device::JavaObject>(java.GetStatic(device::kPlayerClass, device::kCurrentActivityField));
      java.CallStatic(sim::SimJavaBridge::kTorchClass, on_ ? "off" : "on", {activity});
      // Reached only when the call did not throw. After a failed "on" the next press tries "on"
      // again, which the fault test depends on.
      on_ = !on_;
    } catch (const device::JavaException& e) {
      // The scenario matches this line with expect log, so the prefix and the exception text are
      // both part of the test.
      GetWorld().Log(std::string("Torch failed: ") + e.what());
    }
  }

 private:
  bool on_ = false;
};

// Puts a clickable object under parent, reachable as parent/name in a scenario. The callers' click
// functions hold references to components or the world, so those must live as long as the button
// can be tapped.
GameObject& Button(World& world, const char* name, GameObject& parent, std::function<void()> click) {
  GameObject& object = world.CreateObject(name, &parent);
  object.AddComponent<engine::Button>().onClick.AddListener(std::move(click));
  return object;
}

// Builds the widgets the scenarios address by path, such as Canvas/Answer. The "nearest"
// suggestions in the expected messages come from these names too, so adding an object can change
// them.
void BuildGameplay(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  GameObject& answer = world.CreateObject("Answer", &canvas);
  // "none" stands for no answer yet; the permission test waits for the text to differ from it.
  auto& answer_text = answer.AddComponent<engine::Text>("none");
  auto& asker = canvas.AddComponent<CameraAsker>();
  // Without this link the posted answer finds no text to write and the screen would stay at
  // "none".
  asker.answer = engine::Ref<engine::Text>(&answer_text);
  Button(world, "Ask", canvas, [&asker] { asker.Ask(); });
  auto& torch = canvas.AddComponent<TorchSwitch>();
  Button(world, "Torch", canvas, [&torch] { torch.Toggle(); });
  // Heavy is what the trace is later expected to show as the kind "heavy".
  Button(world, "Buzz", canvas, [&world] {
    world.GetServices().Get<device::Haptics>()->Impact(device::HapticImpact::Heavy);
  });

  // The slider drives a bar's fill and a panel's opacity.
  GameObject& panel = world.CreateObject("Panel", &canvas);
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  GameObject& bar = world.CreateObject("Bar", &canvas);
  auto& image = bar.AddComponent<engine::Image>("bar");
  image.filled = true;
  // Starts empty, so a fill of 0.25 later can only have come from the slider.
  image.SetFillAmount(0);
  GameObject& volume = world.CreateObject("Volume", &canvas);
  // One value drives two widgets, which lets a single slide step serve both the fill and the
  // opacity conditions. The listener gets the value after it is kept in range: a slide to 3
  // arrives as 1.
  volume.AddComponent<engine::Slider>().onValueChanged.AddListener([&image, &group](float v) {
    image.SetFillAmount(v);
    group.SetAlpha(v);
  });
  GameObject& locked = world.CreateObject("Locked", &canvas);
  // Gives the slide step a control that exists but refuses input, as distinct from Canvas/Answer,
  // which has no slider at all.
  locked.AddComponent<engine::Slider>().interactable = false;
}

// Both apps register the same three scenes and differ in which one they open first.
void RegisterTestScenes(World& world) {
  world.RegisterScene(kSplash, [](World& w) { w.CreateObject("Logo").AddComponent<SplashScreen>(); });
  world.RegisterScene(kGameplay, BuildGameplay);
  world.RegisterScene(kStuck, [](World& w) { w.CreateObject("Spinner").AddComponent<Spinner>(); });
}

const headless::AppDefinition kTestApp{RegisterTestScenes, kSplash, kGameplay, {}};
// Gameplay is registered but nothing ever loads it, so start gameplay passes the parse and has to
// fail by timing out.
const headless::AppDefinition kStuckApp{RegisterTestScenes, kStuck, kGameplay, {}};

RunResult Play(std::string_view text, const headless::AppDefinition& app = kTestApp) {
  headless::RunOptions options;
  options.app = &app;
  return RunText(text, options);
}

// Flattens events into one string per event so a whole sequence can be compared at once. Strings
// lose their quotes, other values are printed as JSON, and an absent field becomes "-". A
// permission event with no answer yet reads "android.permission.CAMERA -".
std::vector<std::string> Fields(const RunResult& run, std::string_view type, const std::vector<const char*>& fields) {
  std::vector<std::string> out;
  for (const Json& e : run.Events(type)) {
    std::string line;
    for (const char* f : fields) {
      if (!line.empty()) line += ' ';
      // The contains test must come first: reading a missing key through a const JSON object is
      // undefined.
      line += e.contains(f) ? (e[f].is_string() ? e[f].get<std::string>() : e[f].dump()) : "-";
    }
    out.push_back(line);
  }
  return out;
}

// ---------------------------------------------------------------- start gameplay

TEST(AppStartGameplay, RunsFramesUntilTheGameplaySceneIsUp) {
  // The wait has no line of its own here; start gameplay launches the app and runs the splash
  // screen's 1.5 seconds itself.
  const RunResult run = Play("start gameplay\nexpect scene == Gameplay\nexpect active Canvas/Ask");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Fields(run, "scene", {"name"}), ElementsAre("Splash", "Gameplay"));
  // It stopped as soon as the scene was there and had started: the load
  // happens at the end of a frame, the scene's Start calls in the next one.
  const Json last = run.Events().back();
  EXPECT_EQ(last["type"], "step");
  // Index 0 is the Splash event, so index 1 is the load under test.
  const Json gameplay = run.Events("scene")[1];
  EXPECT_GE(gameplay["t"].get<double>(), kSplashSeconds);
  // The timer fires on the first frame at or after 1.5 s. Two frames of 1/60 s allow for frame
  // rounding, so the load must come before about 1.533 s.
  EXPECT_LT(gameplay["t"].get<double>(), kSplashSeconds + 2.0 / 60);
  EXPECT_EQ(last["frame"].get<int>(), gameplay["frame"].get<int>() + 1);
}

TEST(AppStartGameplay, OnAnAppThatNeverGetsThereFailsAfterThirtySeconds) {
  const RunResult run = Play("device seed=2\nstart gameplay\nrun 1", kStuckApp);
  EXPECT_EQ(run.code, headless::kExitFailed);
  EXPECT_EQ(run.err, "t.scn:2: timed out after 30 s waiting for the gameplay scene Gameplay (the scene is Stuck)\n");
  const Json last = run.Events().back();
  // The count starts at 0, so 29 as the last event means the wait lasted about 30 seconds: a
  // shorter one would end on a lower number, and a "Spinning 30" would mean it ran on.
  EXPECT_EQ(last["text"], "Spinning 29");
  // The small allowance is for rounding in the summed frame times.
  EXPECT_LE(last["t"].get<double>(), 30 + 1e-6);
  EXPECT_EQ(run.Events("step").back()["line"], 2);
}

// ---------------------------------------------------------------- permission

TEST(AppPermission, AnswerArrivesOnAWorkerAndReachesTheGameNextFrame) {
  // The middle checks separate two delays: one second without an answer, then an answer that has
  // been posted but not yet run. A frame lasts about 0.0167 s, so the 0.02 s timeout leaves room
  // for the next frame and little more.
  const RunResult run = Play(
      "start gameplay\n"
      "tap Canvas/Ask\n"
      "run 1\n"
      "expect text Canvas/Answer == \"none\"\n"  // the dialog waits for the person
      "permission grant\n"
      "expect text Canvas/Answer == \"none\"\n"  // handed to the main thread, not run yet
      "until text Canvas/Answer != \"none\" timeout=0.02\n"
      "expect text Canvas/Answer == \"granted on a worker\"\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // A request leaves two events, one when it is asked and one when it is answered.
  EXPECT_THAT(Fields(run, "permission", {"asked", "answer"}),
              ElementsAre("android.permission.CAMERA -", "android.permission.CAMERA grant"));
}

// After auto off, the second tap leaves the old text in place, so the text alone cannot tell a
// second refusal from none. The closing permission refuse does: it needs a request still open, and
// the list shows "-" before it.
TEST(AppPermission, AutomaticAnswersNeedNoStepAndCanBeTurnedOff) {
  const RunResult run = Play(
      "permission auto refuse\n"
      "start gameplay\n"
      "tap Canvas/Ask\n"
      "run 0.1\n"
      "expect text Canvas/Answer == \"denied on a worker\"\n"
      "permission auto off\n"
      "tap Canvas/Ask\n"
      "run 0.1\n"
      "expect text Canvas/Answer == \"denied on a worker\"\n"
      "permission refuse\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Fields(run, "permission", {"answer"}), ElementsAre("-", "refuse", "-", "refuse"));
}

// Whether a request is open is known only while running, so this ends as a failed run and not as
// bad input, and the last line is never played.
TEST(AppPermission, AnswerWithNothingAskedEndsTheRunWithItsLine) {
  const RunResult run = Play("start gameplay\nrun 0.5\npermission grant\nrun 1");
  EXPECT_EQ(run.code, headless::kExitFailed);
  EXPECT_EQ(run.err,
            "t.scn:3: permission grant with no permission request open; expected the app to ask first (its request "
            "is a permission event without an answer), or permission auto grant before it asks\n");
  EXPECT_EQ(run.Events("step").back()["line"], 3);
}

TEST(AppPermission, EachRequestTakesOneAnswer) {
  const RunResult run = Play("start gameplay\ntap Canvas/Ask\npermission grant\npermission refuse");
  EXPECT_EQ(run.code, headless::kExitFailed);
  EXPECT_THAT(run.err, ::testing::StartsWith("t.scn:4: permission refuse with no permission request open"));
}

// ---------------------------------------------------------------- java and the torch

TEST(AppJava, FaultsReachTheAppUntilRestored) {
  // Presses one to three fail at different places: a missing class, a method that throws, and a
  // missing field read before the torch is called. Restoring a whole class also clears a fault set
  // on one member, as with currentActivity, while the fault on "on" stays until it is restored by
  // name. Press four then switches on and press five off.
  const RunResult run = Play(
      "java missing com.myflashlight.flashlightlib.Flashlight\n"
      "start gameplay\n"
      "tap Canvas/Torch\n"
      "expect torch off\n"
      "java restore com.myflashlight.flashlightlib.Flashlight\n"
      "java throw com.myflashlight.flashlightlib.Flashlight on \"java.lang.RuntimeException: torch busy\"\n"
      "tap Canvas/Torch\n"
      "expect log \"Torch failed: java.lang.RuntimeException: torch busy\"\n"
      "java missing com.unity3d.player.UnityPlayer currentActivity\n"
      "tap Canvas/Torch\n"
      "java restore com.unity3d.player.UnityPlayer\n"
      "java restore com.myflashlight.flashlightlib.Flashlight on\n"
      "tap Canvas/Torch\n"
      "expect torch on\n"
      "tap Canvas/Torch\n"
      "expect torch off\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // The method column names the member being reached, even when the whole class is missing or the
  // member is a field.
  EXPECT_THAT(Fields(run, "java_error", {"class", "method", "error"}),
              ElementsAre("com.myflashlight.flashlightlib.Flashlight on java.lang.ClassNotFoundException: "
                          "com.myflashlight.flashlightlib.Flashlight",
                          "com.myflashlight.flashlightlib.Flashlight on java.lang.RuntimeException: torch busy",
                          "com.unity3d.player.UnityPlayer currentActivity java.lang.NoSuchFieldError: currentActivity"));
  // Five presses but two events: the failed ones leave no torch event.
  EXPECT_THAT(Fields(run, "torch", {"value"}), ElementsAre("on", "off"));
}

TEST(AppTorch, FailureSaysHowTheTorchIs) {
  // The condition is echoed as written, followed by the state that was found.
  const RunResult run = Play("start gameplay\nexpect torch on");
  EXPECT_EQ(run.code, headless::kExitFailed);
  EXPECT_EQ(run.err, "t.scn:2: expectation failed: torch on (the torch is off)\n");
}

TEST(AppHaptics, APulseFromTheAppIsRecorded) {
  const RunResult run = Play("start gameplay\ntap Canvas/Buzz");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Fields(run, "haptic", {"kind"}), ElementsAre("heavy"));
}

// ---------------------------------------------------------------- slide

TEST(AppSlide, SetsTheSliderInTheNextFrameAndRecordsWhatItDid) {
  // The input event keeps the value asked for, 3.0, while the bar shows the 1 it was limited to. A
  // locked slider or an object without one is recorded in the result and does not end the run.
  const RunResult run = Play(
      "start gameplay\n"
      "slide Canvas/Volume 0.25\n"
      "expect fill Canvas/Bar == 0.25\n"
      "expect opacity Canvas/Panel == 0.25\n"
      "slide Canvas/Volume 3\n"  // kept within the slider's range
      "expect fill Canvas/Bar == 1\n"
      "slide Canvas/Locked 0.5\n"
      "slide Canvas/Answer 0.5\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Fields(run, "input", {"action", "path", "value", "result"}),
              ElementsAre("slide Canvas/Volume 0.25 handled", "slide Canvas/Volume 3.0 handled",
                          "slide Canvas/Locked 0.5 not interactable", "slide Canvas/Answer 0.5 no control"));
  // Index 0 is start gameplay and index 1 the first slide, whose step event carries the frame
  // before the value is delivered.
  const auto steps = run.Events("step");
  const auto inputs = run.Events("input");
  // One frame a slide, the value arriving at its start.
  EXPECT_EQ(inputs[0]["frame"].get<int>(), steps[1]["frame"].get<int>() + 1);
  // The expect steps between the two slides run no frames, so the slides land in neighbouring
  // frames.
  EXPECT_EQ(inputs[1]["frame"].get<int>(), inputs[0]["frame"].get<int>() + 1);
}

// Objects exist only once the scene is built, so this is found while running, yet it still exits
// as bad input. The widget conditions treat an unknown path as a failed expectation instead.
TEST(AppSlide, PathThatNamesNoObjectIsABadLine) {
  const RunResult run = Play("start gameplay\nslide Canvas/Volum 0.5");
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_THAT(run.err, ::testing::StartsWith("t.scn:2: no object at Canvas/Volum; expected an existing path "
                                             "(nearest: Canvas/Volume, "));
}

// ---------------------------------------------------------------- widget conditions

struct Found {
  // Written as it follows the word expect, and repeated word for word in the failure message.
  const char* condition;
  const char* found;  // empty: it holds
};
void PrintTo(const Found& f, std::ostream* os) { *os << f.condition; }

class AppWidgetCondition : public ::testing::TestWithParam<Found> {};

TEST_P(AppWidgetCondition, HoldsOrSaysWhatWasFound) {
  const std::string condition = GetParam().condition;
  const RunResult run = Play("start gameplay\nslide Canvas/Volume 0.1\nexpect " + condition);
  // Compared as a string_view because comparing the bare pointer with a literal would compare
  // addresses.
  if (std::string_view(GetParam().found).empty()) {
    EXPECT_EQ(run.code, headless::kExitOk) << run.err;
    return;
  }
  EXPECT_EQ(run.code, headless::kExitFailed);
  EXPECT_EQ(run.err, "t.scn:3: expectation failed: " + condition + " (" + GetParam().found + ")\n");
}

// The 0.1 rows guard the comparison: as a double the stored float is about 0.1000000015, so
// against a double 0.1 the "==" would fail and the ">" would hold. A missing component is a
// failure with its own wording, even where the comparison is with an empty text.
INSTANTIATE_TEST_SUITE_P(
    App, AppWidgetCondition,
    ::testing::Values(Found{"text Canvas/Answer == \"none\"", ""}, Found{"text Canvas/Answer == none", ""},
                      Found{"text Canvas/Answer != \"none\"", "the text is \"none\""},
                      Found{"text Canvas/Answer == \"None\"", "the text is \"none\""},
                      Found{"text Canvas/Bar == \"\"", "it has no Text"},
                      // a float meets the number as the float it would be
                      Found{"fill Canvas/Bar == 0.1", ""}, Found{"fill Canvas/Bar < 0.2", ""},
                      Found{"fill Canvas/Bar > 0.1", "the fill is 0.1"},
                      Found{"fill Canvas/Answer >= 0", "it has no Image"}, Found{"opacity Canvas/Panel <= 0.1", ""},
                      Found{"opacity Canvas/Panel != 0.1", "the opacity is 0.1"},
                      Found{"opacity Canvas/Bar == 1", "it has no CanvasGroup"},
                      Found{"fill Canvas/Baz == 1", "no object at Canvas/Baz; nearest: Canvas/Bar, "
                                                    "Canvas/Buzz, Canvas/Ask"},
                      Found{"torch off", ""}));

// An until waits for an object that is not there yet instead of failing.
TEST(AppWidgetCondition, UntilWaitsForTheObjectToAppear) {
  // Plain launch stops on the splash screen, where Canvas/Answer does not exist yet. It appears
  // after about 1.5 s, inside the 2 s timeout; an expect at the same point would fail at once.
  const RunResult run = Play("launch\nuntil text Canvas/Answer == \"none\" timeout=2\nexpect scene == Gameplay");
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
}

}  // namespace
}  // namespace armory::test

// The simulated phone services: the Java bridge and its faults, the
// permission dialog and its worker-thread answers, haptics, and their
// registration in a world.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using device::JavaObject;
using device::JavaValue;
using engine::test::TraceKeeper;
using Json = nlohmann::ordered_json;

constexpr std::string_view kTorch = SimJavaBridge::kTorchClass;

// What the call threw; empty when it did not throw.
std::string Thrown(const std::function<void()>& call) {
  // Only a JavaException becomes text. Any other exception passes through and fails the calling
  // test.
  try {
    call();
  } catch (const device::JavaException& e) {
    return e.what();
  }
  return {};
}

class SimServices : public ::testing::Test {
 protected:
  SimServices() { world_.SetTraceSink(&trace_); }
  // Members go in reverse order, so trace_ is destroyed before world_. Detaching the sink here,
  // before any member goes, keeps the world from holding a pointer to a dead recorder.
  ~SimServices() override { world_.SetTraceSink(nullptr); }

  // Reads the field anew on each call, so it meets whatever fault is set on that field and hands
  // out one more reference to the same object. std::get also requires the field to hold an object:
  // any other kind of value throws std::bad_variant_access.
  JavaObject Activity() {
    return std::get<JavaObject>(platform_.Java().GetStatic(device::kPlayerClass, device::kCurrentActivityField));
  }
  std::vector<std::string> Values(std::string_view type, const char* field) const {
    std::vector<std::string> out;
    // The event is const, so operator[] cannot add a missing key: each event of this type must
    // carry the field, and as a string.
    for (const Json& e : trace_.OfType(type)) out.push_back(e[field].get<std::string>());
    return out;
  }

  // The order matters: platform_ is built on world_, so it comes after it and is destroyed first,
  // while the world it registered with still exists.
  engine::World world_;
  TraceKeeper trace_;
  SimPlatform platform_{world_};
};

// ---------------------------------------------------------------- Java bridge

enum class Call { kTorchOn, kFindTorch, kGetActivity, kNewIntent, kStartActivity };

// One row of the fault table: `faults` prepares the bridge, `call` is then made, and the rest is
// the expected outcome. The class and method are compared with the trace record only when an error
// is expected, so rows that succeed leave them out.
struct FaultCase {
  const char* name;
  std::function<void(SimJavaBridge&)> faults;
  Call call;
  const char* error;  // empty: the call succeeds
  const char* error_class = "";
  const char* error_method = "";
};

// GoogleTest finds this by argument-dependent lookup and prints a row by its name in failure
// messages instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SimJavaFaults : public SimServices, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // Makes one call and drops its result, since the test looks only at what was thrown and traced.
  // Calls that need the activity read its field first, so a fault on that field would surface
  // before the call itself.
  void Do(Call call) {
    SimJavaBridge& java = platform_.Java();
    switch (call) {
      case Call::kTorchOn:
        java.CallStatic(kTorch, "on", {Activity()});
        return;
      case Call::kFindTorch:
        java.FindClass(kTorch);
        return;
      case Call::kGetActivity:
        Activity();
        return;
      case Call::kNewIntent:
        java.New(device::kIntentClass, {std::string(device::kWifiSettingsAction)});
        return;
      case Call::kStartActivity: {
        // Both the intent and the activity have to be obtained without error here. Otherwise the
        // single record the test expects would come from one of them and not from startActivity.
        const JavaObject intent = java.New(device::kIntentClass, {std::string(device::kWifiSettingsAction)});
        java.Call(Activity(), "startActivity", {intent});
        return;
      }
    }
  }
};

TEST_P(SimJavaFaults, FailWithJavasTextAndARecordOrSucceed) {
  const FaultCase& c = GetParam();
  // Faults go in before the call. The bridge is new for each row, so nothing set by one row
  // reaches the next.
  c.faults(platform_.Java());
  EXPECT_EQ(Thrown([&] { Do(c.call); }), c.error);
  const auto errors = trace_.OfType("java_error");
  if (std::string_view(c.error).empty()) {
    // The message after << is evaluated only when the check fails, that is when errors has at
    // least one entry, so front() never runs on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().dump();
    return;
  }
  // ASSERT, not EXPECT: the lines below index errors[0], which needs the test to stop here when
  // there is no record.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["class"], c.error_class);
  EXPECT_EQ(errors[0]["method"], c.error_method);
  EXPECT_EQ(errors[0]["error"], c.error);
  // A failed switch leaves the torch as it was.
  if (c.call == Call::kTorchOn) {
    EXPECT_FALSE(platform_.Java().TorchOn());
  }
}

// The table stores const char*, and a string_view need not end in a null character. These strings
// do, and they live as long as the program, so the c_str() pointers in the rows stay valid.
const std::string kTorchName(kTorch);
const std::string kActivity(SimJavaBridge::kActivityClass);
const std::string kIntent(device::kIntentClass);
const std::string kPlayer(device::kPlayerClass);

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters, digits or underscores. A record names the member that was asked for even when its
// class is what is missing: "on" through CallStatic, but an empty method through FindClass. A
// constructor goes by the JVM's name for it, "<init>", and OtherMethodMissing shows that a fault
// on "off" leaves "on" working.
INSTANTIATE_TEST_SUITE_P(
    Sim, SimJavaFaults,
    ::testing::Values(
        FaultCase{"NoFault", [](SimJavaBridge&) {}, Call::kTorchOn, ""},
        FaultCase{"MissingClass", [](SimJavaBridge& j) { j.MakeMissing(kTorch); }, Call::kTorchOn,
                  "java.lang.ClassNotFoundException: com.myflashlight.flashlightlib.Flashlight", kTorchName.c_str(),
                  "on"},
        FaultCase{"MissingClassFound", [](SimJavaBridge& j) { j.MakeMissing(kTorch); }, Call::kFindTorch,
                  "java.lang.ClassNotFoundException: com.myflashlight.flashlightlib.Flashlight", kTorchName.c_str(),
                  ""},
        FaultCase{"MissingMethod", [](SimJavaBridge& j) { j.MakeMissing(kTorch, "on"); }, Call::kTorchOn,
                  "java.lang.NoSuchMethodError: on", kTorchName.c_str(), "on"},
        FaultCase{"OtherMethodMissing", [](SimJavaBridge& j) { j.MakeMissing(kTorch, "off"); }, Call::kTorchOn, ""},
        FaultCase{"Throwing",
                  [](SimJavaBridge& j) { j.MakeThrow(kTorch, "on", "java.lang.RuntimeException: torch busy"); },
                  Call::kTorchOn, "java.lang.RuntimeException: torch busy", kTorchName.c_str(), "on"},
        FaultCase{"ClassRestored",
                  [](SimJavaBridge& j) {
                    j.MakeMissing(kTorch);
                    j.Restore(kTorch);
                  },
                  Call::kTorchOn, ""},
        FaultCase{"ThrowingRestored",
                  [](SimJavaBridge& j) {
                    // Restore lifts a planned throw just as it lifts a missing member.
                    j.MakeThrow(kTorch, "on", "java.lang.RuntimeException: torch busy");
                    j.Restore(kTorch, "on");
                  },
                  Call::kTorchOn, ""},
        // Restoring the class clears its members' faults too; restoring a
        // member leaves the class as it was.
        FaultCase{"ClassRestoreClearsMembers",
                  [](SimJavaBridge& j) {
                    j.MakeMissing(kTorch, "on");
                    j.Restore(kTorch);
                  },
                  Call::kTorchOn, ""},
        FaultCase{"MemberRestoreKeepsClassMissing",
                  [](SimJavaBridge& j) {
                    // Two faults stand at once. With the member's lifted, the class lookup still
                    // fails, so the text is about the class while the record still names "on".
                    j.MakeMissing(kTorch);
                    j.MakeMissing(kTorch, "on");
                    j.Restore(kTorch, "on");
                  },
                  Call::kTorchOn, "java.lang.ClassNotFoundException: com.myflashlight.flashlightlib.Flashlight",
                  kTorchName.c_str(), "on"},
        FaultCase{"MissingField", [](SimJavaBridge& j) { j.MakeMissing(device::kPlayerClass, "currentActivity"); },
                  Call::kGetActivity, "java.lang.NoSuchFieldError: currentActivity", kPlayer.c_str(),
                  "currentActivity"},
        FaultCase{"MissingConstructor", [](SimJavaBridge& j) { j.MakeMissing(device::kIntentClass, "<init>"); },
                  Call::kNewIntent, "java.lang.NoSuchMethodError: <init>", kIntent.c_str(), "<init>"},
        FaultCase{"ThrowingObjectMethod",
                  [](SimJavaBridge& j) {
                    // The fault is keyed by the class of the object, so it also meets a call made
                    // on an instance. Reading the activity from the player class's field is not
                    // affected.
                    j.MakeThrow(SimJavaBridge::kActivityClass, "startActivity",
                                "android.content.ActivityNotFoundException: No Activity found");
                  },
                  Call::kStartActivity, "android.content.ActivityNotFoundException: No Activity found",
                  kActivity.c_str(), "startActivity"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimServices, UnknownNamesThrowJavasOwnErrors) {
  SimJavaBridge& java = platform_.Java();
  struct Unknown {
    std::function<void()> call;
    const char* error;
  };
  // No fault is set here; the bridge simply does not know these names. Only the first row has an
  // unknown class. In the others the class is known and the error is about the member, including
  // the torch class, which has no constructor to call.
  for (const Unknown& u : {
           Unknown{[&] { java.FindClass("com.example.Nope"); }, "java.lang.ClassNotFoundException: com.example.Nope"},
           Unknown{[&] { java.CallStatic(kTorch, "blink", {}); }, "java.lang.NoSuchMethodError: blink"},
           Unknown{[&] { java.GetStatic(device::kPlayerClass, "currentView"); },
                   "java.lang.NoSuchFieldError: currentView"},
           Unknown{[&] { java.New(kTorch, {}); }, "java.lang.NoSuchMethodError: <init>"},
           Unknown{[&] { java.Call(Activity(), "finish", {}); }, "java.lang.NoSuchMethodError: finish"},
       }) {
    EXPECT_EQ(Thrown(u.call), u.error);
  }
  // One record for each failed call, in the order of the calls. Reading the activity in the last
  // row succeeds and adds none.
  EXPECT_THAT(Values("java_error", "error"),
              ElementsAre("java.lang.ClassNotFoundException: com.example.Nope", "java.lang.NoSuchMethodError: blink",
                          "java.lang.NoSuchFieldError: currentView", "java.lang.NoSuchMethodError: <init>",
                          "java.lang.NoSuchMethodError: finish"));
}

// Java picks a method by its argument types, so a wrong argument finds none;
// the right kind of argument with the wrong value fails inside the call.
TEST_F(SimServices, TorchArgumentsAreCheckedAsJavaWould) {
  SimJavaBridge& java = platform_.Java();
  const JavaObject intent = java.New(device::kIntentClass, {std::string("x")});
  // Id 1 belongs to the activity even though this test never reads it, so the intent above is 2
  // and this one is 3, the number in the last row's text. The variable keeps its id after the
  // release, which lets the test pass a stale object.
  JavaObject released = java.New(device::kIntentClass, {std::string("y")});
  java.Release(released);
  struct BadArgs {
    std::vector<JavaValue> args;
    const char* error;
  };
  // The first two rows find no overload at all. The other three pass an object, so the method is
  // found and the object itself is rejected. The released object is an intent too, yet it gives
  // IllegalStateException and not ClassCastException, so the release is noticed before the class
  // is compared.
  for (const BadArgs& b : {
           BadArgs{{}, "java.lang.NoSuchMethodError: on"},
           BadArgs{{std::string("activity")}, "java.lang.NoSuchMethodError: on"},
           BadArgs{{JavaObject{}}, "java.lang.NullPointerException: Attempt to use a null android.app.Activity"},
           BadArgs{{intent}, "java.lang.ClassCastException: android.content.Intent cannot be cast to "
                             "android.app.Activity"},
           BadArgs{{released}, "java.lang.IllegalStateException: object 3 was released"},
       }) {
    EXPECT_EQ(Thrown([&] { java.CallStatic(kTorch, "on", b.args); }), b.error);
  }
  // None of the rejected calls got as far as the switch: the state is unchanged and no torch event
  // was written.
  EXPECT_FALSE(java.TorchOn());
  EXPECT_TRUE(trace_.OfType("torch").empty());
}

TEST_F(SimServices, TorchKeepsItsStateAndRecordsEverySwitch) {
  SimJavaBridge& java = platform_.Java();
  EXPECT_FALSE(java.TorchOn());
  java.CallStatic(kTorch, "on", {Activity()});
  EXPECT_TRUE(java.TorchOn());
  // Switching on a torch that is already on changes no state but is still recorded, which is why
  // the list below has "on" twice.
  java.CallStatic(kTorch, "on", {Activity()});
  java.CallStatic(kTorch, "off", {Activity()});
  EXPECT_FALSE(java.TorchOn());
  EXPECT_THAT(Values("torch", "value"), ElementsAre("on", "on", "off"));
}

TEST_F(SimServices, ActivityStartsAnIntentWithItsAction) {
  SimJavaBridge& java = platform_.Java();
  const JavaObject activity = Activity();
  EXPECT_EQ(activity.class_name, "android.app.Activity");
  const JavaObject intent = java.New(device::kIntentClass, {std::string(device::kWifiSettingsAction)});
  // A Java void method comes back as std::monostate, the empty alternative of the value.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(java.Call(activity, "startActivity", {intent})));
  EXPECT_THAT(Values("intent", "action"), ElementsAre("android.settings.WIFI_SETTINGS"));
  // The remaining calls must fail: an intent needs its action, a method needs an object that is
  // not null, and startActivity takes an intent, not an activity.
  EXPECT_THROW(java.New(device::kIntentClass, {}), device::JavaException);
  EXPECT_THROW(java.Call(JavaObject{}, "startActivity", {intent}), device::JavaException);
  EXPECT_THROW(java.Call(activity, "startActivity", {activity}), device::JavaException);
}

// Ids come from a counter, so the same calls give the same ids on every run;
// the activity lives with its field and outlasts every release.
TEST_F(SimServices, ObjectIdsAreDeterministicAndReleaseFreesOnlyLocalObjects) {
  SimJavaBridge& java = platform_.Java();
  const JavaObject activity = Activity();
  EXPECT_EQ(activity.id, 1);
  EXPECT_EQ(Activity().id, 1);
  const JavaObject first = java.New(device::kIntentClass, {std::string("a")});
  const JavaObject second = java.New(device::kIntentClass, {std::string("b")});
  EXPECT_EQ(first.id, 2);
  EXPECT_EQ(second.id, 3);
  // Only the two intents count; the activity was read twice and is not among the live objects.
  EXPECT_EQ(java.LiveObjects(), 2u);
  java.Release(first);
  // Neither this release nor that of the null object below changes the count: it goes from 2 to 1
  // because of `first` alone.
  java.Release(activity);
  java.Release(JavaObject{});
  EXPECT_EQ(java.LiveObjects(), 1u);
  java.Call(Activity(), "startActivity", {second});
  // The copy in `first` still carries id 2, but the bridge no longer knows that object, so the
  // call throws before an intent event is written. Only "b" appears in the trace.
  EXPECT_THROW(java.Call(activity, "startActivity", {first}), device::JavaException);
  EXPECT_THAT(Values("intent", "action"), ElementsAre("b"));
}

TEST_F(SimServices, EachFieldReadHandsOutAReferenceTheCallerLetsGo) {
  SimJavaBridge& java = platform_.Java();
  const JavaObject first = Activity();
  const JavaObject second = Activity();
  EXPECT_EQ(first.id, second.id);
  // The two reads share one id but are counted separately, as JNI references to one object are.
  // Each release takes one off: 2, 1, 0.
  EXPECT_EQ(java.FieldReferences(), 2u);
  java.Release(first);
  EXPECT_EQ(java.FieldReferences(), 1u);
  java.Release(second);
  java.Release(second);  // one release too many frees nothing more
  EXPECT_EQ(java.FieldReferences(), 0u);
  EXPECT_EQ(java.LiveObjects(), 0u);
  // The activity itself stays with its field.
  java.Call(Activity(), "startActivity", {java.New(device::kIntentClass, {std::string("a")})});
  EXPECT_THAT(Values("intent", "action"), ElementsAre("a"));
}

TEST_F(SimServices, AFieldMadeNullReadsAsJavasNullUntilRestored) {
  SimJavaBridge& java = platform_.Java();
  // A null field is a value, not a fault: the read succeeds, records no error and adds no field
  // reference. The null still carries the activity's class name, and an error arises only when it
  // is used.
  java.MakeNull(device::kPlayerClass, device::kCurrentActivityField);
  const JavaObject null = Activity();
  EXPECT_TRUE(null.Null());
  EXPECT_EQ(null.class_name, SimJavaBridge::kActivityClass);
  EXPECT_EQ(java.FieldReferences(), 0u);
  EXPECT_TRUE(trace_.OfType("java_error").empty());
  // Whoever passes it on meets Java's own complaint.
  EXPECT_EQ(Thrown([&] { java.CallStatic(kTorch, "on", {null}); }),
            "java.lang.NullPointerException: Attempt to use a null android.app.Activity");

  // Restore undoes MakeNull as well as the missing and throwing faults.
  java.Restore(device::kPlayerClass, device::kCurrentActivityField);
  EXPECT_FALSE(Activity().Null());
}

// ---------------------------------------------------------------- permissions

struct Answers {
  // Filled on the worker thread without a lock. The tests read these as soon as the answering call
  // returns, so they rely on the callback having finished by then.
  std::vector<std::string> granted, denied;
  std::vector<std::thread::id> threads;
  // The callbacks capture `this`, so the object must stay in place and outlive every request made
  // with them. The third callback, for a refusal for good, is left empty.
  device::PermissionCallbacks Callbacks() {
    return {[this](const std::string& p) {
              granted.push_back(p);
              threads.push_back(std::this_thread::get_id());
            },
            [this](const std::string& p) {
              denied.push_back(p);
              threads.push_back(std::this_thread::get_id());
            },
            {}};
  }
};

// Gives one string per permission event: the permission alone when it was asked for, or with the
// answer after it. A request that is then granted reads "android.permission.CAMERA",
// "android.permission.CAMERA grant".
std::vector<std::string> PermissionEvents(const TraceKeeper& trace) {
  std::vector<std::string> out;
  for (const Json& e : trace.OfType("permission"))
    out.push_back(e["asked"].get<std::string>() + (e.contains("answer") ? " " + e["answer"].get<std::string>() : ""));
  return out;
}

TEST_F(SimServices, RequestWaitsUntilAnsweredThenCallsBackOnAWorkerThread) {
  SimPermissions& permissions = platform_.Permissions();
  Answers answers;
  const std::string camera(device::kCameraPermission);
  permissions.RequestUserPermission(camera, answers.Callbacks());
  // Asking alone only queues the dialog: no callback has run and the permission is not yet held.
  EXPECT_EQ(permissions.Pending(), 1u);
  EXPECT_TRUE(answers.granted.empty());
  EXPECT_FALSE(permissions.HasUserAuthorizedPermission(camera));

  ASSERT_TRUE(permissions.AnswerOldest(SimPermissions::Answer::kGrant));
  EXPECT_THAT(answers.granted, ElementsAre(camera));
  ASSERT_EQ(answers.threads.size(), 1u);
  EXPECT_NE(answers.threads[0], std::this_thread::get_id());
  EXPECT_TRUE(permissions.HasUserAuthorizedPermission(camera));
  EXPECT_EQ(permissions.Pending(), 0u);
  EXPECT_THAT(PermissionEvents(trace_), ElementsAre(camera, camera + " grant"));
  // With no dialog left to answer, the call reports false and does nothing else the test can see.
  EXPECT_FALSE(permissions.AnswerOldest(SimPermissions::Answer::kGrant));
}

TEST_F(SimServices, RefusalCallsDeniedAndTakesTheGrantBack) {
  SimPermissions& permissions = platform_.Permissions();
  // Granted beforehand, so that the refusal has something to take back.
  permissions.Grant("android.permission.CAMERA");
  Answers answers;
  permissions.RequestUserPermission("android.permission.CAMERA", answers.Callbacks());
  permissions.RequestUserPermission("android.permission.RECORD_AUDIO", answers.Callbacks());
  // The oldest dialog is answered first.
  ASSERT_TRUE(permissions.AnswerOldest(SimPermissions::Answer::kRefuse));
  // Had the newest dialog been answered first, the refusal would have gone to RECORD_AUDIO and the
  // two lists below would be swapped.
  ASSERT_TRUE(permissions.AnswerOldest(SimPermissions::Answer::kGrant));
  EXPECT_THAT(answers.denied, ElementsAre("android.permission.CAMERA"));
  EXPECT_THAT(answers.granted, ElementsAre("android.permission.RECORD_AUDIO"));
  EXPECT_FALSE(permissions.HasUserAuthorizedPermission("android.permission.CAMERA"));
  EXPECT_TRUE(permissions.HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"));
}

TEST_F(SimServices, RefusalForGoodCallsItsOwnCallbackAndTakesTheGrantBack) {
  SimPermissions& permissions = platform_.Permissions();
  const std::string camera(device::kCameraPermission);
  permissions.Grant(camera);
  std::vector<std::string> heard;
  permissions.RequestUserPermission(camera, {[&](const std::string&) { heard.push_back("granted"); },
                                             [&](const std::string&) { heard.push_back("denied"); },
                                             [&](const std::string& p) { heard.push_back("for good: " + p); }});
  ASSERT_TRUE(permissions.AnswerOldest(SimPermissions::Answer::kRefuseForGood));
  // The exact list shows that the ordinary denied callback is not called in addition.
  EXPECT_THAT(heard, ElementsAre("for good: " + camera));
  EXPECT_FALSE(permissions.HasUserAuthorizedPermission(camera));
  EXPECT_THAT(PermissionEvents(trace_), ElementsAre(camera, camera + " refuse_for_good"));
}

TEST_F(SimServices, AutomaticAnswersComeAtOnceFromAWorkerUntilTurnedOff) {
  SimPermissions& permissions = platform_.Permissions();
  Answers answers;
  // Set before the request, since the answer is given while the request is being made. The
  // callback still comes from another thread, and the request is recorded before its answer, as
  // with a dialog.
  permissions.SetAutoAnswer(SimPermissions::Answer::kRefuse);
  permissions.RequestUserPermission("android.permission.CAMERA", answers.Callbacks());
  EXPECT_THAT(answers.denied, ElementsAre("android.permission.CAMERA"));
  ASSERT_EQ(answers.threads.size(), 1u);
  EXPECT_NE(answers.threads[0], std::this_thread::get_id());
  EXPECT_EQ(permissions.Pending(), 0u);

  permissions.SetAutoAnswer(SimPermissions::Answer::kGrant);
  permissions.RequestUserPermission("android.permission.CAMERA", answers.Callbacks());
  EXPECT_THAT(answers.granted, ElementsAre("android.permission.CAMERA"));

  // An empty optional returns to waiting dialogs. The third request therefore stays pending, and
  // its event is the last one, with no answer after it.
  permissions.SetAutoAnswer(std::nullopt);
  permissions.RequestUserPermission("android.permission.CAMERA", answers.Callbacks());
  EXPECT_EQ(permissions.Pending(), 1u);
  EXPECT_THAT(PermissionEvents(trace_),
              ElementsAre("android.permission.CAMERA", "android.permission.CAMERA refuse", "android.permission.CAMERA",
                          "android.permission.CAMERA grant", "android.permission.CAMERA"));
}

// The answer crosses to the main thread the way the game's own code does it.
TEST_F(SimServices, AnswerPostedFromTheWorkerRunsInTheNextFrame) {
  std::thread::id ran_on;
  device::PermissionCallbacks callbacks;
  // Runs on the worker, which only queues the inner function. That function captures ran_on by
  // reference, so the variable has to live until the frame below has run it.
  callbacks.granted = [&](const std::string&) {
    world_.PostFromAnyThread([&] { ran_on = std::this_thread::get_id(); });
  };
  platform_.Permissions().RequestUserPermission("android.permission.CAMERA", callbacks);
  platform_.Permissions().AnswerOldest(SimPermissions::Answer::kGrant);
  // A default-constructed id stands for no thread, so this shows that the posted function has not
  // run yet.
  EXPECT_EQ(ran_on, std::thread::id());
  world_.Frame(1.0 / 60);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(SimServices, ACallbackThatThrowsIsLoggedNotFatal) {
  device::PermissionCallbacks callbacks;
  // An exception that leaves a std::thread's function ends the program, so it has to be caught on
  // the worker. The test sees it as one error in the log, with the exception's text after a fixed
  // prefix.
  callbacks.granted = [](const std::string&) { throw std::runtime_error("no panel"); };
  platform_.Permissions().SetAutoAnswer(SimPermissions::Answer::kGrant);
  platform_.Permissions().RequestUserPermission("android.permission.CAMERA", callbacks);
  EXPECT_THAT(trace_.Errors(), ElementsAre("Permission callback failed: no panel"));
}

// ---------------------------------------------------------------- haptics and the platform

TEST_F(SimServices, HapticsRecordEveryPulseByKind) {
  for (auto kind : {device::HapticImpact::Soft, device::HapticImpact::Medium, device::HapticImpact::Heavy})
    platform_.Haptics().Impact(kind);
  EXPECT_THAT(Values("haptic", "kind"), ElementsAre("soft", "medium", "heavy"));
}

TEST(SimPlatformTest, RegistersItsServicesAndTakesThemBackWhenGone) {
  engine::World world;
  {
    // The inner scope ends the platform while the world lives on. Services are looked up by
    // interface type, and each lookup has to give the platform's own object.
    SimPlatform platform(world);
    const engine::Services& services = world.GetServices();
    EXPECT_EQ(services.Get<device::JavaBridge>(), &platform.Java());
    EXPECT_EQ(services.Get<device::PermissionService>(), &platform.Permissions());
    EXPECT_EQ(services.Get<device::Haptics>(), &platform.Haptics());
    EXPECT_EQ(services.Get<device::AdjustSdk>(), &platform.Adjust());
  }
  // A null result, and not a pointer to the destroyed platform's member, is what later lookups
  // must get.
  EXPECT_EQ(world.GetServices().Get<device::AdjustSdk>(), nullptr);
  EXPECT_EQ(world.GetServices().Get<device::JavaBridge>(), nullptr);
  EXPECT_EQ(world.GetServices().Get<device::PermissionService>(), nullptr);
  EXPECT_EQ(world.GetServices().Get<device::Haptics>(), nullptr);
}

}  // namespace
}  // namespace sim

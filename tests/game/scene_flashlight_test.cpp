/*
 * Drives the torch bridge against a simulated Java side, both when the plug-in works and when its
 * class, its methods, the bridge or the activity cannot be had. MakeTorch builds the app object
 * and runs one frame, in which the script looks up the plug-in's class, so each failure is set up
 * before that call. TurnOn and TurnOff then do the pulses, and the tests read the switches felt,
 * the log lines and the number of Java field references still held.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/flashlight_plugin.h"
#include "support/app_screens.h"

namespace {

using screen_test::Felt;
using screen_test::Phone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kPlugin = FlashlightPlugin::kPluginClass;
constexpr const char* kActivityNull = "com.unity3d.player.UnityPlayer.currentActivity is null";

// Reduces the torch record to its words in the order they happened, so a test can match it against
// "on" and "off".
std::vector<std::string> Switches(const Phone& phone) {
  std::vector<std::string> out;
  for (const Felt& f : phone.Torch()) out.push_back(f.what);
  return out;
}

// The app object's torch bridge, past its first activation, which finds the
// plug-in's class; the trace holds nothing from before it.
FlashlightPlugin& MakeTorch(Phone& phone) {
  scenes::BuildGameConfigurations(phone.world);
  // Cleared before the frame and not after it, so that what the activation itself logs stays for
  // the two missing-class tests to read.
  phone.trace.Clear();
  phone.world.Frame(1.0 / 60);
  return phone.Get<FlashlightPlugin>(screen_test::kTorchPlugin);
}

TEST(FlashlightPluginTest, PulseCallsThePluginWithTheActivityAndLetsItGo) {
  Phone phone;
  FlashlightPlugin& torch = MakeTorch(phone);
  EXPECT_EQ(torch.javaObject, std::string(kPlugin));

  torch.TurnOn();
  EXPECT_TRUE(phone.Java().TorchOn());
  // Counted after each call and not only at the end, so a reference kept by either TurnOn or
  // TurnOff shows up at its own line.
  EXPECT_EQ(phone.Java().FieldReferences(), 0u);
  torch.TurnOff();

  // The plug-in takes the activity, or it would have refused the call.
  EXPECT_THAT(Switches(phone), ElementsAre("on", "off"));
  EXPECT_FALSE(phone.Java().TorchOn());
  EXPECT_EQ(phone.Java().FieldReferences(), 0u);
  EXPECT_THAT(phone.trace.OfType("java_error"), IsEmpty());
  EXPECT_THAT(phone.Logs(), IsEmpty());
}

// One way for the torch to fail. The expected texts leave out the "Flash Light Exception: "
// prefix, which the test puts in front of both.
struct BrokenTorch {
  const char* name;
  std::function<void(Phone&)> break_it;
  std::string on_log;
  std::string off_log;  // when it differs from on_log
};

class FlashlightFailureTest : public ::testing::TestWithParam<BrokenTorch> {};

TEST_P(FlashlightFailureTest, EveryPulseLogsTheFailureAndNothingEscapes) {
  Phone phone;
  GetParam().break_it(phone);
  FlashlightPlugin& torch = MakeTorch(phone);
  // The activation may already have logged the failure, as it does for a missing class; only the
  // lines of the three pulses are to be counted.
  phone.trace.Clear();

  // The third call shows that an earlier failure does not silence the bridge: it fails and logs
  // again, so exactly three lines are expected.
  EXPECT_NO_THROW(torch.TurnOn());
  EXPECT_NO_THROW(torch.TurnOff());
  EXPECT_NO_THROW(torch.TurnOn());

  const std::string on = "Flash Light Exception: " + GetParam().on_log;
  const std::string off = GetParam().off_log.empty() ? on : "Flash Light Exception: " + GetParam().off_log;
  EXPECT_THAT(phone.Logs(), ElementsAre(on, off, on));
  EXPECT_THAT(Switches(phone), IsEmpty());
  EXPECT_FALSE(phone.Java().TorchOn());
  EXPECT_THAT(phone.trace.Errors(), IsEmpty());
}

// Only the row with the missing methods needs a text of its own for off, because that error names
// the method. The others fail alike for both calls and leave it empty.
INSTANTIATE_TEST_SUITE_P(
    Failures, FlashlightFailureTest,
    ::testing::Values(
        BrokenTorch{"ClassMissing", [](Phone& p) { p.Java().MakeMissing(kPlugin); },
                    std::string("java.lang.ClassNotFoundException: ") + kPlugin, ""},
        BrokenTorch{"MethodsMissing",
                    [](Phone& p) {
                      p.Java().MakeMissing(kPlugin, "on");
                      p.Java().MakeMissing(kPlugin, "off");
                    },
                    "java.lang.NoSuchMethodError: on", "java.lang.NoSuchMethodError: off"},
        BrokenTorch{"PluginThrows",
                    [](Phone& p) {
                      p.Java().MakeThrow(kPlugin, "on", "java.lang.RuntimeException: Camera is in use");
                      p.Java().MakeThrow(kPlugin, "off", "java.lang.RuntimeException: Camera is in use");
                    },
                    "java.lang.RuntimeException: Camera is in use", ""},
        BrokenTorch{"NoBridge", [](Phone& p) { p.world.GetServices().Set<device::JavaBridge>(nullptr); },
                    "no Java bridge on this platform", ""},
        BrokenTorch{"NoActivity",
                    [](Phone& p) { p.Java().MakeNull(device::kPlayerClass, device::kCurrentActivityField); },
                    kActivityNull, ""}),
    [](const ::testing::TestParamInfo<BrokenTorch>& info) { return std::string(info.param.name); });

TEST(FlashlightPluginTest, MissingClassIsReportedAtFirstActivationToo) {
  Phone phone;
  phone.Java().MakeMissing(kPlugin);
  FlashlightPlugin& torch = MakeTorch(phone);

  // The class name is stored only when the lookup succeeds. The single log line comes from the
  // activation, since no pulse is called here.
  EXPECT_FALSE(torch.javaObject.has_value());
  EXPECT_THAT(phone.Logs(),
              ElementsAre(std::string("Flash Light Exception: java.lang.ClassNotFoundException: ") + kPlugin));
}

TEST(FlashlightPluginTest, ItsFailureIsWrittenWithTheLogSwitchedOff) {
  Phone phone;
  // Switched off before MakeTorch, so the lookup that fails in the first frame already runs
  // without the log.
  phone.world.SetLogEnabled(false);
  phone.Java().MakeMissing(kPlugin);
  MakeTorch(phone);

  EXPECT_THAT(phone.Logs(),
              ElementsAre(std::string("Flash Light Exception: java.lang.ClassNotFoundException: ") + kPlugin));
}

TEST(FlashlightPluginTest, AFailedCallStillLetsTheActivityGo) {
  Phone phone;
  phone.Java().MakeThrow(kPlugin, "on", "java.lang.RuntimeException: Camera is in use");
  FlashlightPlugin& torch = MakeTorch(phone);

  torch.TurnOn();

  // Proves that the Java method really threw. Without it, a call that never got that far would
  // also leave no references and the next check would mean nothing.
  ASSERT_EQ(phone.trace.OfType("java_error").size(), 1u);
  EXPECT_EQ(phone.Java().FieldReferences(), 0u);
}

}  // namespace

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/scene/flashlight_plugin.h"
#include "support/scene_fixture.h"

namespace {

using scene_test::FakeJavaBridge;
using scene_test::Phone;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kPlugin = FlashlightPlugin::kPluginClass;

FlashlightPlugin& MakeTorch(engine::World& world) {
  auto& torch = world.CreateObject("Torch").AddComponent<FlashlightPlugin>();
  world.Frame(1.0 / 60);  // its first activation finds the plug-in's class
  return torch;
}

TEST(FlashlightPluginTest, PulseCallsThePluginWithTheActivityAndLetsItGo) {
  Phone phone;
  FlashlightPlugin& torch = MakeTorch(phone.world);
  EXPECT_EQ(torch.javaObject, std::string(kPlugin));

  torch.TurnOn();
  torch.TurnOff();

  EXPECT_THAT(phone.bridge.calls, ElementsAre(std::string("static ") + kPlugin + ".on(android.app.Activity#1)",
                                              std::string("static ") + kPlugin + ".off(android.app.Activity#2)"));
  EXPECT_THAT(phone.bridge.released, ElementsAre("android.app.Activity#1", "android.app.Activity#2"));
  EXPECT_THAT(phone.Logs(), IsEmpty());
}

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
  FlashlightPlugin& torch = MakeTorch(phone.world);
  phone.trace.Clear();

  EXPECT_NO_THROW(torch.TurnOn());
  EXPECT_NO_THROW(torch.TurnOff());
  EXPECT_NO_THROW(torch.TurnOn());

  const std::string on = "Flash Light Exception: " + GetParam().on_log;
  const std::string off = GetParam().off_log.empty() ? on : "Flash Light Exception: " + GetParam().off_log;
  EXPECT_THAT(phone.Logs(), ElementsAre(on, off, on));
  EXPECT_THAT(phone.bridge.calls, IsEmpty());
  EXPECT_THAT(phone.trace.Errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FlashlightFailureTest,
    ::testing::Values(
        BrokenTorch{"ClassMissing", [](Phone& p) { p.bridge.RemoveClass(kPlugin); },
                    std::string("java.lang.ClassNotFoundException: ") + kPlugin, ""},
        BrokenTorch{"MethodsMissing",
                    [](Phone& p) {
                      p.bridge.RemoveStaticMethod(kPlugin, "on");
                      p.bridge.RemoveStaticMethod(kPlugin, "off");
                    },
                    std::string("java.lang.NoSuchMethodError: no static method \"on\" in ") + kPlugin,
                    std::string("java.lang.NoSuchMethodError: no static method \"off\" in ") + kPlugin},
        BrokenTorch{"PluginThrows",
                    [](Phone& p) {
                      p.bridge.ThrowFrom("on", "java.lang.RuntimeException: Camera is in use");
                      p.bridge.ThrowFrom("off", "java.lang.RuntimeException: Camera is in use");
                    },
                    "java.lang.RuntimeException: Camera is in use", ""},
        BrokenTorch{"NoBridge", [](Phone& p) { p.world.GetServices().Set<device::JavaBridge>(nullptr); },
                    "no Java bridge on this platform", ""},
        BrokenTorch{"NoActivity", [](Phone& p) { p.bridge.ClearActivity(); },
                    "com.unity3d.player.UnityPlayer.currentActivity is null", ""}),
    [](const ::testing::TestParamInfo<BrokenTorch>& info) { return std::string(info.param.name); });

TEST(FlashlightPluginTest, MissingClassIsReportedAtFirstActivationToo) {
  Phone phone;
  phone.bridge.RemoveClass(kPlugin);
  FlashlightPlugin& torch = MakeTorch(phone.world);

  EXPECT_FALSE(torch.javaObject.has_value());
  EXPECT_THAT(phone.Logs(),
              ElementsAre(std::string("Flash Light Exception: java.lang.ClassNotFoundException: ") + kPlugin));
}

TEST(FlashlightPluginTest, AFailedCallStillLetsTheActivityGo) {
  Phone phone;
  phone.bridge.ThrowFrom("on", "java.lang.RuntimeException: Camera is in use");
  FlashlightPlugin& torch = MakeTorch(phone.world);

  torch.TurnOn();

  EXPECT_THAT(phone.bridge.released, ElementsAre("android.app.Activity#1"));
}

}  // namespace

/*
 * Checks that a Java reference held by a JavaLocal is let go exactly once, however its scope ends,
 * and that unusable Java values become exceptions with the right text. The simulated bridge counts
 * the objects still held, and the ownership tests compare that count after each step.
 */
#include "platform/device/java_ref.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/world.h"
#include "platform/sim/sim_java_bridge.h"

namespace {

// Returns the bare object, which nothing lets go by itself; the caller has to put it in a
// JavaLocal or the live count stays up.
device::JavaObject NewIntent(device::JavaBridge& bridge) {
  return bridge.New(device::kIntentClass, {std::string(device::kWifiSettingsAction)});
}

class JavaLocalTest : public testing::Test {
 protected:
  // Must stay above the bridge, which is built from it and has to be destroyed first.
  engine::World world_;
  sim::SimJavaBridge java_{world_};
};

TEST_F(JavaLocalTest, LetsGoAtTheEndOfItsScopeAndWhenAThrowLeavesIt) {
  {
    const device::JavaLocal intent(java_, NewIntent(java_));
    EXPECT_EQ(java_.LiveObjects(), 1u);
  }
  EXPECT_EQ(java_.LiveObjects(), 0u);

  // The reference is let go while the stack unwinds, before the exception reaches the macro.
  EXPECT_THROW(
      {
        const device::JavaLocal intent(java_, NewIntent(java_));
        throw std::runtime_error("the call after it failed");
      },
      std::runtime_error);
  EXPECT_EQ(java_.LiveObjects(), 0u);
}

TEST_F(JavaLocalTest, AMovedReferenceIsLetGoOnceByItsNewHolder) {
  device::JavaLocal first(java_, NewIntent(java_));
  device::JavaLocal second(java_, NewIntent(java_));
  ASSERT_EQ(java_.LiveObjects(), 2u);

  device::JavaLocal moved = std::move(first);
  // The source is left empty, so its destructor has nothing to let go and the count stays at 2.
  EXPECT_FALSE(first);
  EXPECT_TRUE(moved);
  EXPECT_EQ(java_.LiveObjects(), 2u);

  moved = std::move(second);  // the one it held goes now
  EXPECT_EQ(java_.LiveObjects(), 1u);
  moved.Reset();
  EXPECT_EQ(java_.LiveObjects(), 0u);
  moved.Reset();  // nothing left to let go
  EXPECT_EQ(java_.LiveObjects(), 0u);
}

TEST_F(JavaLocalTest, HoldObjectRefusesNullAndNonObjects) {
  // An empty value, an object with a class name but a null handle, and a value of another type:
  // all three must give the caller's message.
  const device::JavaValue cases[] = {device::JavaValue{}, device::JavaObject{"android.widget.Toast", 0},
                                     std::string("not an object")};
  for (const device::JavaValue& returned : cases) {
    try {
      device::HoldObject(java_, returned, "java.lang.NullPointerException: no toast made");
      ADD_FAILURE() << "held a " << returned.index();
    } catch (const device::JavaException& e) {
      EXPECT_STREQ(e.what(), "java.lang.NullPointerException: no toast made");
    }
  }
}

TEST_F(JavaLocalTest, CurrentActivityIsTheFieldsAndABrokenFieldIsTheBridgesError) {
  {
    const device::JavaLocal activity = device::CurrentActivity(java_);
    EXPECT_EQ(activity.Get().class_name, sim::SimJavaBridge::kActivityClass);
  }
  // The activity belongs to its field: letting go of the reference keeps it.
  EXPECT_EQ(device::CurrentActivity(java_).Get().class_name, sim::SimJavaBridge::kActivityClass);

  // Done after the reads above, since it breaks the field for the rest of the test.
  java_.MakeMissing(device::kPlayerClass, device::kCurrentActivityField);
  try {
    device::CurrentActivity(java_);
    ADD_FAILURE() << "no error";
  } catch (const device::JavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.NoSuchFieldError: currentActivity");
  }
}

TEST(RequireBridge, SaysThereIsNoJavaSide) {
  try {
    device::RequireBridge(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no Java bridge on this platform");
  }
}

}  // namespace

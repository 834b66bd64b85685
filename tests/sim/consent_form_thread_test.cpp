// Where the consent-form service answers: on its worker thread, within the
// frame whose time reaches the answer, never inside the app's call.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using device::ConsentError;
using device::LoadedConsentForm;

// Repeats the update, load and show cycle 200 times and counts the callbacks that ran off the
// test's own thread. The callbacks write heard, off_main and loaded under one mutex, and frames
// are run after the calls so that the answers can come. Update and load are asked together and
// must be answered in that order before the form is shown.
TEST(ConsentFormThread, EveryAnswerComesOnTheWorkerWithinItsFrame) {
  engine::World world;
  SimPlatform phone(world);
  SimConsentForm& form = phone.ConsentForm();
  form.SetUserStatus(device::ConsentStatus::Required);
  form.SetFormAvailable(true);
  form.SetUserAnswer({"11111111111", 1, 1});
  const std::thread::id main = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<std::string> heard;
  int off_main = 0;
  auto note = [&](std::string what) {
    std::lock_guard lock(mutex);
    heard.push_back(std::move(what));
    if (std::this_thread::get_id() != main) ++off_main;
  };
  std::optional<LoadedConsentForm> loaded;
  const int rounds = 200;
  for (int i = 0; i < rounds; ++i) {
    form.RequestInfoUpdate({}, [&](const ConsentError& e) { note(e ? "update error" : "updated"); });
    form.LoadForm([&](std::optional<LoadedConsentForm> f, const ConsentError&) {
      {
        std::lock_guard lock(mutex);
        loaded = f;
      }
      note("loaded");
    });
    EXPECT_EQ(heard.size(), static_cast<size_t>(i) * 3) << "nothing heard inside the calls";
    // Nineteen frames are enough for both answers, and the form must be in before Show can use it.
    engine::test::RunFrames(world, 19);
    ASSERT_TRUE(loaded);
    form.Show(*loaded, [&](const ConsentError& e) { note(e ? "show error" : "dismissed"); });
    // The scripted user takes 1 second, or 60 frames, so 61 include the dismissal and the next
    // round starts with nothing outstanding.
    engine::test::RunFrames(world, 61);
  }
  EXPECT_TRUE(form.WorkerStarted());
  EXPECT_EQ(off_main, rounds * 3);
  ASSERT_EQ(heard.size(), static_cast<size_t>(rounds) * 3);
  for (int i = 0; i < rounds; ++i) {
    EXPECT_EQ(heard[i * 3], "updated");
    EXPECT_EQ(heard[i * 3 + 1], "loaded");
    EXPECT_EQ(heard[i * 3 + 2], "dismissed");
  }
}

}  // namespace
}  // namespace sim

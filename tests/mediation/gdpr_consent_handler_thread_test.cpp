// Where the consent step's work runs: the service answers on its worker
// thread, the handler's handling on the main thread, and an answer (or the
// time-out) that comes after the handler has gone runs nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "consent_phone.h"
#include "mediation/services/plugins_initializer_script.h"
#include "support/recorder.h"

namespace mediation_test {
namespace {

using sim::ConsentOutcome;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Keeps every trace event like the phone's keeper, and notes the thread
// that wrote each of the consent step's log lines.
class ThreadNotingSink : public engine::TraceSink {
 public:
  explicit ThreadNotingSink(engine::test::TraceKeeper& keeper) : keeper_(keeper) {}
  void Record(const engine::TraceEvent& event) override {
    keeper_.Record(event);
    const auto& last = keeper_.Events().back();
    if (last.value("type", "") == "log" && last.value("text", "").rfind("GDPRTAG", 0) == 0) {
      std::lock_guard lock(mutex_);
      threads_.push_back(std::this_thread::get_id());
    }
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  engine::test::TraceKeeper& keeper_;
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

TEST(ConsentThreads, AnswersComeOnTheWorkerAndAreHandledOnTheMainThread) {
  ConsentPhone phone;
  ThreadNotingSink sink(phone.trace);
  phone.world.SetTraceSink(&sink);
  phone.RequiredUser();
  phone.handler->StartGDPRConsentInitialization();
  phone.Seconds(5);
  ASSERT_TRUE(PluginsInitializerScript::GDPRInitialization);
  EXPECT_TRUE(phone.Form().WorkerStarted());
  // Every answer the service gave came from its worker...
  const char* answers[] = {"consent_updated", "consent_loaded", "consent_dismissed"};
  for (const char* type : answers) {
    SCOPED_TRACE(type);
    const auto events = phone.trace.OfType(type);
    ASSERT_FALSE(events.empty());
    for (const auto& e : events) EXPECT_EQ(e.value("thread", ""), "worker");
  }
  // ...and every line of the handler's was written on the main thread.
  const auto threads = sink.Threads();
  EXPECT_GT(threads.size(), 20u);
  for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  phone.world.SetTraceSink(&phone.trace);
}

// The handler goes while each of the service's answers is still on its way:
// the answer comes, its handling is queued, and it finds nothing to run on.
TEST(ConsentThreads, AnAnswerOrTheTimeOutAfterTheHandlerHasGoneRunsNothing) {
  struct Case {
    const char* name;
    double gone_at;  // seconds after the start
  };
  const Case cases[] = {
      {"before the update answers", 0.1},
      {"before the form loads", 0.4},
      {"while the form is on screen", 2.0},
      {"before the reload answers", 3.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsentPhone phone;
    phone.RequiredUser();
    phone.handler->StartGDPRConsentInitialization();
    phone.Seconds(c.gone_at);
    const size_t lines = phone.ConsentLines().size();
    const bool gathered = PluginsInitializerScript::GDPRInitialization;
    phone.world.Destroy(phone.handler->Object());
    phone.Seconds(10);
    EXPECT_EQ(phone.ConsentLines().size(), lines) << "no line after the handler went";
    EXPECT_EQ(PluginsInitializerScript::GDPRInitialization, gathered);
    EXPECT_TRUE(ThreadDispatcher::QueueEmpty());
    EXPECT_EQ(phone.world.Find("GDPRConsentDialogue"), nullptr) << "the timer still fired, into nothing";
    EXPECT_THAT(phone.analytics->errors, IsEmpty());
  }
}

// Many steps one after another, each ending its own way, on one phone: the
// worker's answers and the main thread's handling never meet unguarded.
TEST(ConsentThreads, StepAfterStepOnTheWorker) {
  ConsentPhone phone;
  phone.RequiredUser("11111111111", 1, 0.5);
  int gathered = 0, timed_out = 0;
  for (int round = 0; round < 40; ++round) {
    switch (round % 4) {
      case 0: break;
      case 1: phone.Form().QueueLoad(ConsentOutcome::Fail("Form unavailable")); break;
      case 2: phone.Form().QueueShow(ConsentOutcome::Fail("The form could not be shown.", 3, 0.2)); break;
      case 3: phone.Form().QueueUpdate(ConsentOutcome::Ok(9)); break;
    }
    phone.handler->ResetConsentInformation();
    phone.handler->StartGDPRConsentInitialization();
    phone.Seconds(10);
    gathered += PluginsInitializerScript::GDPRInitialization ? 1 : 0;
    timed_out += phone.handler->IsTimedOut ? 1 : 0;
  }
  EXPECT_EQ(gathered, 10);
  EXPECT_EQ(timed_out, 30);
  EXPECT_EQ(phone.Calls("consent_dismissed"), 10u);
  EXPECT_TRUE(ThreadDispatcher::QueueEmpty());
}

}  // namespace
}  // namespace mediation_test

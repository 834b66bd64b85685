#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::Journal;
using test::Recorder;
using test::RunFrames;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class WorldScheduling : public ::testing::Test {
 protected:
  WorldScheduling() : host_(&world_.CreateObject("Host").AddComponent<Recorder>("H", moments_)) {}
  void Arm(Recorder& owner, const std::string& name, float seconds) {
    owner.Invoke(name, seconds, [this, name] { calls_.push_back(name); });
  }

  World world_;
  Journal moments_;
  Journal calls_;
  Recorder* host_;
};

TEST_F(WorldScheduling, CallsThatFallDueInOneFrameRunInTheOrderTheyWereMade) {
  Journal other_moments;
  auto& other = world_.CreateObject("Other").AddComponent<Recorder>("O", other_moments);
  Arm(*host_, "late", 0.3f);
  Arm(other, "early", 0.1f);
  Arm(*host_, "middle", 0.2f);
  world_.Frame(World::kMaxDeltaTime);  // one frame past all three
  EXPECT_THAT(calls_, ElementsAre("late", "early", "middle"));
}

TEST_F(WorldScheduling, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
  host_->Invoke("first", 0.1f, [this] {
    calls_.push_back("first");
    host_->CancelInvoke("second");
  });
  Arm(*host_, "second", 0.05f);
  world_.Frame(0.2);
  EXPECT_THAT(calls_, ElementsAre("first"));
  EXPECT_FALSE(host_->IsInvoking("second"));
}

// Enough cancelled calls to make the scheduler let go of them in bulk: the
// ones left still run, each in its frame, in order.
TEST_F(WorldScheduling, TheCallsLeftAfterManyAreCancelledRunInOrder) {
  std::vector<std::string> expected;
  for (int i = 1; i <= 300; ++i) {
    const bool keep = i % 3 == 0;
    const std::string name = keep ? "keep" : "drop";
    host_->Invoke(name, i * 0.01f, [this, i] { calls_.push_back(std::to_string(i)); });
    if (keep) expected.push_back(std::to_string(i));
  }
  host_->CancelInvoke("drop");
  EXPECT_FALSE(host_->IsInvoking("drop"));
  EXPECT_TRUE(host_->IsInvoking("keep"));
  Arm(*host_, "drop", 0.5f);  // a new call of a cancelled name is a new call
  RunFrames(world_, 200);
  expected.insert(expected.begin() + 16, "drop");  // due at 0.5 s, after 48 and before 51
  EXPECT_THAT(calls_, ElementsAreArray(expected));
  EXPECT_FALSE(host_->IsInvoking("keep"));
}

// Sequences of one object's components end, when it is hidden, in the order
// they were started: what their frames hold is let go of in that order.
TEST_F(WorldScheduling, HidingEndsTheObjectsSequencesInTheOrderStarted) {
  struct Note {
    Journal* journal;
    std::string name;
    ~Note() { journal->push_back(name); }
  };
  auto hold = [](Journal* j, std::string name) -> Sequence {
    Note note{j, std::move(name)};
    co_await WaitSeconds{100};
  };
  Journal ends;
  GameObject& gun = world_.CreateObject("Gun");
  auto& a = gun.AddComponent<Recorder>("A", moments_);
  auto& b = gun.AddComponent<Recorder>("B", moments_);
  a.StartSequence(hold(&ends, "a1"));
  b.StartSequence(hold(&ends, "b1"));
  a.StartSequence(hold(&ends, "a2"));
  host_->StartSequence(hold(&ends, "host"));
  gun.SetActive(false);
  EXPECT_THAT(ends, ElementsAre("a1", "b1", "a2"));
  EXPECT_EQ(a.RunningSequences(), 0);
  EXPECT_EQ(host_->RunningSequences(), 1);
  host_->StopAllSequences();  // before `ends` goes
  EXPECT_THAT(ends, ElementsAre("a1", "b1", "a2", "host"));
}

// Objects destroyed together leave the tree one by one, as their turn
// comes: a later one's OnDestroy no longer finds an earlier one.
TEST_F(WorldScheduling, ABatchOfDestroyedObjectsLeavesTheTreeInTurn) {
  GameObject& rack = world_.CreateObject("Rack");
  std::vector<Recorder*> guns;
  for (const char* name : {"G0", "G1", "G2", "G3"})
    guns.push_back(&world_.CreateObject(name, &rack).AddComponent<Recorder>(name, moments_));
  Ref<GameObject> first(guns[0]->Object());
  Ref<Recorder> first_component(guns[0]);
  bool found_first = true, first_ref_alive = true;
  guns[2]->on_destroy = [&] {
    found_first = world_.Find("Rack/G0") != nullptr;
    first_ref_alive = static_cast<bool>(first) || static_cast<bool>(first_component);
  };
  RunFrames(world_, 1);
  world_.Destroy(guns[0]->Object());
  world_.Destroy(guns[2]->Object());
  RunFrames(world_, 1);
  EXPECT_FALSE(found_first);
  EXPECT_FALSE(first_ref_alive);
  std::vector<std::string> left;
  for (const auto& child : rack.Children()) left.push_back(child->Name());
  EXPECT_THAT(left, ElementsAre("G1", "G3"));
  EXPECT_EQ(world_.Find("Rack/G3"), &guns[3]->Object());
}

}  // namespace
}  // namespace engine

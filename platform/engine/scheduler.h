#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

namespace engine {

class World;
class Scheduler;

namespace detail {

struct SequenceRecord {
  SequenceId id;
  Component* owner;
  Sequence::Handle root;
  std::coroutine_handle<> leaf;  // the innermost sequence that is waiting
  WaitState wait;
  int64_t wait_frame = 0;  // frame in which the current wait began
  Scheduler* scheduler;
  bool running = false;
  bool dead = false;
};

struct DelayedCall {
  Component* owner = nullptr;
  std::string name;
  double due = 0;
  int64_t frame_made = 0;
  uint64_t serial = 0;  // the order calls were made in
  std::function<void()> call;
  uint32_t owner_slot = 0;  // where it sits in its owner's list
  bool queued = false;      // its entry is in the due-time heap
  bool dead = false;
};

}  // namespace detail

// Timed sequences and delayed calls, for the world that owns it.
//
// Each component keeps its own list of live sequences and pending calls, so
// stopping, cancelling, asking and destroying touch only that component's
// work. Delayed calls wait in a heap by due time: a frame looks only at the
// calls that are due. Sequences are resumed in the order they were started;
// due delayed calls in the order they were made; a call made in a frame
// never runs in that same frame.
class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}
  ~Scheduler() { EndAll(); }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  SequenceId StartSequence(Component& owner, Sequence sequence);
  void StopSequence(Component& owner, SequenceId id);
  void StopAllSequences(Component& owner);
  // Every sequence of the object's own components, in the order started.
  void StopSequencesOf(const GameObject& object);
  int RunningSequences(const Component& owner) const { return static_cast<int>(owner.sequences_.size()); }
  void BeginWait(detail::SequenceRecord& record, detail::WaitState wait);

  void Invoke(Component& owner, std::string name, float seconds, std::function<void()> call);
  void CancelInvoke(Component& owner, std::string_view name);  // every name when empty
  bool IsInvoking(const Component& owner, std::string_view name) const;

  // The component is destroyed: its sequences and calls end.
  void Forget(Component& component);
  // Sequence frames may refer to their components: the world ends them
  // before it frees its objects.
  void EndAll();

  // The frame's two passes, sequences first; an empty one costs a compare.
  void RunSequences() {
    if (!sequences_.empty()) ResumeDue();
  }
  void RunDelayedCalls() {
    if (!heap_.empty()) RunDue();
  }
  // End of frame: lets go of what has ended.
  void Compact() {
    if (compact_needed_ || dead_in_heap_ > 64) Sweep();
  }

 private:
  void ResumeRecord(detail::SequenceRecord& record);
  void EndRecord(detail::SequenceRecord& record);
  struct DueEntry {
    double due;
    uint64_t serial;
    uint32_t slot;
  };
  void ResumeDue();
  void RunDue();
  void Sweep();
  void Kill(detail::SequenceRecord& record);
  void Unlist(detail::SequenceRecord& record);
  void Unlist(uint32_t slot);
  void FreeSlot(uint32_t slot);
  void RebuildHeap();

  World& world_;
  // Start order; records stay until the end of the frame so that a pass
  // under way never sees its list move.
  std::vector<std::unique_ptr<detail::SequenceRecord>> sequences_;
  SequenceId next_sequence_id_ = 1;
  bool compact_needed_ = false;

  // Every delayed call lives in a slot of calls_, reused once the call has
  // run or its cancellation has left the heap, so making one allocates
  // nothing in a steady state. heap_ is a min-heap on (due, serial) of slot
  // numbers; a cancelled call stays in it, marked dead, until it comes to
  // the top or the dead outnumber the live. A slot is freed only by
  // whoever holds its heap entry, so an entry never meets a stranger.
  std::vector<detail::DelayedCall> calls_;
  std::vector<uint32_t> free_slots_;
  std::vector<DueEntry> heap_;
  size_t dead_in_heap_ = 0;
  uint64_t next_call_serial_ = 1;
  // Kept between frames so that a frame with calls due allocates nothing.
  std::vector<DueEntry> due_;
  std::vector<DueEntry> made_this_frame_;
};

}  // namespace engine

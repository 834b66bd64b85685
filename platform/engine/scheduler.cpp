#include "platform/engine/scheduler.h"

#include <algorithm>

#include "platform/engine/guard.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

// A wait of s ends in the first frame at or past s. Frame steps are summed in
// doubles and the game passes float seconds, so "at" allows for their
// rounding: 10 microseconds, far below any frame step.
constexpr double kWaitTolerance = 1e-5;

// std::push_heap keeps the greatest on top; the soonest call, and of those
// the first made, is the one wanted there.
template <class Entry>
bool LaterCall(const Entry& a, const Entry& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.serial > b.serial;
}

std::string FailureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return std::string(kUnknownFailure);
}

}  // namespace

// ---------------------------------------------------------------- awaiters

namespace detail {
void BeginWait(Sequence::Handle h, WaitState wait) {
  SequenceRecord* record = h.promise().record;
  record->leaf = h;
  record->scheduler->BeginWait(*record, std::move(wait));
}
}  // namespace detail

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  detail::BeginWait(h, {detail::WaitKind::kGameSeconds, seconds, {}});
}
void WaitRealSeconds::await_suspend(Sequence::Handle h) const {
  detail::BeginWait(h, {detail::WaitKind::kRealSeconds, seconds, {}});
}
void NextFrame::await_suspend(Sequence::Handle h) const {
  detail::BeginWait(h, {detail::WaitKind::kNextFrame, 0, {}});
}
void WaitUntil::await_suspend(Sequence::Handle h) {
  // Copied, not moved: a wait kept in a variable is awaited again.
  detail::BeginWait(h, {detail::WaitKind::kUntil, 0, predicate});
}

void Scheduler::BeginWait(detail::SequenceRecord& record, detail::WaitState wait) {
  // The awaiter passes the length of the wait; turn it into the reading of
  // the clock at which it ends.
  if (wait.kind == detail::WaitKind::kGameSeconds) wait.until = world_.Time() + wait.until;
  if (wait.kind == detail::WaitKind::kRealSeconds) wait.until = world_.UnscaledTime() + wait.until;
  record.wait = std::move(wait);
  record.wait_frame = world_.FrameCount();
}

// ---------------------------------------------------------------- sequences

SequenceId Scheduler::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence.Valid()) return 0;
  if (owner.destroyed_ || !owner.Object().ActiveInTree()) {
    world_.LogWarning("Sequence couldn't be started because the object '" + owner.Object().Path() +
                      "' is inactive");
    return 0;
  }
  auto record = std::make_unique<detail::SequenceRecord>();
  detail::SequenceRecord& r = *record;
  r.id = next_sequence_id_++;
  r.owner = &owner;
  r.root = sequence.Release();
  r.leaf = r.root;
  r.scheduler = this;
  r.root.promise().record = &r;
  sequences_.push_back(std::move(record));
  owner.sequences_.push_back(&r);
  ResumeRecord(r);
  return r.id;
}

void Scheduler::Kill(detail::SequenceRecord& r) {
  // The caller has taken it off its owner's list.
  r.dead = true;
  // A sequence that stops itself is ended when it next suspends.
  if (!r.running) {
    if (r.root) r.root.destroy();
    r.root = {};
  }
  compact_needed_ = true;
}

void Scheduler::Unlist(detail::SequenceRecord& r) {
  // A component runs a handful at most; the list stays in start order so
  // that stopping them all goes in start order.
  // The one ending is most often the newest: look from the back.
  auto& mine = r.owner->sequences_;
  mine.erase(std::find(mine.rbegin(), mine.rend(), &r).base() - 1);
}

void Scheduler::ResumeRecord(detail::SequenceRecord& r) {
  r.running = true;
  r.wait = {};
  r.leaf.resume();
  r.running = false;
  if (r.dead) {
    if (r.root) r.root.destroy();
    r.root = {};
    compact_needed_ = true;
  } else if (r.root.done()) {
    EndRecord(r);
  }
}

void Scheduler::EndRecord(detail::SequenceRecord& r) {
  if (r.root && r.root.promise().error)
    world_.LogFailure("Sequence of " + r.owner->TypeName() + " on " + r.owner->Object().Path() +
                      " failed: " + FailureText(r.root.promise().error));
  Unlist(r);
  Kill(r);
  if (r.root) r.root.destroy();
  r.root = {};
}

void Scheduler::StopSequence(Component& owner, SequenceId id) {
  auto& mine = owner.sequences_;
  for (auto it = mine.begin(); it != mine.end(); ++it)
    if ((*it)->id == id) {
      detail::SequenceRecord& r = **it;
      mine.erase(it);
      Kill(r);
      return;
    }
}

void Scheduler::StopAllSequences(Component& owner) {
  std::vector<detail::SequenceRecord*> doomed;
  doomed.swap(owner.sequences_);
  for (detail::SequenceRecord* r : doomed) Kill(*r);
}

void Scheduler::StopSequencesOf(const GameObject& obj) {
  std::vector<detail::SequenceRecord*> doomed;
  for (const auto& c : obj.Components()) {
    doomed.insert(doomed.end(), c->sequences_.begin(), c->sequences_.end());
    c->sequences_.clear();
  }
  if (doomed.empty()) return;
  // Ids grow with every start: this is the order they were started in.
  std::sort(doomed.begin(), doomed.end(), [](auto* a, auto* b) { return a->id < b->id; });
  for (detail::SequenceRecord* r : doomed) Kill(*r);
}

void Scheduler::ResumeDue() {
  const int64_t frame = world_.FrameCount();
  const double time = world_.Time();
  const double unscaled_time = world_.UnscaledTime();
  // Sequences started by this pass wait for the next frame's.
  for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
    detail::SequenceRecord& r = *sequences_[i];
    if (r.dead || r.running || r.wait_frame == frame) continue;
    bool due = false;
    switch (r.wait.kind) {
      case detail::WaitKind::kGameSeconds:
        due = time >= r.wait.until - kWaitTolerance;
        break;
      case detail::WaitKind::kRealSeconds:
        due = unscaled_time >= r.wait.until - kWaitTolerance;
        break;
      case detail::WaitKind::kNextFrame:
        due = true;
        break;
      case detail::WaitKind::kUntil:
        if (!Guarded([&] { due = r.wait.predicate(); },
                     [&](std::string_view failure) {
                       world_.LogFailure("Sequence of " + r.owner->TypeName() + " on " + r.owner->Object().Path() +
                                         " failed: " + std::string(failure));
                     })) {
          EndRecord(r);
          continue;
        }
        break;
      case detail::WaitKind::kNone:
        break;
    }
    if (due) ResumeRecord(r);
  }
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::Invoke(Component& owner, std::string name, float seconds, std::function<void()> call) {
  if (owner.destroyed_) return;
  uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(calls_.size());
    calls_.emplace_back();
  }
  detail::DelayedCall& d = calls_[slot];
  d.owner = &owner;
  d.name = std::move(name);
  d.due = world_.Time() + seconds;
  d.frame_made = world_.FrameCount();
  d.serial = next_call_serial_++;
  d.call = std::move(call);
  d.owner_slot = static_cast<uint32_t>(owner.delayed_.size());
  d.queued = true;
  d.dead = false;
  owner.delayed_.push_back(slot);
  heap_.push_back({d.due, d.serial, slot});
  std::push_heap(heap_.begin(), heap_.end(), LaterCall<DueEntry>);
}

void Scheduler::Unlist(uint32_t slot) {
  // Order within a component's list means nothing: swap with the last.
  detail::DelayedCall& d = calls_[slot];
  auto& mine = d.owner->delayed_;
  uint32_t last = mine.back();
  mine[d.owner_slot] = last;
  calls_[last].owner_slot = d.owner_slot;
  mine.pop_back();
}

void Scheduler::FreeSlot(uint32_t slot) {
  detail::DelayedCall& d = calls_[slot];
  d.call = nullptr;  // what it captured goes now, not when the slot is reused
  d.owner = nullptr;
  d.queued = false;
  d.dead = true;
  free_slots_.push_back(slot);
}

void Scheduler::CancelInvoke(Component& owner, std::string_view name) {
  auto& mine = owner.delayed_;
  for (size_t i = mine.size(); i-- > 0;) {
    const uint32_t slot = mine[i];
    detail::DelayedCall& d = calls_[slot];
    if (!name.empty() && d.name != name) continue;
    d.dead = true;
    d.call = nullptr;
    if (d.queued) ++dead_in_heap_;
    Unlist(slot);
  }
  if (dead_in_heap_ > 64 && dead_in_heap_ * 2 > heap_.size()) RebuildHeap();
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
  if (name.empty()) return !owner.delayed_.empty();
  for (uint32_t slot : owner.delayed_)
    if (calls_[slot].name == name) return true;
  return false;
}

void Scheduler::RebuildHeap() {
  std::erase_if(heap_, [this](const DueEntry& e) {
    if (!calls_[e.slot].dead) return false;
    FreeSlot(e.slot);
    return true;
  });
  std::make_heap(heap_.begin(), heap_.end(), LaterCall<DueEntry>);
  dead_in_heap_ = 0;
}

void Scheduler::RunDue() {
  const double time = world_.Time();
  if (time < heap_.front().due - kWaitTolerance) return;
  const int64_t frame = world_.FrameCount();
  due_.clear();
  made_this_frame_.clear();
  while (!heap_.empty() && time >= heap_.front().due - kWaitTolerance) {
    std::pop_heap(heap_.begin(), heap_.end(), LaterCall<DueEntry>);
    DueEntry e = heap_.back();
    heap_.pop_back();
    detail::DelayedCall& d = calls_[e.slot];
    if (d.dead) {
      --dead_in_heap_;
      FreeSlot(e.slot);
      continue;
    }
    d.queued = false;
    (d.frame_made == frame ? made_this_frame_ : due_).push_back(e);
  }
  for (const DueEntry& e : made_this_frame_) {
    calls_[e.slot].queued = true;
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), LaterCall<DueEntry>);
  }
  // The calls that fall due together run in the order they were made.
  if (due_.size() > 1)
    std::sort(due_.begin(), due_.end(), [](const DueEntry& a, const DueEntry& b) { return a.serial < b.serial; });
  // A call may make more (calls_ may move) or cancel one of these: each is
  // looked up afresh, and what it needs is taken out before it runs.
  for (size_t i = 0; i < due_.size(); ++i) {
    const uint32_t slot = due_[i].slot;
    detail::DelayedCall& d = calls_[slot];
    if (d.dead) {  // cancelled by an earlier call of this pass
      FreeSlot(slot);
      continue;
    }
    Unlist(slot);
    Component* owner = d.owner;
    std::function<void()> call = std::move(d.call);
    FreeSlot(slot);
    detail::Guard(world_, *owner, "delayed call", call);
  }
  due_.clear();
}

// ---------------------------------------------------------------- ends

void Scheduler::Forget(Component& c) {
  std::vector<detail::SequenceRecord*> doomed;
  doomed.swap(c.sequences_);
  for (detail::SequenceRecord* r : doomed) Kill(*r);
  for (uint32_t slot : c.delayed_) {
    detail::DelayedCall& d = calls_[slot];
    d.dead = true;
    d.call = nullptr;
    if (d.queued) ++dead_in_heap_;
  }
  c.delayed_.clear();
}

void Scheduler::Sweep() {
  if (compact_needed_) {
    std::erase_if(sequences_, [](const auto& r) { return r->dead && !r->running; });
    compact_needed_ = false;
  }
  if (dead_in_heap_ > 64 && dead_in_heap_ * 2 > heap_.size()) RebuildHeap();
}

void Scheduler::EndAll() {
  for (auto& r : sequences_) {
    if (r->root) r->root.destroy();
    r->root = {};
    if (!r->dead) r->owner->sequences_.clear();
  }
  sequences_.clear();
  for (const detail::DelayedCall& d : calls_)
    if (!d.dead && d.owner) d.owner->delayed_.clear();
  calls_.clear();
  free_slots_.clear();
  heap_.clear();
  dead_in_heap_ = 0;
}

}  // namespace engine

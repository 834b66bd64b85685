/*
 * Simulates an ad network and the person watching its adverts, on game time. Starts, openings,
 * payments, rewards and closings are entries on a timeline; DeliverDue takes the due ones at the
 * start of a frame, lets each update the state and build its handler call, and runs that call
 * directly or through AdWorker. SimAdUser holds the play that is reserved and the one on screen,
 * which limits the person to one advert at a time. Faults change the number, order or thread of
 * the events.
 */
#include "platform/sim/sim_ad_network.h"

#include <stdexcept>
#include <utility>

#include "platform/engine/guarded.h"

namespace sim {

namespace ad = device::trace::ad;

namespace {

// Game time is a sum of frame steps: an answer due after 0.3 s must not
// slip a frame because eighteen steps of 1/60 add up a hair short.
constexpr double kDueSlack = 1e-9;

// The name lookups and AllAdFaults share this table; a fault without a row is named "unknown" and
// missing from the list.
struct FaultName {
  AdFault fault;
  std::string_view name;
};
constexpr FaultName kFaultNames[] = {
    {AdFault::kDuplicateReward, "duplicate_reward"}, {AdFault::kPaidAfterClose, "paid_after_close"},
    {AdFault::kPaidTwice, "paid_twice"},             {AdFault::kPaidBeforeShown, "paid_before_shown"},
    {AdFault::kRewardAfterClose, "reward_after_close"}, {AdFault::kNeverClose, "never_close"},
    {AdFault::kWorkerThread, "worker_thread"},       {AdFault::kExpired, "expired"},
    {AdFault::kNoPaid, "no_paid"},
};

// The cases follow the order of AdTraceValue's alternatives and must change with it, or std::get
// throws. Text is passed as a view of value, which the Trace callers keep alive until the world's
// Trace returns.
engine::TraceValue ToTraceValue(const AdTraceValue& value) {
  switch (value.index()) {
    case 1: return std::get<bool>(value);
    case 2: return std::get<int64_t>(value);
    case 3: return std::get<double>(value);
    case 4: return std::string_view(std::get<std::string>(value));
    default: return {};
  }
}

}  // namespace

std::string_view AdFaultName(AdFault fault) {
  for (const FaultName& f : kFaultNames)
    if (f.fault == fault) return f.name;
  return "unknown";
}

const std::vector<AdFault>& AllAdFaults() {
  static const std::vector<AdFault> all = [] {
    std::vector<AdFault> out;
    for (const FaultName& f : kFaultNames) out.push_back(f.fault);
    return out;
  }();
  return all;
}

std::optional<AdFault> AdFaultByName(std::string_view name) {
  for (const FaultName& f : kFaultNames)
    if (f.name == name) return f.fault;
  return std::nullopt;
}

bool IsRewardedFormat(std::string_view format) { return format == ad::kRewarded || format == ad::kRewardedInterstitial; }

AdUserBehaviour DefaultAdUserBehaviour(std::string_view format) {
  if (IsRewardedFormat(format)) return {AdUserBehaviour::Kind::kRewardThenClose, 5, 6};
  return {AdUserBehaviour::Kind::kClose, 0, 2};
}

// ---------------------------------------------------------------- the person

void SimAdUser::SetBehaviour(AdUserBehaviour behaviour, std::string_view network, std::string_view format) {
  behaviours_[{std::string(network), std::string(format)}] = behaviour;
}

AdUserBehaviour SimAdUser::BehaviourFor(std::string_view network, std::string_view format) const {
  // From the most specific to the most general. A habit set for a format on any network therefore
  // wins over one set for this network and any format.
  const std::pair<std::string, std::string> keys[] = {{std::string(network), std::string(format)},
                                                      {std::string(), std::string(format)},
                                                      {std::string(network), std::string()},
                                                      {std::string(), std::string()}};
  for (const auto& key : keys) {
    auto it = behaviours_.find(key);
    if (it != behaviours_.end()) return it->second;
  }
  return DefaultAdUserBehaviour(format);
}

std::optional<OnScreenAdvert> SimAdUser::OnScreen() const {
  // Looks at showing_, set when the advert opens, not at busy_, set when the show is accepted;
  // between the two nothing is on screen yet.
  const AdPlay* play = showing_.play.get();
  if (!play || play->closed) return std::nullopt;
  return OnScreenAdvert{play->network, play->format, world_.Time() - play->shown_at, play->rewarded,
                        play->reward_earned};
}

bool SimAdUser::UserEarnReward() {
  const std::shared_ptr<AdPlay>& play = showing_.play;
  if (!play || play->closed || !play->rewarded || play->reward_earned) return false;
  // Only queues the reward, so true means accepted, not yet earned. A second call before the
  // delivery also returns true, but its entry then finds the reward earned and drops out.
  showing_.network->Earn(play, 0);
  return true;
}

bool SimAdUser::UserClose() {
  const std::shared_ptr<AdPlay>& play = showing_.play;
  if (!play || play->closed) return false;
  showing_.network->Close(play, 0);
  return true;
}

// ---------------------------------------------------------------- the worker

AdWorker::~AdWorker() {
  {
    std::lock_guard lock(mutex_);
    // Changed under the mutex, so that Loop can't miss it between testing its condition and going
    // to sleep.
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

// Blocks until the worker has run the whole batch. Handlers thus run on another thread but not
// alongside the caller, and a pointer to the caller's vector is enough to hand the calls over.
std::vector<std::string> AdWorker::Run(std::vector<std::function<void()>>& calls) {
  if (calls.empty()) return {};
  std::unique_lock lock(mutex_);
  // Started at the first answer: a phone that never hears from the
  // network never pays for its thread.
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  calls_ = &calls;
  // The previous return moved from this vector, which leaves its content unspecified.
  failures_.clear();
  wake_.notify_one();
  done_.wait(lock, [this] { return calls_ == nullptr; });
  return std::move(failures_);
}

void AdWorker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || calls_ != nullptr; });
    // No calls here means stop_ woke the thread. A batch handed over before the stop is still run
    // first.
    if (!calls_) return;
    std::vector<std::function<void()>>& calls = *calls_;
    // Handlers run without the lock. The vector stays untouched meanwhile, because Run waits for
    // calls_ to become null.
    lock.unlock();
    std::vector<std::string> failures;
    // A handler's throw must not leave the thread: it would end the program.
    for (const auto& call : calls)
      engine::Guarded(call, [&](std::string_view what) { failures.emplace_back(what); });
    lock.lock();
    // Stored before calls_ is cleared and under the same lock, so Run finds the failures complete
    // when it wakes.
    failures_ = std::move(failures);
    calls_ = nullptr;
    done_.notify_one();
  }
}

// ---------------------------------------------------------------- the network

SimAdNetwork::SimAdNetwork(engine::World& world, SimAdUser& user, std::string_view network)
    : world_(world), user_(user), network_(network) {
  listener_ = world_.AddFrameStartListener([this] { DeliverDue(); });
}

SimAdNetwork::~SimAdNetwork() {
  // The listener captures this, so it has to go before the network does.
  world_.RemoveFrameStartListener(listener_);
  // Whatever the person was watching goes with the network that showed it.
  if (user_.showing_.network == this) user_.showing_ = {};
  // Checked apart from showing_, since a play that was accepted but hasn't opened is held by busy_
  // alone.
  if (user_.busy_ && user_.busy_->network == network_) user_.busy_.reset();
}

void SimAdNetwork::QueueLoad(std::string_view format, AdLoadOutcome outcome) {
  auto it = loads_.find(format);
  if (it == loads_.end()) it = loads_.emplace(std::string(format), std::deque<AdLoadOutcome>()).first;
  it->second.push_back(std::move(outcome));
}

void SimAdNetwork::QueueShow(std::string_view format, AdShowOutcome outcome) {
  auto it = shows_.find(format);
  if (it == shows_.end()) it = shows_.emplace(std::string(format), std::deque<AdShowOutcome>()).first;
  it->second.push_back(std::move(outcome));
}

// Faults are combined in one mask, so each AdFault value must be a bit of its own.
void SimAdNetwork::SetFault(AdFault fault, bool on) {
  if (on)
    faults_ |= static_cast<uint32_t>(fault);
  else
    faults_ &= ~static_cast<uint32_t>(fault);
}

// A queued outcome is used once and wins over the fill setting; fill_ decides only when the
// format's queue is empty.
AdLoadOutcome SimAdNetwork::NextLoad(std::string_view format) {
  auto it = loads_.find(format);
  if (it != loads_.end() && !it->second.empty()) {
    AdLoadOutcome next = std::move(it->second.front());
    it->second.pop_front();
    return next;
  }
  AdLoadOutcome fallback;
  if (!fill_) fallback.kind = AdLoadOutcome::Kind::kNoFill;
  return fallback;
}

AdShowOutcome SimAdNetwork::NextShow(std::string_view format) {
  auto it = shows_.find(format);
  if (it == shows_.end() || it->second.empty()) return {};
  AdShowOutcome next = std::move(it->second.front());
  it->second.pop_front();
  return next;
}

// Nothing is called from here. Even a delay of 0 waits for DeliverDue, so handlers don't run
// inside the call that scheduled them.
void SimAdNetwork::At(double after, AdPlay::Deliverer deliver) {
  timeline_.push(Entry{world_.Time() + after, next_seq_++, std::move(deliver)});
}

void SimAdNetwork::Start(std::function<std::function<void()>()> completed) {
  Trace(ad::kStart);
  switch (start_.kind) {
    case AdStartBehaviour::Kind::kThrows:
      throw std::runtime_error(start_.text);
    case AdStartBehaviour::Kind::kNever:
      return;
    case AdStartBehaviour::Kind::kAfter:
      // The deliverer itself runs inside DeliverDue; thread just names where the call it returns
      // will run. That holds for every entry on the timeline.
      At(start_.after, [this, completed = std::move(completed)](std::string_view thread) {
        started_ = true;
        Trace(ad::kStarted, {{ad::field::kThread, std::string(thread)}});
        return completed();
      });
      return;
  }
}

void SimAdNetwork::Trace(std::string_view type, std::initializer_list<AdTraceField> fields) {
  if (!world_.Tracing()) return;
  std::vector<engine::TraceField> out;
  out.reserve(fields.size() + 1);
  out.push_back({ad::field::kNetwork, network_});
  for (const AdTraceField& f : fields) out.push_back({f.name, ToTraceValue(f.value)});
  world_.Trace(type, out);
}

void SimAdNetwork::Trace(std::string_view type, const std::vector<AdTraceField>& fields) {
  if (!world_.Tracing()) return;
  std::vector<engine::TraceField> out;
  out.reserve(fields.size() + 1);
  out.push_back({ad::field::kNetwork, network_});
  for (const AdTraceField& f : fields) out.push_back({f.name, ToTraceValue(f.value)});
  world_.Trace(type, out);
}

void SimAdNetwork::DeliverDue() {
  if (timeline_.empty()) return;
  // Fixed for the whole loop, so an entry a delivery adds with delay 0 is due at once, while one
  // with a real delay waits for a later frame.
  const double now = world_.Time() + kDueSlack;
  if (timeline_.top().due > now) return;
  const bool on_main = AnswersOnMainThread();
  const std::string_view thread = on_main ? "main" : "worker";
  std::vector<std::function<void()>> batch;
  // What a delivery schedules for now (an opening's paid event, say) comes
  // in this same frame, after it.
  while (!timeline_.empty() && timeline_.top().due <= now) {
    AdPlay::Deliverer deliver = std::move(const_cast<Entry&>(timeline_.top()).deliver);
    // Popped before the deliverer runs, because running it may push new entries and move the
    // stored ones. The cast above is there to move the deliverer out, as top() gives a const
    // reference.
    timeline_.pop();
    std::function<void()> call = deliver(thread);
    // An empty call means the event fell away, such as a reward for an advert already closed.
    if (!call) continue;
    if (on_main)
      RunOnMain(call);
    else
      batch.push_back(std::move(call));
  }
  // On the worker the handlers run after all of the frame's deliverers, so they meet the state
  // those left; on the main thread each handler runs before the next deliverer.
  Flush(batch);
}

void SimAdNetwork::Flush(std::vector<std::function<void()>>& batch) {
  if (batch.empty()) return;
  // Logged after Run has returned, so the worker thread itself never touches the world.
  for (const std::string& failure : worker_.Run(batch))
    world_.LogFailure(std::string(network_) + " event handler failed: " + failure);
  batch.clear();
}

void SimAdNetwork::RunOnMain(const std::function<void()>& call) {
  engine::Guarded(call, [&](std::string_view what) {
    world_.LogFailure(std::string(network_) + " event handler failed: " + std::string(what));
  });
}

std::optional<AdShowOutcome> SimAdNetwork::StartPlay(std::shared_ptr<AdPlay> play) {
  if (user_.Busy()) return AlreadyShowing();
  // Reserved now although the opening waits for a delivery; otherwise two shows before it would
  // both be accepted.
  user_.busy_ = play;
  // Queued ahead of the opening with the same delay, so that the payment comes first.
  if (HasFault(AdFault::kPaidBeforeShown) && !HasFault(AdFault::kNoPaid)) At(0, play->paid);
  At(0, [this, play](std::string_view thread) {
    play->shown_at = world_.Time();
    user_.showing_ = {play, this};
    std::function<void()> call = play->shown(thread);
    Opened(play);
    return call;
  });
  return std::nullopt;
}

void SimAdNetwork::Opened(const std::shared_ptr<AdPlay>& play) {
  if (!HasFault(AdFault::kNoPaid) && !HasFault(AdFault::kPaidAfterClose)) {
    // Payments left to send after the opening. StartPlay has already queued one under
    // kPaidBeforeShown, so that fault alone leaves 0 here, and together with kPaidTwice it leaves
    // 1. Under kPaidAfterClose the closing sends them.
    int paid = HasFault(AdFault::kPaidTwice) ? 2 : 1;
    if (HasFault(AdFault::kPaidBeforeShown)) --paid;
    for (int i = 0; i < paid; ++i) At(0, play->paid);
  }
  const AdUserBehaviour habit = user_.BehaviourFor(play->network, play->format);
  switch (habit.kind) {
    case AdUserBehaviour::Kind::kClose:
    case AdUserBehaviour::Kind::kCloseBeforeReward:
      Close(play, habit.close_at);
      break;
    case AdUserBehaviour::Kind::kRewardThenClose:
      // Queued before the closing, because a closed play earns nothing.
      Earn(play, habit.reward_at);
      Close(play, habit.close_at);
      break;
    case AdUserBehaviour::Kind::kNeverClose:
    // Nothing is scheduled, so the advert stays up until UserClose.
    case AdUserBehaviour::Kind::kManual:
      break;
  }
}

// The conditions are tested at delivery, not here, because the play may be closed or rewarded by
// another entry in the meantime.
void SimAdNetwork::Earn(const std::shared_ptr<AdPlay>& play, double after) {
  At(after, [this, play](std::string_view thread) -> std::function<void()> {
    // Once closed, the advert can no longer be watched to its end.
    if (play->closed || play->reward_earned || !play->rewarded) return {};
    play->reward_earned = true;
    // The reward counts as earned, but its event is held back until Close sends it.
    if (HasFault(AdFault::kRewardAfterClose)) return {};
    if (HasFault(AdFault::kDuplicateReward)) At(0, play->reward);
    return play->reward(thread);
  });
}

void SimAdNetwork::Close(const std::shared_ptr<AdPlay>& play, double after) {
  At(after, [this, play](std::string_view thread) -> std::function<void()> {
    // Under kNeverClose even UserClose has no effect: the play keeps busy_, and further shows are
    // turned down.
    if (play->closed || HasFault(AdFault::kNeverClose)) return {};
    play->closed = true;
    // Released before the closed handler runs, so that the handler can already start the next
    // advert. The comparisons keep a play from releasing another one's hold.
    if (user_.busy_ == play) user_.busy_.reset();
    if (user_.showing_.play == play) user_.showing_ = {};
    std::function<void()> call = play->closed_event(thread);
    // Queued behind the closed event, whose call is returned below and so goes out first.
    if (play->reward_earned && HasFault(AdFault::kRewardAfterClose)) EmitReward(play, 0);
    if (HasFault(AdFault::kPaidAfterClose) && !HasFault(AdFault::kNoPaid)) {
      const int paid = HasFault(AdFault::kPaidTwice) ? 2 : 1;
      for (int i = 0; i < paid; ++i) At(0, play->paid);
    }
    return call;
  });
}

void SimAdNetwork::EmitReward(const std::shared_ptr<AdPlay>& play, double after) {
  At(after, play->reward);
  // A second entry with the same delay; the handler hears of the reward twice, while reward_earned
  // was set just once.
  if (HasFault(AdFault::kDuplicateReward)) At(after, play->reward);
}

}  // namespace sim

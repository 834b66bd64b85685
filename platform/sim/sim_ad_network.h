#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/device/ad_trace.h"
#include "platform/engine/world.h"

// What the two simulated ad networks share: the clock of their answers, the
// thread they answer on, the outcomes a test or a scenario queues for them,
// the faults a real network may show, and the person who watches (and
// closes) the adverts.
namespace sim {

// ---- what a network answers

inline constexpr double kDefaultLoadLatency = 0.3;
inline constexpr double kDefaultStartDelay = 0.5;

// One load's answer. Without a queued one a load fills after
// kDefaultLoadLatency; with fill switched off it answers no fill.
struct AdLoadOutcome {
  enum class Kind { kFill, kNoFill, kSilent, kNeither };
  Kind kind = Kind::kFill;
  double after = kDefaultLoadLatency;  // game seconds from the load
  std::optional<int32_t> code;  // no fill: the network's own code when empty
  std::string message;          // no fill: the network's own text when empty
  std::string response_info;    // AdMob's response information

  static AdLoadOutcome Fill(double after = kDefaultLoadLatency) { return {Kind::kFill, after, {}, {}, {}}; }
  static AdLoadOutcome NoFill(double after = kDefaultLoadLatency, std::optional<int32_t> code = {},
                              std::string message = {}, std::string response_info = {}) {
    return {Kind::kNoFill, after, code, std::move(message), std::move(response_info)};
  }
  static AdLoadOutcome Silent() { return {Kind::kSilent, 0, {}, {}, {}}; }
  static AdLoadOutcome Neither(double after = kDefaultLoadLatency) { return {Kind::kNeither, after, {}, {}, {}}; }
};

// One Show's answer: on screen (the default), a display failure the network
// reports, or a throw out of the Show call itself.
struct AdShowOutcome {
  enum class Kind { kShow, kFail, kThrow };
  Kind kind = Kind::kShow;
  int32_t code = 0;
  std::string message;

  static AdShowOutcome Fail(int32_t code, std::string message = {}) { return {Kind::kFail, code, std::move(message)}; }
  static AdShowOutcome Throw(std::string text) { return {Kind::kThrow, 0, std::move(text)}; }
};

// How start-up goes: started after a delay, a start call that throws, or a
// start that never completes.
struct AdStartBehaviour {
  enum class Kind { kAfter, kThrows, kNever };
  Kind kind = Kind::kAfter;
  double after = kDefaultStartDelay;
  std::string text = "start-up failed";

  static AdStartBehaviour After(double seconds) { return {Kind::kAfter, seconds, {}}; }
  static AdStartBehaviour Throws(std::string text) { return {Kind::kThrows, 0, std::move(text)}; }
  static AdStartBehaviour Never() { return {Kind::kNever, 0, {}}; }
};

// The misbehaviour a real network is allowed, each switched on by itself.
enum class AdFault : uint32_t {
  kDuplicateReward = 1u << 0,   // the reward event comes twice
  kPaidAfterClose = 1u << 1,    // the paid event comes after the close instead of at the opening
  kPaidTwice = 1u << 2,         // two paid events at the opening
  kPaidBeforeShown = 1u << 3,   // the paid event comes before the opening
  kRewardAfterClose = 1u << 4,  // an earned reward comes only after the close
  kNeverClose = 1u << 5,        // the close never comes, whatever the person does
  kWorkerThread = 1u << 6,      // AdMob answers on its thread even when asked for the main one
  kExpired = 1u << 7,           // every held AdMob advert says it cannot be shown
  kNoPaid = 1u << 8,            // no paid event at all
};
std::string_view AdFaultName(AdFault fault);
// Every fault, in the order the words list them.
const std::vector<AdFault>& AllAdFaults();
std::optional<AdFault> AdFaultByName(std::string_view name);

// ---- the person watching

// What the person does with a full-screen advert once it is on screen.
struct AdUserBehaviour {
  enum class Kind { kClose, kRewardThenClose, kCloseBeforeReward, kNeverClose, kManual };
  Kind kind = Kind::kClose;
  double reward_at = 5;  // game seconds on screen
  double close_at = 2;

  static AdUserBehaviour CloseAfter(double s) { return {Kind::kClose, 0, s}; }
  static AdUserBehaviour RewardThenClose(double reward, double close) { return {Kind::kRewardThenClose, reward, close}; }
  static AdUserBehaviour CloseBeforeReward(double s) { return {Kind::kCloseBeforeReward, 0, s}; }
  static AdUserBehaviour NeverClose() { return {Kind::kNeverClose, 0, 0}; }
  static AdUserBehaviour Manual() { return {Kind::kManual, 0, 0}; }
};
// The person's habit unless told otherwise: a plain advert closed after
// 2 s, a rewarded one watched to its reward at 5 s and closed at 6 s.
AdUserBehaviour DefaultAdUserBehaviour(std::string_view format);
bool IsRewardedFormat(std::string_view format);

// One impression of a full-screen advert, from its Show to its close. The
// network fills in what each of its events does; the shared machinery
// decides when they come. Each deliverer runs on the main thread when its
// event falls due, records it and returns the handler call to make (empty
// for none), which the network then makes on its own thread or the main one.
struct AdPlay {
  using Deliverer = std::function<std::function<void()>(std::string_view thread)>;
  std::string_view network;
  std::string_view format;
  bool rewarded = false;
  double shown_at = -1;  // game time; -1 until on screen
  bool reward_earned = false;
  bool closed = false;
  Deliverer shown, paid, reward, closed_event;
};

// What full-screen advert is on screen now, for the player and the tests.
struct OnScreenAdvert {
  std::string_view network;
  std::string_view format;
  double seconds_on_screen = 0;
  bool rewarded = false;
  bool reward_earned = false;
};

class SimAdNetwork;

// The person in front of the phone, shared by both networks: one screen
// holds at most one full-screen advert, and the person acts on it by habit
// (per network and format, per format, or for all) or, in manual mode, when
// told to (the desktop player's buttons).
class SimAdUser {
 public:
  explicit SimAdUser(engine::World& world) : world_(world) {}
  SimAdUser(const SimAdUser&) = delete;
  SimAdUser& operator=(const SimAdUser&) = delete;

  // An empty network or format means "any"; the most specific habit wins.
  void SetBehaviour(AdUserBehaviour behaviour, std::string_view network = {}, std::string_view format = {});
  void ClearBehaviours() { behaviours_.clear(); }
  AdUserBehaviour BehaviourFor(std::string_view network, std::string_view format) const;

  std::optional<OnScreenAdvert> OnScreen() const;
  // The person earns the reward of the rewarded advert on screen, or closes
  // the advert on screen: the network hears it in the next frame. False when
  // there is nothing to act on (no advert, not rewarded, already earned).
  bool UserEarnReward();
  bool UserClose();

 private:
  friend class SimAdNetwork;
  struct Showing {
    std::shared_ptr<AdPlay> play;
    SimAdNetwork* network = nullptr;
  };
  bool Busy() const { return busy_ != nullptr; }

  engine::World& world_;
  std::map<std::pair<std::string, std::string>, AdUserBehaviour> behaviours_;
  // Taken at the Show the network accepts, given back at the close.
  std::shared_ptr<AdPlay> busy_;
  Showing showing_;
};

// The network's own thread: long-lived, handed a batch of handler calls at
// a time and waited for, so the main thread knows every answer of a frame
// has been heard before the frame goes on.
class AdWorker {
 public:
  AdWorker() = default;
  ~AdWorker();
  AdWorker(const AdWorker&) = delete;
  AdWorker& operator=(const AdWorker&) = delete;
  // Runs the calls in order on the worker and returns once all have run,
  // with the text of each that threw.
  std::vector<std::string> Run(std::vector<std::function<void()>>& calls);
  bool Started() const { return thread_.joinable(); }

 private:
  void Loop();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::function<void()>>* calls_ = nullptr;
  std::vector<std::string> failures_;
  bool stop_ = false;
};

// A value of an owned trace field: trace values only point at their text,
// and a network records an event long after the call that made it returned.
using AdTraceValue = std::variant<std::monostate, bool, int64_t, double, std::string>;
struct AdTraceField {
  std::string_view name;
  AdTraceValue value;
};

// The machinery of one simulated network: its timeline of answers keyed by
// game time, delivered from the world's frame-start listener in the frame
// whose game time first reaches them (in the order made when two are due
// together); its outcome queues per format; its start-up, fill switch and
// faults; its worker thread.
class SimAdNetwork {
 public:
  SimAdNetwork(engine::World& world, SimAdUser& user, std::string_view network);
  virtual ~SimAdNetwork();
  SimAdNetwork(const SimAdNetwork&) = delete;
  SimAdNetwork& operator=(const SimAdNetwork&) = delete;

  // ---- scripting
  void SetStartBehaviour(AdStartBehaviour behaviour) { start_ = std::move(behaviour); }
  // Queues the answer of the next load of a format (trace names: banner,
  // square_banner, interstitial, ...).
  void QueueLoad(std::string_view format, AdLoadOutcome outcome);
  void QueueShow(std::string_view format, AdShowOutcome outcome);
  void SetFill(bool on) { fill_ = on; }
  bool Fill() const { return fill_; }
  void SetFault(AdFault fault, bool on);
  bool HasFault(AdFault fault) const { return (faults_ & static_cast<uint32_t>(fault)) != 0; }
  void ClearFaults() { faults_ = 0; }
  // Whether start-up has completed.
  bool Started() const { return started_; }
  // Answers still to come, and whether the worker thread was ever started.
  size_t Pending() const { return timeline_.size(); }
  bool WorkerStarted() const { return worker_.Started(); }
  std::string_view NetworkName() const { return network_; }

 protected:
  // Whether this network's answers come on the main thread now.
  virtual bool AnswersOnMainThread() const { return false; }
  // The display failure when another full-screen advert is on screen.
  virtual AdShowOutcome AlreadyShowing() const = 0;

  // Schedules `deliver` at game time now + after.
  void At(double after, AdPlay::Deliverer deliver);
  // A start call, as both networks take it: recorded, then by the start-up
  // behaviour thrown out of the call, never answered, or completed after
  // its delay, when `completed` gives the handler call to make (empty for
  // none). It is asked only then, so it hands over the handlers of that
  // moment.
  void Start(std::function<std::function<void()>()> completed);
  AdLoadOutcome NextLoad(std::string_view format);
  AdShowOutcome NextShow(std::string_view format);
  // Plays an accepted full-screen advert: its opening now, then its paid
  // event, reward and close by the person's habit and the faults. Returns
  // the display failure to report instead when the screen is taken.
  std::optional<AdShowOutcome> StartPlay(std::shared_ptr<AdPlay> play);
  void Trace(std::string_view type, std::initializer_list<AdTraceField> fields = {});
  void Trace(std::string_view type, const std::vector<AdTraceField>& fields);

  engine::World& world_;
  SimAdUser& user_;
  AdStartBehaviour start_;

 private:
  friend class SimAdUser;
  struct Entry {
    double due;
    uint64_t seq;
    AdPlay::Deliverer deliver;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };

  void DeliverDue();
  void Flush(std::vector<std::function<void()>>& batch);
  void RunOnMain(const std::function<void()>& call);
  // The person's side of a play.
  void Opened(const std::shared_ptr<AdPlay>& play);
  void Earn(const std::shared_ptr<AdPlay>& play, double after);
  void Close(const std::shared_ptr<AdPlay>& play, double after);
  void EmitReward(const std::shared_ptr<AdPlay>& play, double after);

  std::string_view network_;
  std::priority_queue<Entry, std::vector<Entry>, Later> timeline_;
  uint64_t next_seq_ = 0;
  std::map<std::string, std::deque<AdLoadOutcome>, std::less<>> loads_;
  std::map<std::string, std::deque<AdShowOutcome>, std::less<>> shows_;
  bool fill_ = true;
  bool started_ = false;
  uint32_t faults_ = 0;
  int listener_ = 0;
  AdWorker worker_;
};

}  // namespace sim

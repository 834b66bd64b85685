/*
 * Plays a phone's notification service inside a simulated world. Calls from the app take effect in
 * memory and are traced, but neither permission answers nor due notifications are handed out
 * during the call. Both wait for the world's next frame start, where DeliverDue settles requests
 * first and then marks notifications whose time has come. Requests sit in open_ or remembered_,
 * notifications in held_ by identifier. A channel has to be registered before Send or Update may
 * name it. Keep and Restore carry the lasting part of this state into another world.
 */
#include "platform/sim/sim_notifications.h"

#include <array>
#include <span>
#include <thread>
#include <utility>

#include "platform/device/notification_trace.h"

namespace sim {

namespace nt = device::trace::notify;
namespace nf = device::trace::notify::field;
using device::NotificationPermissionStatus;

std::string_view SimNotifications::AnswerName(Answer answer) {
  switch (answer) {
    case Answer::kAllow:
      return nt::kAllowed;
    case Answer::kDeny:
      return nt::kDenied;
    case Answer::kNever:
      return "never";
  }
  return nt::kDenied;
}

SimNotifications::SimNotifications(engine::World& world) : world_(world) {
  // The listener captures this, so the object must stay at one address for as long as it is
  // registered.
  listener_ = world_.AddFrameStartListener([this] { DeliverDue(); });
}

// Without this the world would go on calling a lambda that points to a destroyed object. It also
// means the world must outlive this service.
SimNotifications::~SimNotifications() { world_.RemoveFrameStartListener(listener_); }

// The list is chosen now, not at delivery. With no scripted answer and a stored outcome the
// request goes to remembered_ and gets that outcome, even if a script is set before the next
// frame. Otherwise it goes to open_, for the prompt or the script to settle.
std::shared_ptr<device::NotificationPermissionRequest> SimNotifications::RequestPermission() {
  world_.Trace(nt::kPermissionRequest);
  auto request = std::make_shared<device::NotificationPermissionRequest>();
  // Answered no sooner than the next frame start, even when the answer is
  // already known: the phone's prompt takes at least that long.
  if (!answer_ && world_.Prefs().HasKey(device::kNotificationPermissionKey))
    remembered_.push_back(request);
  else
    open_.push_back(request);
  return request;
}

// A scripted allow or deny keeps the prompt down, because the next frame start settles the request
// by itself. kNever does not, so the prompt stays up. Once the person has answered, this is false
// until DeliverDue has used the answer, so a second AnswerPrompt in the same frame is refused.
bool SimNotifications::PromptUp() const {
  return !open_.empty() && !prompt_answer_ && (!answer_ || *answer_ == Answer::kNever);
}

bool SimNotifications::AnswerPrompt(bool allow) {
  if (!PromptUp()) return false;
  prompt_answer_ = allow ? Answer::kAllow : Answer::kDeny;
  return true;
}

void SimNotifications::RegisterChannelGroup(std::string_view id, std::string_view name) {
  // Registering a known group again replaces its name.
  groups_.insert_or_assign(std::string(id), std::string(name));
  world_.Trace(nt::kChannelGroup, {{nf::kId, id}, {nf::kName, name}});
}

void SimNotifications::RegisterChannel(const device::NotificationChannel& channel) {
  auto it = channels_.find(channel.id);
  if (it == channels_.end()) {
    // A first registration picks up switches made earlier: after SwitchChannel("news", false),
    // off_ holds "news" and the channel starts disabled. The lookup has to come before the erase
    // below, after which ChannelState alone carries the switch.
    it = channels_.emplace(channel.id, ChannelState{channel, !all_off_ && !off_.contains(channel.id)}).first;
    off_.erase(channel.id);
  } else {
    // Only the description is replaced; the person's switch survives a repeated registration.
    it->second.channel = channel;
  }
  world_.Trace(nt::kChannel, {{nf::kId, channel.id},
                              {nf::kName, channel.name},
                              {nf::kDescription, channel.description},
                              {nf::kGroup, channel.group},
                              {nf::kImportance, static_cast<int>(channel.importance)}});
}

// nullopt means the channel was never registered, which differs from registered but switched off.
std::optional<bool> SimNotifications::ChannelEnabled(std::string_view id) const {
  const auto it = channels_.find(id);
  if (it == channels_.end()) return std::nullopt;
  return it->second.enabled;
}

// The pointer leads into channels_ and stays valid until Restore replaces the map; a repeated
// registration changes what it points to.
const device::NotificationChannel* SimNotifications::Channel(std::string_view id) const {
  const auto it = channels_.find(id);
  return it == channels_.end() ? nullptr : &it->second.channel;
}

// kUnknown covers cancelled identifiers as well as those never sent.
device::NotificationStatus SimNotifications::Status(int id) const {
  const auto it = held_.find(id);
  if (it == held_.end()) return device::NotificationStatus::kUnknown;
  return it->second.delivered ? device::NotificationStatus::kDelivered : device::NotificationStatus::kScheduled;
}

void SimNotifications::Trace(std::string_view type, const Held& held) const {
  world_.Trace(type, {{nf::kId, held.id},
                      {nf::kChannel, held.channel},
                      {nf::kTitle, held.notification.title},
                      {nf::kText, held.notification.text},
                      {nf::kFireTime, held.notification.fire_time},
                      {nf::kForeground, held.notification.show_in_foreground}});
}

void SimNotifications::Send(const device::LocalNotification& notification, std::string_view channel, int id) {
  if (!channels_.contains(channel)) {
    world_.Trace(nt::kDropped, {{nf::kId, id}, {nf::kChannel, channel}, {nf::kAction, nt::kSendAction}, {nf::kReason, nt::kNoChannel}});
    return;
  }
  // Reusing an identifier replaces what was held, and a delivered one becomes scheduled again. A
  // fire time already past is not acted on here but at the next frame start.
  Held& held = held_[id] = Held{id, std::string(channel), notification, false};
  Trace(nt::kSend, held);
}

// Changes only a notification still waiting for its time. If the channel is missing too, that
// reason is the one recorded.
void SimNotifications::Update(int id, const device::LocalNotification& notification, std::string_view channel) {
  const auto it = held_.find(id);
  std::string_view reason;
  if (!channels_.contains(channel))
    reason = nt::kNoChannel;
  else if (it == held_.end() || it->second.delivered)
    reason = nt::kNotScheduled;
  // Emptiness is the test for success, so each reason text must be non-empty. Past this block the
  // iterator is known to point to a scheduled entry.
  if (!reason.empty()) {
    world_.Trace(nt::kDropped, {{nf::kId, id}, {nf::kChannel, channel}, {nf::kAction, nt::kUpdateAction}, {nf::kReason, reason}});
    return;
  }
  it->second.channel = std::string(channel);
  it->second.notification = notification;
  Trace(nt::kUpdate, it->second);
}

void SimNotifications::CancelAllDisplayed() {
  int64_t count = 0;
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->second.delivered) {
      // erase returns the next entry; advancing the erased iterator would be invalid.
      it = held_.erase(it);
      ++count;
    } else {
      ++it;
    }
  }
  world_.Trace(nt::kCancelDisplayed, {{nf::kCount, count}});
}

void SimNotifications::CancelAll() {
  // Counted before the clear, and includes both scheduled and displayed notifications.
  const auto count = static_cast<int64_t>(held_.size());
  held_.clear();
  world_.Trace(nt::kCancelAll, {{nf::kCount, count}});
}

void SimNotifications::SwitchChannel(std::string_view id, bool enabled) {
  if (id.empty()) {
    all_off_ = !enabled;
    // Single entries are dropped because the general switch now decides for channels not yet
    // registered.
    off_.clear();
    for (auto& [channel_id, state] : channels_) state.enabled = enabled;
  } else if (auto it = channels_.find(id); it != channels_.end()) {
    it->second.enabled = enabled;
  } else if (enabled) {
    // Looked up by view and erased by iterator, which needs no temporary string.
    if (auto off = off_.find(id); off != off_.end()) off_.erase(off);
  } else {
    off_.insert(std::string(id));
  }
  world_.Trace(nt::kChannelSwitch, {{nf::kId, id}, {nf::kEnabled, enabled}});
}

// Runs at each frame start. The prompt's answer goes first, then remembered outcomes, then the
// scripted answer, and notifications last.
void SimNotifications::DeliverDue() {
  if (prompt_answer_) {
    const Answer answer = *prompt_answer_;
    prompt_answer_.reset();
    // The list is emptied before the loop, so a request made while these are answered joins the
    // member list instead of changing the one being walked.
    auto open = std::move(open_);
    open_.clear();
    for (const auto& request : open) Deliver(request, answer);
  }
  if (!remembered_.empty()) {
    auto remembered = std::move(remembered_);
    remembered_.clear();
    // Only a stored 1 allows; 0, another value or a key removed since the request denies.
    const Answer answer =
        world_.Prefs().GetInt(device::kNotificationPermissionKey, 0) == 1 ? Answer::kAllow : Answer::kDeny;
    for (const auto& request : remembered) Deliver(request, answer);
  }
  // Also settles requests that were already open when the script was set.
  if (answer_ && *answer_ != Answer::kNever && !open_.empty()) {
    auto open = std::move(open_);
    open_.clear();
    for (const auto& request : open) Deliver(request, *answer_);
  }
  // Read once, so the whole pass compares with the same moment. With a clock start of 100 and
  // world time 5, a fire time of 105 is due and 105.5 waits. Entries are visited by identifier,
  // not by fire time, and stay in held_ once delivered.
  const double now = LocalTimeNow();
  for (auto& [id, held] : held_) {
    if (held.delivered || held.notification.fire_time > now) continue;
    held.delivered = true;
    world_.Trace(nt::kDelivered, {{nf::kId, id}, {nf::kChannel, held.channel}, {nf::kTitle, held.notification.title}});
  }
}

// Storing the outcome here is what sends later unscripted requests to remembered_ instead of the
// prompt.
void SimNotifications::Deliver(const std::shared_ptr<device::NotificationPermissionRequest>& request, Answer answer) {
  const bool allowed = answer == Answer::kAllow;
  // The store and the record on the main thread; only the status crosses
  // from the worker, as the phone's answer does.
  world_.Prefs().SetInt(device::kNotificationPermissionKey, allowed ? 1 : 0);
  world_.Trace(nt::kPermissionAnswer, {{nf::kAnswer, AnswerName(answer)}, {nf::kThread, nt::kWorker}});
  std::thread worker([request, allowed] {
    request->Answer(allowed ? NotificationPermissionStatus::kAllowed : NotificationPermissionStatus::kDenied);
  });
  // Destroying a thread that is still joinable would end the program.
  worker.join();
}

// Saves the current local time rather than clock_start_, which only has meaning together with this
// world's time.
SimNotifications::Kept SimNotifications::Keep() const {
  return Kept{LocalTimeNow(), groups_, channels_, off_, all_off_, held_};
}

void SimNotifications::Restore(Kept kept) {
  // Chosen so that LocalTimeNow gives the kept time at this moment: with 500 kept and a world time
  // of 2, the start becomes 498.
  clock_start_ = kept.local_time - world_.Time();
  groups_ = std::move(kept.groups);
  channels_ = std::move(kept.channels);
  off_ = std::move(kept.off);
  all_off_ = kept.all_off;
  held_ = std::move(kept.held);
}

void SimNotifications::Dump() {
  // The event only views its texts: every one is kept here until it is
  // recorded.
  constexpr size_t kFields = 7;
  std::vector<std::array<engine::TraceField, kFields>> fields;
  std::vector<engine::TraceValue> list;
  fields.reserve(held_.size());
  for (const auto& [id, held] : held_) {
    fields.push_back({{{nf::kId, id},
                       {nf::kStatus, held.delivered ? nt::kDeliveredStatus : nt::kScheduled},
                       {nf::kChannel, held.channel},
                       {nf::kTitle, held.notification.title},
                       {nf::kText, held.notification.text},
                       {nf::kFireTime, held.notification.fire_time},
                       {nf::kForeground, held.notification.show_in_foreground}}});
  }
  // Views are taken only after fields has stopped growing, since a reallocation would move the
  // arrays they point to.
  for (const auto& f : fields) list.emplace_back(std::span<const engine::TraceField>(f));
  world_.Trace(nt::kDump, {{nf::kNotifications, std::span<const engine::TraceValue>(list)}});
}

}  // namespace sim

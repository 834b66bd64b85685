#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/notifications.h"
#include "platform/device/service_prompts.h"
#include "platform/engine/world.h"

namespace sim {

// The phone's local notification service. A permission request shows the
// prompt (recorded) and waits for the person, whom a test or the scenario
// plays: an answer set with AnswerPermission is delivered at the next frame
// start, written into the preference store on the main thread and then
// into the request on a worker thread, which is joined before the frame goes
// on, so runs stay deterministic. kNever leaves every request pending for
// good. The schedule is kept here, on the phone's local clock, which runs
// with the world's game time from LocalClockStart(); a notification whose
// fire time has come is moved to the display at a frame start.
//
// Without a scripted answer a request waits for the person at the prompt
// (AnswerPrompt), unless the person answered one before on this phone (the
// outcome is in the store): the phone then asks no more and answers with
// that, at the next frame start.
class SimNotifications : public device::LocalNotifications, public device::NotificationPrompt {
 public:
  enum class Answer { kAllow, kDeny, kNever };
  static std::string_view AnswerName(Answer answer);

  struct Held {
    int id = 0;
    std::string channel;
    device::LocalNotification notification;
    bool delivered = false;
  };

  explicit SimNotifications(engine::World& world);
  ~SimNotifications() override;
  SimNotifications(const SimNotifications&) = delete;
  SimNotifications& operator=(const SimNotifications&) = delete;

  // ---- device::LocalNotifications
  std::shared_ptr<device::NotificationPermissionRequest> RequestPermission() override;
  void RegisterChannelGroup(std::string_view id, std::string_view name) override;
  void RegisterChannel(const device::NotificationChannel& channel) override;
  std::optional<bool> ChannelEnabled(std::string_view id) const override;
  device::NotificationStatus Status(int id) const override;
  void Send(const device::LocalNotification& notification, std::string_view channel, int id) override;
  void Update(int id, const device::LocalNotification& notification, std::string_view channel) override;
  void CancelAllDisplayed() override;
  void CancelAll() override;
  double LocalTimeNow() const override { return clock_start_ + world_.Time(); }

  // ---- the person and the phone, scripted
  // How the open request and every later one are answered; nullopt (the
  // start) lets them wait.
  void AnswerPermission(std::optional<Answer> answer) { answer_ = answer; }
  // The person switches a channel off or on in the phone's settings; `id`
  // empty means every channel, those registered later included.
  void SwitchChannel(std::string_view id, bool enabled);
  void SetLocalClockStart(double seconds) { clock_start_ = seconds; }

  // ---- device::NotificationPrompt
  bool PromptUp() const override;
  bool AnswerPrompt(bool allow) override;

  // ---- what a test or a scenario reads
  // Scheduled and displayed, by identifier.
  const std::map<int, Held>& Notifications() const { return held_; }
  const device::NotificationChannel* Channel(std::string_view id) const;
  const std::map<std::string, std::string, std::less<>>& Groups() const { return groups_; }
  size_t PendingRequests() const { return open_.size() + remembered_.size(); }
  // Records every notification held as one event, like the object tree.
  void Dump();

  // What outlives the app on the phone: channels, the person's switches, the
  // schedule and the local clock. A request the old app left open is gone
  // with it.
  struct ChannelState {
    device::NotificationChannel channel;
    bool enabled = true;
  };
  struct Kept {
    double local_time = 0;
    std::map<std::string, std::string, std::less<>> groups;
    std::map<std::string, ChannelState, std::less<>> channels;
    std::set<std::string, std::less<>> off;
    bool all_off = false;
    std::map<int, Held> held;
  };
  Kept Keep() const;
  // Into the service of a newly started world, before its first frame: the
  // local clock goes on from where the kept one stood.
  void Restore(Kept kept);

 private:

  void DeliverDue();
  void Deliver(const std::shared_ptr<device::NotificationPermissionRequest>& request, Answer answer);
  void Trace(std::string_view type, const Held& held) const;

  engine::World& world_;
  int listener_ = 0;
  double clock_start_ = 0;
  std::optional<Answer> answer_;
  std::vector<std::shared_ptr<device::NotificationPermissionRequest>> open_;
  std::optional<Answer> prompt_answer_;  // the person's, for the open requests
  std::vector<std::shared_ptr<device::NotificationPermissionRequest>> remembered_;
  std::map<std::string, std::string, std::less<>> groups_;
  std::map<std::string, ChannelState, std::less<>> channels_;
  // Switched off by the person before the app registered them.
  std::set<std::string, std::less<>> off_;
  bool all_off_ = false;
  std::map<int, Held> held_;
};

}  // namespace sim

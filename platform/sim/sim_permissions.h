#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/device/permissions.h"
#include "platform/engine/world.h"

namespace sim {

// The phone's permission dialog. A request shows the dialog (recorded as
// `permission` {asked}) and waits for the person, whom the scenario plays:
// an answer is recorded as `permission` {asked, answer} and then delivered
// on a worker thread of its own, as the phone may, so the game's hand-over
// to the main thread is really exercised. The worker is joined before the
// answer returns, which keeps runs deterministic.
class SimPermissions : public device::PermissionService {
 public:
  // kRefuseForGood is the refusal with "don't ask again" ticked.
  enum class Answer { kGrant, kRefuse, kRefuseForGood };
  static std::string_view AnswerName(Answer answer);

  explicit SimPermissions(engine::World& world) : world_(world) {}
  SimPermissions(const SimPermissions&) = delete;
  SimPermissions& operator=(const SimPermissions&) = delete;

  bool HasUserAuthorizedPermission(std::string_view permission) override;
  void RequestUserPermission(std::string_view permission, device::PermissionCallbacks callbacks) override;

  // The person answers the oldest open dialog; false when none is open.
  bool AnswerOldest(Answer answer);
  // From now on every request is answered at once with this; nullopt lets
  // requests wait for AnswerOldest again.
  void SetAutoAnswer(std::optional<Answer> answer) { auto_answer_ = answer; }
  // As if granted in an earlier session.
  void Grant(std::string_view permission) { granted_.insert(std::string(permission)); }
  size_t Pending() const { return pending_.size(); }

 private:
  struct Request {
    std::string permission;
    device::PermissionCallbacks callbacks;
  };

  void Deliver(Request request, Answer answer);

  engine::World& world_;
  std::set<std::string, std::less<>> granted_;
  std::deque<Request> pending_;
  std::optional<Answer> auto_answer_;
};

}  // namespace sim

/*
 * Plays the person at a permission dialog. A request is either answered on the spot by the
 * automatic answer or queued until AnswerOldest takes it, oldest first. Both ways end in Deliver,
 * which records the answer, updates the granted set and runs the matching callback on a worker
 * thread.
 */
#include "platform/sim/sim_permissions.h"

#include <exception>
#include <thread>
#include <utility>

#include "platform/device/device_trace.h"
#include "platform/engine/guarded.h"

namespace sim {

std::string_view SimPermissions::AnswerName(Answer answer) {
  switch (answer) {
    case Answer::kGrant:
      return "grant";
    case Answer::kRefuse:
      return "refuse";
    case Answer::kRefuseForGood:
      return "refuse_for_good";
  }
  return "refuse";
}

bool SimPermissions::HasUserAuthorizedPermission(std::string_view permission) {
  return granted_.contains(permission);
}

void SimPermissions::RequestUserPermission(std::string_view permission, device::PermissionCallbacks callbacks) {
  world_.Trace(device::trace::kPermission, {{device::trace::field::kAsked, permission}});
  Request request{std::string(permission), std::move(callbacks)};
  if (auto_answer_) {
    // The callback has already finished when RequestUserPermission returns, so callers must be
    // ready for it during the call.
    Deliver(std::move(request), *auto_answer_);
    return;
  }
  pending_.push_back(std::move(request));
}

bool SimPermissions::AnswerOldest(Answer answer) {
  if (pending_.empty()) return false;
  Request request = std::move(pending_.front());
  // Removed before delivery, so the callback sees a queue without the request being answered.
  pending_.pop_front();
  Deliver(std::move(request), answer);
  return true;
}

void SimPermissions::Deliver(Request request, Answer answer) {
  // The record and the grant happen here, on the main thread; only the
  // callback crosses to the worker.
  world_.Trace(device::trace::kPermission, {{device::trace::field::kAsked, request.permission}, {device::trace::field::kAnswer, AnswerName(answer)}});
  // Updated before the callback runs, so a permission check inside it already sees the new state.
  // A refusal also takes back an earlier grant.
  if (answer == Answer::kGrant)
    granted_.insert(request.permission);
  else
    granted_.erase(request.permission);

  const auto& callback = answer == Answer::kGrant    ? request.callbacks.granted
                         : answer == Answer::kRefuse ? request.callbacks.denied
                                                     : request.callbacks.denied_and_dont_ask_again;
  // Without a callback for this outcome the record and the grant still stand.
  if (!callback) return;
  std::string failure;
  // Capturing locals by reference works only because the join comes before they go out of scope.
  std::thread worker([&] {
    // An exception must not leave a thread: it would end the program.
    engine::Guarded([&] { callback(request.permission); },
                    [&](std::string_view what) { failure = std::string(what); }, "unknown exception");
  });
  worker.join();
  if (!failure.empty()) world_.LogFailure("Permission callback failed: " + failure);
}

}  // namespace sim

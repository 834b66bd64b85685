/*
 * Holds the message each failing operation of a simulated service is refused with. Fail and
 * Restore edit that map, and Check looks an operation up in it and passes a match to Refuse, which
 * counts, traces and then throws.
 */
#include "platform/sim/service_faults.h"

#include <algorithm>
#include <cassert>

#include "platform/device/analytics_trace.h"
#include "platform/device/outside_services.h"

namespace sim {

namespace an = device::trace::analytics;

bool ServiceFaults::Knows(std::string_view operation) const {
  return std::find(operations_.begin(), operations_.end(), operation) != operations_.end();
}

void ServiceFaults::Fail(std::string_view operation, std::string message) {
  // What the real SDKs say when their back end turns a call down.
  if (message.empty()) message = std::string(service_) + " is not available";
  if (operation.empty()) {
    // One entry per operation rather than a single mark for all, so that one of them can be
    // restored alone later.
    for (std::string_view each : operations_) failing_[std::string(each)] = message;
    return;
  }
  assert(Knows(operation) && "the scenario word checks the operation");
  failing_[std::string(operation)] = std::move(message);
}

void ServiceFaults::Restore(std::string_view operation) {
  if (operation.empty()) {
    failing_.clear();
    return;
  }
  // Restoring an operation that isn't failing changes nothing.
  if (auto it = failing_.find(operation); it != failing_.end()) failing_.erase(it);
}

void ServiceFaults::Check(std::string_view operation) const {
  if (auto it = failing_.find(operation); it != failing_.end()) Refuse(operation, it->second);
}

void ServiceFaults::Refuse(std::string_view operation, std::string_view message) const {
  ++refusals_;
  world_.Trace(an::kRefused,
               {{an::field::kService, service_}, {an::field::kOperation, operation}, {an::field::kMessage, message}});
  throw device::ServiceCallError(std::string(message));
}

}  // namespace sim

#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/world.h"

namespace sim {

// The one way a simulated analytics service refuses a call: the refusal
// goes into the trace (`service_refused` {service, operation, message}) and
// the call throws device::ServiceCallError with the message, so nothing is
// sent. Also what a scenario told the service to refuse (`service fail`):
// per operation, the message its calls fail with until `service restore`.
class ServiceFaults {
 public:
  // `service` as the trace names it ("AppMetrica"); `operations` are the
  // interface's names of the calls that may be told to fail, in its order.
  ServiceFaults(engine::World& world, std::string_view service, std::span<const std::string_view> operations)
      : world_(world), service_(service), operations_(operations) {}

  std::string_view Service() const { return service_; }
  std::span<const std::string_view> Operations() const { return operations_; }
  bool Knows(std::string_view operation) const;

  // Every later call of the operation (of every operation when it is
  // empty) is refused with the message (the service's own words when it
  // is empty) until restored.
  void Fail(std::string_view operation, std::string message = {});
  void Restore(std::string_view operation = {});
  bool Failing(std::string_view operation) const { return failing_.contains(operation); }

  // Refuses the call when the operation was told to fail.
  void Check(std::string_view operation) const;
  [[noreturn]] void Refuse(std::string_view operation, std::string_view message) const;
  int Refusals() const { return refusals_; }

 private:
  engine::World& world_;
  std::string_view service_;
  std::span<const std::string_view> operations_;
  std::map<std::string, std::string, std::less<>> failing_;
  mutable int refusals_ = 0;
};

}  // namespace sim

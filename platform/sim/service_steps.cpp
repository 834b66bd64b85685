// The analytics services' words: a service told to refuse calls, and
// restored (`service fail|restore ...`).
//
//   service fail appmetrica|gameanalytics|firebase|adjust [OPERATION] ["MESSAGE"]
//   service restore appmetrica|gameanalytics|firebase|adjust [OPERATION]
//
// OPERATION is the interface's name of the call (ReportEvent, TrackEvent,
// ...); without it, every operation of the service. A refused call throws
// device::ServiceCallError with MESSAGE (the service's own words without
// one) and is traced as `service_refused`. What a service is told
// outlives a relaunch, as a service's outage does.
#include <algorithm>
#include <span>

#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;

constexpr std::string_view kUsage =
    "service fail SERVICE [OPERATION] [\"MESSAGE\"] or service restore SERVICE [OPERATION], with SERVICE "
    "appmetrica, gameanalytics, firebase or adjust";

struct Service {
  std::string_view word;
  std::span<const std::string_view> operations;
  ServiceFaults& (*faults)(SimPlatform&);
};

const Service kServices[] = {
    {"appmetrica", SimAppMetrica::kOperations,
     [](SimPlatform& p) -> ServiceFaults& { return p.AppMetrica().Faults(); }},
    {"gameanalytics", SimGameAnalytics::kOperations,
     [](SimPlatform& p) -> ServiceFaults& { return p.GameAnalytics().Faults(); }},
    {"firebase", SimFirebase::kOperations, [](SimPlatform& p) -> ServiceFaults& { return p.Firebase().Faults(); }},
    {"adjust", SimAdjust::kOperations, [](SimPlatform& p) -> ServiceFaults& { return p.Adjust().Faults(); }},
};

std::vector<std::string> Names(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

MaybeProblem ParseService(const LineInput& in, StepPtr& out) {
  const Word& action = in.Value(0);
  const bool fail = action.text == "fail";
  if ((!fail && action.text != "restore") || action.quoted) {
    std::string what = "unknown service step " + Quoted(action.text);
    // `services start` is the app's start-up, a word of its own.
    if (action.text == "start") what += " (the start-up is services start)";
    return Problem{what, std::string(kUsage)};
  }
  const std::string usage = fail ? "service fail SERVICE [OPERATION] [\"MESSAGE\"], such as service fail "
                                   "appmetrica ReportEvent \"network down\""
                                 : "service restore SERVICE [OPERATION], such as service restore appmetrica";
  if (in.Values() < 2) {
    std::vector<std::string> words;
    for (const Service& s : kServices) words.emplace_back(s.word);
    return Problem{"service " + action.text + " without a service", usage + "; SERVICE one of " + OneOf(words)};
  }
  const std::string& name = in.Value(1).text;
  const Service* service = nullptr;
  for (const Service& s : kServices)
    if (s.word == name) service = &s;
  if (!service) {
    std::vector<std::string> words;
    for (const Service& s : kServices) words.emplace_back(s.word);
    return Problem{"unknown service " + Quoted(name), "one of " + OneOf(words)};
  }
  // After the service: an operation (a word of the interface, never
  // quoted), then for fail the message; a quoted word alone is the message.
  size_t next = 2;
  std::string operation;
  if (in.Values() > next && !in.Value(next).quoted) {
    operation = in.Value(next).text;
    const auto& ops = service->operations;
    if (std::find(ops.begin(), ops.end(), operation) == ops.end())
      return Problem{"unknown " + name + " operation " + Quoted(operation),
                     "one of " + OneOf(Names(ops)) + (fail ? " (a message goes in double quotes)" : "")};
    ++next;
  }
  std::string message;
  if (fail && in.Values() > next) message = in.Value(next++).text;
  if (in.Values() > next) return Extra(in, next, usage);
  const auto faults = service->faults;
  if (fail)
    out = Setting([faults, operation, message](SimPlatform& phone) { faults(phone).Fail(operation, message); });
  else
    out = Setting([faults, operation](SimPlatform& phone) { faults(phone).Restore(operation); });
  return std::nullopt;
}

}  // namespace

void AddServiceSteps(ScenarioWords& words) {
  words.AddStep(
      {.word = "service", .usage = std::string(kUsage), .min_values = 1, .max_values = 4, .parse = ParseService});
}

}  // namespace sim

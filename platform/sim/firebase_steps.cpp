// Firebase's words: how the phone's dependency check and the Remote Config
// server answer, and what the server holds (`firebase ...`).
//
//   firebase dependencies STATUS [after S] | dependencies never
//   firebase fetch success|failure|throttled|pending [after S] | fetch never
//   firebase value KEY TEXT | firebase unset KEY
//
// All of it outlives a relaunch, as the phone and the server do.
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;
using device::FirebaseDependencyStatus;
using device::FirebaseFetchFailureReason;
using device::FirebaseFetchStatus;

// Turns one `firebase` line into a step that changes how the simulated Firebase answers or what
// its server holds. ParseFirebase picks a parser by the first word; the dependency and fetch
// parsers share After for their optional delay. Each parser fills `out` only once its checks have
// passed, so a Problem leaves `out` untouched. The steps are all made with Setting, and their
// lambdas own copies of the words they need, because they run after the line has been parsed.
constexpr std::string_view kUsage =
    "firebase dependencies STATUS [after S]|never, firebase fetch success|failure|throttled|pending [after S]|never, "
    "firebase value KEY TEXT or firebase unset KEY";

// Serves both to match the word and to list the choices in the error message, in this order. A
// status left out here could not be written in a scenario.
const std::vector<FirebaseDependencyStatus> kStatuses{
    FirebaseDependencyStatus::Available,          FirebaseDependencyStatus::UnavailableDisabled,
    FirebaseDependencyStatus::UnavailableInvalid, FirebaseDependencyStatus::UnavailableMissing,
    FirebaseDependencyStatus::UnavailablePermission, FirebaseDependencyStatus::UnavailableUpdating,
    FirebaseDependencyStatus::UnavailableUpdaterequired, FirebaseDependencyStatus::UnavailableBadCertificate,
    FirebaseDependencyStatus::UnavailableOther};

// Words [2, Values()) are nothing or `after S`.
MaybeProblem After(const LineInput& in, std::string_view usage, double& after) {
  // Without a delay `after` is not written, so the caller must put its default there first.
  if (in.Values() == 2) return std::nullopt;
  // Exactly two more words or none: `fetch failure after 2` has four values and passes, while
  // `fetch failure after` has three and is refused. The count is tested first, so Value(2) is read
  // only when it exists.
  if (in.Values() != 4 || in.Value(2).text != "after" || in.Value(2).quoted)
    return Problem{"firebase " + in.Value(0).text + " " + in.Value(1).text + " takes only \"after S\" after it",
                   std::string(usage)};
  return Seconds(in.Value(3), usage, after);
}

MaybeProblem ParseDependencies(const LineInput& in, StepPtr& out) {
  const std::string usage = "firebase dependencies STATUS [after S]|never, such as firebase dependencies "
                            "UnavailableMissing";
  if (in.Values() < 2) return Problem{"firebase dependencies without a status", usage};
  const std::string& word = in.Value(1).text;
  // Handled ahead of the table because it is not a status: it has its own call on the phone and
  // takes no delay.
  if (word == "never") {
    if (in.Values() != 2) return Problem{"firebase dependencies never takes no word after it", usage};
    out = Setting([](SimPlatform& phone) { phone.Firebase().SetDependencyNever(); });
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (FirebaseDependencyStatus s : kStatuses) names.emplace_back(device::FirebaseDependencyStatusName(s));
  for (FirebaseDependencyStatus status : kStatuses) {
    // Compared with the device's own status names, so a scenario spells a status just as that
    // function does, capitals included.
    if (word != device::FirebaseDependencyStatusName(status)) continue;
    // The delay used when the line gives none; After replaces it only for `after S`.
    double after = SimFirebase::kCheckSeconds;
    if (MaybeProblem p = After(in, usage, after)) return p;
    out = Setting([status, after](SimPlatform& phone) { phone.Firebase().SetDependencyAnswer(status, after); });
    return std::nullopt;
  }
  // Added last so that the message offers it too, though it is not in the status table.
  names.emplace_back("never");
  return Problem{"unknown Firebase dependency status " + Quoted(word), "one of " + OneOf(names)};
}

MaybeProblem ParseFetch(const LineInput& in, StepPtr& out) {
  const std::string usage = "firebase fetch success|failure|throttled|pending [after S]|never, such as firebase "
                            "fetch failure after 2";
  if (in.Values() < 2) return Problem{"firebase fetch without an outcome", usage};
  const std::string& word = in.Value(1).text;
  // Fields that a branch below does not set keep their initial values, among them the delay when
  // the line has no `after S`.
  FirebaseFetchOutcome outcome;
  if (word == "never") {
    if (in.Values() != 2) return Problem{"firebase fetch never takes no word after it", usage};
    // Skips After, since a fetch that gets no answer has no time to wait for.
    outcome.never = true;
  } else {
    if (word == "success") {
      outcome.status = FirebaseFetchStatus::Success;
    } else if (word == "failure") {
      outcome.status = FirebaseFetchStatus::Failure;
      outcome.reason = FirebaseFetchFailureReason::Error;
    } else if (word == "throttled") {
      // Failure and throttled share one status and differ only in the reason, so both fields must
      // be set together.
      outcome.status = FirebaseFetchStatus::Failure;
      outcome.reason = FirebaseFetchFailureReason::Throttled;
    } else if (word == "pending") {
      outcome.status = FirebaseFetchStatus::Pending;
    } else {
      return Problem{"unknown Firebase fetch outcome " + Quoted(word),
                     "one of " + OneOf({"success", "failure", "throttled", "pending", "never"})};
    }
    if (MaybeProblem p = After(in, usage, outcome.after)) return p;
  }
  out = Setting([outcome](SimPlatform& phone) { phone.Firebase().SetFetchOutcome(outcome); });
  return std::nullopt;
}

MaybeProblem ParseValue(const LineInput& in, StepPtr& out) {
  const std::string usage = "firebase value KEY TEXT, such as firebase value AdTime 30 or firebase value Reviewbool "
                            "true";
  // The count in the message leaves out the word `value` itself: `firebase value AdTime` has two
  // values and is reported as 1 word.
  if (in.Values() != 3) return Problem{"firebase value takes a key and one text, found " +
                                           std::to_string(in.Values() - 1) + " words", usage};
  const std::string key = in.Value(1).text;
  // Only the key must not be empty. An empty text goes through and is set as the key's value.
  if (key.empty()) return Problem{"firebase value with an empty key", usage};
  std::string text = in.Value(2).text;
  out = Setting([key, text](SimPlatform& phone) { phone.Firebase().SetServerValue(key, text); });
  return std::nullopt;
}

MaybeProblem ParseUnset(const LineInput& in, StepPtr& out) {
  const std::string usage = "firebase unset KEY, such as firebase unset AdTime";
  // The count comes first so that Value(1) is read only when it is there.
  if (in.Values() != 2 || in.Value(1).text.empty())
    return Problem{"firebase unset takes one key", usage};
  const std::string key = in.Value(1).text;
  out = Setting([key](SimPlatform& phone) { phone.Firebase().RemoveServerValue(key); });
  return std::nullopt;
}

MaybeProblem ParseFirebase(const LineInput& in, StepPtr& out) {
  const std::string& what = in.Value(0).text;
  if (what == "dependencies") return ParseDependencies(in, out);
  if (what == "fetch") return ParseFetch(in, out);
  if (what == "value") return ParseValue(in, out);
  if (what == "unset") return ParseUnset(in, out);
  return Problem{"unknown firebase step " + Quoted(what), std::string(kUsage)};
}

}  // namespace

void AddFirebaseSteps(ScenarioWords& words) {
  // Two words are the least a complete form needs, as in `fetch never`. The upper limit is left to
  // the parsers, which can then answer with the usage of the form at hand.
  words.AddStep({.word = "firebase", .usage = std::string(kUsage), .min_values = 2, .max_values = -1,
                 .parse = ParseFirebase});
}

}  // namespace sim

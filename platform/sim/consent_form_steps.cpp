// The consent-form service's words (`consent ...`): what this user must
// give, how the service answers each call, and how the user answers the form.
//
//   consent status required|not_required|obtained|unknown
//   consent form available|unavailable
//   consent user PURPOSES [gdpr 0|1] [after S]
//   consent update|load ok [after S] | fails TEXT [CODE] [after S] | silent
//   consent show fails TEXT [CODE] [after S] | silent
//   consent reset
//
// The user's status, the form's availability and the user's habit outlive a
// relaunch, as the phone's settings do; a queued answer is for the app
// running now, and a reset forgets the stored answer at once.
#include <charconv>

#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;
using device::ConsentStatus;

// Turns one `consent` line into a step that acts on the phone's consent form. ParseConsent picks a
// parser by the first word; that parser checks the rest and either returns a Problem with the
// usage text or fills `out` as its last act and returns nullopt. Parsing does not touch the phone:
// the lambda inside the step does, when it runs, using values copied out of the line. Setting
// wraps what must survive a relaunch, ForNow what acts on the running app alone.
constexpr std::string_view kUsage =
    "consent status required|not_required|obtained|unknown, consent form available|unavailable, "
    "consent user PURPOSES [gdpr 0|1] [after S], consent update|load ok [after S]|fails TEXT [CODE] [after S]|silent, "
    "consent show fails TEXT [CODE] [after S]|silent or consent reset";
constexpr std::string_view kUserUsage =
    "consent user PURPOSES [gdpr 0|1] [after S], PURPOSES a text of 0 and 1 (\"\" for none), accept_all or reject_all";

struct StatusWord {
  std::string_view word;
  ConsentStatus status;
};
constexpr StatusWord kStatusWords[] = {{"required", ConsentStatus::Required},
                                       {"not_required", ConsentStatus::NotRequired},
                                       {"obtained", ConsentStatus::Obtained},
                                       {"unknown", ConsentStatus::Unknown}};

MaybeProblem ParseStatus(const LineInput& in, StepPtr& out) {
  const std::string usage = "consent status required|not_required|obtained|unknown";
  if (in.Values() < 2) return Problem{"consent status without a status", usage};
  if (in.Values() > 2) return Extra(in, 2, usage);
  for (const StatusWord& s : kStatusWords)
    if (in.Value(1).text == s.word) {
      // Copied out of the table entry so that the lambda holds the status itself and nothing tied
      // to this loop.
      const ConsentStatus status = s.status;
      out = Setting([status](SimPlatform& phone) { phone.ConsentForm().SetUserStatus(status); });
      return std::nullopt;
    }
  return Problem{"unknown consent status " + Quoted(in.Value(1).text), usage};
}

MaybeProblem ParseForm(const LineInput& in, StepPtr& out) {
  const std::string usage = "consent form available|unavailable";
  if (in.Values() < 2) return Problem{"consent form without available or unavailable", usage};
  if (in.Values() > 2) return Extra(in, 2, usage);
  const std::string& what = in.Value(1).text;
  if (what != "available" && what != "unavailable") return Problem{"unknown consent form state " + Quoted(what), usage};
  // Relies on the check above: without it, a misspelt word would quietly count as unavailable.
  const bool available = what == "available";
  out = Setting([available](SimPlatform& phone) { phone.ConsentForm().SetFormAvailable(available); });
  return std::nullopt;
}

MaybeProblem ParseUser(const LineInput& in, StepPtr& out) {
  if (in.Values() < 2) return Problem{"consent user without the purposes", std::string(kUserUsage)};
  ConsentUserAnswer answer;
  const Word& purposes = in.Value(1);
  // Only the bare word is a shorthand. In quotes it goes on to the 0 and 1 check and is refused
  // there.
  if (purposes.text == "accept_all" && !purposes.quoted) {
    answer.purposes = "11111111111";
  } else if (purposes.text == "reject_all" && !purposes.quoted) {
    answer.purposes = "00000000000";
  } else {
    // An empty text passes, because there is no character to object to; that is how "" comes to
    // mean no purposes. The length is not checked: 101 is kept as written, while 102 is refused.
    if (purposes.text.find_first_not_of("01") != std::string::npos)
      return Problem{Quoted(purposes.text) + " is not a purpose text", std::string(kUserUsage)};
    answer.purposes = purposes.text;
  }
  // Index of the first word not yet read; each optional part moves it on by two. For `user 101
  // gdpr 1 after 3` it goes 2, 4, 6 and ends level with Values(). The order is fixed: in `user 101
  // after 3 gdpr 1` it stops at 4 and gdpr is reported as extra.
  size_t i = 2;
  if (in.Values() > i && in.Value(i).text == "gdpr") {
    if (in.Values() <= i + 1 || (in.Value(i + 1).text != "0" && in.Value(i + 1).text != "1"))
      return Problem{"consent user gdpr without 0 or 1", std::string(kUserUsage)};
    answer.gdpr_applies = in.Value(i + 1).text == "1" ? 1 : 0;
    i += 2;
  }
  if (in.Values() > i && in.Value(i).text == "after") {
    if (in.Values() <= i + 1) return Problem{"consent user after without a time", std::string(kUserUsage)};
    if (MaybeProblem p = Seconds(in.Value(i + 1), kUserUsage, answer.after)) return p;
    i += 2;
  }
  if (in.Values() > i) return Extra(in, i, kUserUsage);
  out = Setting([answer](SimPlatform& phone) { phone.ConsentForm().SetUserAnswer(answer); });
  return std::nullopt;
}

// consent update|load|show ...: the next call's answer.
MaybeProblem ParseAnswer(const LineInput& in, StepPtr& out) {
  const std::string& call = in.Value(0).text;
  const bool show = call == "show";
  const std::string usage = show ? "consent show fails TEXT [CODE] [after S]|silent"
                                 : "consent " + call + " ok [after S]|fails TEXT [CODE] [after S]|silent";
  if (in.Values() < 2) return Problem{"consent " + call + " without an answer", usage};
  const std::string& how = in.Value(1).text;
  // One past the last word of the answer proper, once a trailing `after S` is cut off. `update
  // fails timeout 2 after 3` has six words, so this drops to 4 and leaves the text timeout, the
  // code 2 and a delay of 3.
  size_t last = in.Values();
  double after = kDefaultConsentLatency;
  // A quoted "after" is left alone so that it can be a failure text: `load fails "after" 5` means
  // the text after with code 5. Asking for four words keeps the call and its answer out of the
  // cut.
  if (last >= 4 && in.Value(last - 2).text == "after" && !in.Value(last - 2).quoted) {
    if (MaybeProblem p = Seconds(in.Value(last - 1), usage, after)) return p;
    last -= 2;
  }
  ConsentOutcome outcome;
  // `show ok` is not a form, so it falls through to the unknown answer at the end.
  if (how == "ok" && !show) {
    if (last > 2) return Extra(in, 2, usage);
    outcome = ConsentOutcome::Ok(after);
  } else if (how == "fails") {
    // Measured against the shortened count, so `show fails after 5` is reported as lacking a text
    // instead of failing with the text "after".
    if (last < 3 || in.Value(2).text.empty()) return Problem{"consent " + call + " fails without a text", usage};
    int32_t code = 1;
    if (last > 3) {
      const std::string& text = in.Value(3).text;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
      // from_chars stops at the first character it cannot use, so 2x would read as 2; comparing
      // the end with the text's end refuses it. The error code covers a text without a number and
      // one too large for int32_t. A minus sign is accepted, a plus sign is not.
      if (ec != std::errc() || end != text.data() + text.size())
        return Problem{Quoted(text) + " is not an error code", usage + ", CODE a whole number such as 2"};
    }
    if (last > 4) return Extra(in, 4, usage);
    outcome = ConsentOutcome::Fail(in.Value(2).text, code, after);
  } else if (how == "silent") {
    // Counts all the words, not the shortened range, so `silent after 2` is refused: with no
    // answer coming there is nothing to delay.
    if (in.Values() > 2) return Extra(in, 2, usage);
    outcome = ConsentOutcome::Silent();
  } else {
    return Problem{"unknown consent " + call + " answer " + Quoted(how), usage};
  }
  // `call` refers into the line, but the capture copies the string, so the step does not need the
  // line later. The last branch can only be show, since ParseConsent sends just update, load and
  // show here.
  out = ForNow([call, outcome](SimPlatform& phone) {
    SimConsentForm& form = phone.ConsentForm();
    if (call == "update")
      form.QueueUpdate(outcome);
    else if (call == "load")
      form.QueueLoad(outcome);
    else
      form.QueueShow(outcome);
  });
  return std::nullopt;
}

MaybeProblem ParseConsent(const LineInput& in, StepPtr& out) {
  const std::string& what = in.Value(0).text;
  if (what == "status") return ParseStatus(in, out);
  if (what == "form") return ParseForm(in, out);
  if (what == "user") return ParseUser(in, out);
  if (what == "update" || what == "load" || what == "show") return ParseAnswer(in, out);
  if (what == "reset") {
    if (in.Values() > 1) return Extra(in, 1, "consent reset");
    out = ForNow([](SimPlatform& phone) { phone.ConsentForm().Reset(); });
    return std::nullopt;
  }
  return Problem{"unknown consent step " + Quoted(what), std::string(kUsage)};
}

}  // namespace

void AddConsentFormSteps(ScenarioWords& words) {
  // Requiring one word lets ParseConsent read Value(0) unchecked. The upper limit is left to the
  // parsers, as it differs by form: `reset` stands alone, while `user` can run to six words.
  words.AddStep({.word = "consent", .usage = std::string(kUsage), .min_values = 1, .max_values = -1, .parse = ParseConsent});
}

}  // namespace sim

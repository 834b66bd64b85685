// The ad networks' words: how AdMob and MAX answer (`admob ...`, `max ...`)
// and what the person does with an advert on screen (`ad ...`).
//
//   admob|max start after S | start fails TEXT | start never
//   admob|max load FORMAT fill [after S] | no_fill [CODE [MESSAGE]] [after S] | silent | neither [after S]
//   admob|max fill on|off
//   admob|max show FORMAT fails CODE [MESSAGE] | show FORMAT throws TEXT
//   admob paid FORMAT MICROS [CURRENCY [PRECISION]]
//   max paid FORMAT REVENUE [NETWORK_NAME [PRECISION]]
//   admob|max fault NAME [off]
//   ad fault NAME [off]
//   ad user [admob|max] [FORMAT] close after S | reward at S1 close at S2 | close_before_reward at S |
//          never_close | manual
//   ad close | ad reward
//
// What the network is set to do (start-up, fill, paid values, faults, the
// person's habits) outlives a relaunch, as the phone's settings do; a
// queued answer (load, show) is for the app running now.
#include <charconv>

#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_steps.h"

namespace sim {

namespace {

using namespace scenario;
namespace ad = device::trace::ad;

// The networks' full grammar on one line. ParseNetwork shows it when the word after `admob` is not
// a known setting, and AddAdNetworkSteps registers it as the step's usage. The parsers below build
// narrower usages of their own, so a change of grammar has to be made in both places.
constexpr std::string_view kAdMobUsage =
    "admob start after S|fails TEXT|never, admob load FORMAT fill|no_fill|silent|neither, admob fill on|off, "
    "admob show FORMAT fails CODE|throws TEXT, admob paid FORMAT MICROS [CURRENCY [PRECISION]] or admob fault NAME "
    "[off]";
// Differs from AdMob's in the load answers: `neither` is missing because ParseLoad accepts it for
// AdMob alone.
constexpr std::string_view kMaxUsage =
    "max start after S|fails TEXT|never, max load FORMAT fill|no_fill|silent, max fill on|off, "
    "max show FORMAT fails CODE|throws TEXT, max paid FORMAT REVENUE [NETWORK_NAME [PRECISION]] or max fault NAME "
    "[off]";
constexpr std::string_view kAdUsage =
    "ad user [admob|max] [FORMAT] close after S|reward at S1 close at S2|close_before_reward at S|never_close|manual, "
    "ad fault NAME [off], ad close or ad reward";
// The `ad user` part of kAdUsage on its own, so that a mistake in a habit is not answered with the
// fault, close and reward forms as well.
constexpr std::string_view kUserUsage =
    "ad user [admob|max] [FORMAT] close after S|reward at S1 close at S2|close_before_reward at S|never_close|manual";

// These lists are both the test in FormatWord and the choices printed in its problem text, so a
// format added here is accepted and advertised together.
const std::vector<std::string> kAdMobFormats{"app_open", "banner", "square_banner", "interstitial", "rewarded",
                                             "rewarded_interstitial"};
// MAX's medium rectangle is the trace's square banner; either word names it.
const std::vector<std::string> kMaxFormats{"banner", "mrec", "interstitial", "rewarded", "rewarded_interstitial"};
// The formats an `ad user` line may name. Banners are left out, so in `ad user banner close after
// 2` the word banner is not taken as a format and is reported as an unknown habit.
const std::vector<std::string> kFullScreenFormats{"app_open", "interstitial", "rewarded", "rewarded_interstitial"};

// words[0] is the step's own word and Value(0) the word after it. ParseNetwork serves just `admob`
// and `max`, so in the parsers it calls a false here means MAX.
bool IsAdMob(const LineInput& in) { return in.words[0].text == "admob"; }

// Called inside the steps' actions, with the phone the step is run on, so parsing a line never
// touches a network. Steps whose types or rules differ between the networks, paid values and
// faults, call AdMob() or Max() directly instead.
SimAdNetwork& NetworkOf(SimPlatform& phone, bool admob) {
  if (admob) return phone.AdMob();
  return phone.Max();
}

// An exact, case-sensitive comparison: `Banner` is not `banner`.
bool Known(const std::vector<std::string>& names, std::string_view word) {
  for (const std::string& name : names)
    if (name == word) return true;
  return false;
}

// The trace's name of a format word, or a problem.
MaybeProblem FormatWord(const LineInput& in, const Word& word, std::string& out) {
  // `out` is written only on success. For MAX both `mrec` and `square_banner` end up as the
  // trace's square banner, so load, show and paid steps use one key whichever word the line has.
  // For AdMob `mrec` is refused by the list before the translation is reached.
  const bool admob = IsAdMob(in);
  const std::vector<std::string>& names = admob ? kAdMobFormats : kMaxFormats;
  // The second half lets MAX take the trace's word although its list holds only `mrec`; the
  // problem text therefore offers `mrec` alone.
  if (!Known(names, word.text) && !(!admob && word.text == ad::kSquareBanner))
    return Problem{"unknown " + in.words[0].text + " format " + Quoted(word.text), "one of " + OneOf(names)};
  out = word.text == "mrec" ? std::string(ad::kSquareBanner) : word.text;
  return std::nullopt;
}

// `what` and `expected` only feed the problem text. Callers must not use `out` after a problem:
// for `12x` the digits are already stored when the leftover x is noticed.
MaybeProblem WholeNumber(const Word& word, std::string_view what, std::string_view expected, int64_t& out) {
  const std::string& text = word.text;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Three separate refusals: text that is no number or does not fit 64 bits (ec), a number
  // followed by something else such as `3.5` (end stops at the dot), and a quoted word, which
  // counts as text even if it holds digits.
  if (ec != std::errc() || end != text.data() + text.size() || word.quoted)
    return Problem{Quoted(text) + " is not " + std::string(what), std::string(expected)};
  return std::nullopt;
}

// An error code: a whole number, or for MAX one of its codes' names.
MaybeProblem ErrorCode(const LineInput& in, const Word& word, int32_t& out) {
  if (!IsAdMob(in)) {
    // Names are tried before numbers, and only for MAX, so `max load banner no_fill NoFill` gives
    // the same code as writing its number. A word that matches none of them falls through to the
    // number check, whose problem text mentions both ways.
    for (device::MaxErrorCode code :
         {device::MaxErrorCode::Unspecified, device::MaxErrorCode::NoFill, device::MaxErrorCode::AdLoadFailed,
          device::MaxErrorCode::AdDisplayFailed, device::MaxErrorCode::NetworkError, device::MaxErrorCode::NetworkTimeout,
          device::MaxErrorCode::NoNetwork, device::MaxErrorCode::FullscreenAdAlreadyShowing,
          device::MaxErrorCode::FullscreenAdNotReady, device::MaxErrorCode::DontKeepActivitiesEnabled})
      if (word.text == device::MaxErrorCodeName(code)) {
        out = static_cast<int32_t>(code);
        return std::nullopt;
      }
  }
  int64_t value = 0;
  const std::string expected = IsAdMob(in) ? "a whole number, such as 3 (AdMob's no fill)"
                                           : "a whole number or one of MAX's code names, such as 204 or NoFill";
  if (MaybeProblem p = WholeNumber(word, "an error code", expected, value)) return p;
  // The number is parsed in 64 bits so that one such as 3000000000 is refused here; the cast below
  // would otherwise turn it into a different code.
  if (value < INT32_MIN || value > INT32_MAX) return Problem{Quoted(word.text) + " is not an error code", expected};
  out = static_cast<int32_t>(value);
  return std::nullopt;
}

// Words [first, last) end with an optional `after S`.
MaybeProblem TrailingAfter(const LineInput& in, size_t first, size_t& last, std::string_view usage, double& after) {
  // Looks from the end of the line, and shortens `last` so the caller sees only the words before
  // `after S`. With `load banner no_fill 3 after 2`, first is 3 and last is 6: Value(4) is
  // `after`, so last becomes 4 and the code at 3 remains. Requiring first + 2 keeps the format and
  // the answer from being taken for it. A quoted "after" is ordinary text, such as a message.
  // Without the pair, `after` keeps the caller's default.
  if (last >= first + 2 && in.Value(last - 2).text == "after" && !in.Value(last - 2).quoted) {
    if (MaybeProblem p = Seconds(in.Value(last - 1), usage, after)) return p;
    last -= 2;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- admob|max

MaybeProblem ParseStart(const LineInput& in, StepPtr& out) {
  const bool admob = IsAdMob(in);
  const std::string usage = in.words[0].text + " start after S|fails TEXT|never";
  if (in.Values() < 2) return Problem{in.words[0].text + " start without how", usage};
  const std::string& how = in.Value(1).text;
  AdStartBehaviour behaviour;
  // Counts the values consumed, `start` included: 2 for `start never`, 3 for `start after 2`. It
  // doubles as the index of the first word too many, which is what Extra is given below.
  size_t used = 2;
  if (how == "after") {
    if (in.Values() < 3) return Problem{in.words[0].text + " start after without a time", usage};
    double seconds = 0;
    if (MaybeProblem p = Seconds(in.Value(2), usage, seconds)) return p;
    behaviour = AdStartBehaviour::After(seconds);
    used = 3;
  } else if (how == "fails") {
    // The text is what the start throws, so a quoted empty one is refused just like a missing one.
    if (in.Values() < 3 || in.Value(2).text.empty())
      return Problem{in.words[0].text + " start fails without a text", usage + ", the text the start throws"};
    behaviour = AdStartBehaviour::Throws(in.Value(2).text);
    used = 3;
  } else if (how == "never") {
    behaviour = AdStartBehaviour::Never();
  } else {
    return Problem{"unknown start " + Quoted(how), usage};
  }
  if (in.Values() > used) return Extra(in, used, usage);
  // The action runs after this function has returned, so it holds copies of what was parsed and no
  // reference to the line or to locals. The other parsers follow the same rule.
  out = Setting([admob, behaviour](SimPlatform& phone) { NetworkOf(phone, admob).SetStartBehaviour(behaviour); });
  return std::nullopt;
}

MaybeProblem ParseLoad(const LineInput& in, StepPtr& out) {
  const bool admob = IsAdMob(in);
  const std::string net = in.words[0].text;
  const std::string usage = admob ? "admob load FORMAT fill [after S], no_fill [CODE [MESSAGE]] [after S], silent or "
                                    "neither [after S]"
                                  : "max load FORMAT fill [after S], no_fill [CODE [MESSAGE]] [after S] or silent";
  if (in.Values() < 3) return Problem{net + " load without a format and an answer", usage};
  std::string format;
  if (MaybeProblem p = FormatWord(in, in.Value(1), format)) return p;
  const std::string& answer = in.Value(2).text;
  // From here `last` is the end of the answer's own words and in.Values() the end of the whole
  // line; they differ by two when the line ends in `after S`.
  size_t last = in.Values();
  double after = kDefaultLoadLatency;
  if (MaybeProblem p = TrailingAfter(in, 3, last, usage, after)) return p;
  AdLoadOutcome outcome;
  if (answer == "fill") {
    outcome = AdLoadOutcome::Fill(after);
    // Once `after S` is cut off nothing may remain, so `fill 2` is refused, and so is `fill after`
    // with its time missing, because TrailingAfter leaves that lone word in place.
    if (last > 3) return Problem{net + " load " + format + " fill takes only after S after it", usage};
  } else if (answer == "no_fill") {
    // The code stays unset when the line gives none, which keeps "no code given" apart from a code
    // of 0. The first word after no_fill must be a code; a message cannot come without one.
    std::optional<int32_t> code;
    std::string message;
    if (last > 3) {
      int32_t value = 0;
      if (MaybeProblem p = ErrorCode(in, in.Value(3), value)) return p;
      code = value;
    }
    if (last > 4) message = in.Value(4).text;
    // An unquoted message of several words lands here. `no_fill 3 no ads today` has last at 7, and
    // the problem reports last - 4 = 3 words, the ones after the code.
    if (last > 5)
      return Problem{net + " load no_fill takes one MESSAGE (quote one with blanks), found " +
                         std::to_string(last - 4) + " words",
                     usage};
    outcome = AdLoadOutcome::NoFill(after, code, message);
  } else if (answer == "silent") {
    // Tests the whole line and not `last`: an answer that never comes has no time, so `silent
    // after 2` is refused too.
    if (in.Values() > 3) return Problem{net + " load " + format + " silent takes no word after it", usage};
    outcome = AdLoadOutcome::Silent();
  } else if (answer == "neither" && admob) {
    if (last > 3) return Problem{"admob load " + format + " neither takes only after S after it", usage};
    outcome = AdLoadOutcome::Neither(after);
  } else {
    return Problem{"unknown " + net + " load answer " + Quoted(answer), usage};
  }
  // ForNow, not Setting: this is one queued answer for the running app, unlike ParseFill's lasting
  // switch. ParseShow does the same.
  out = ForNow([admob, format, outcome](SimPlatform& phone) { NetworkOf(phone, admob).QueueLoad(format, outcome); });
  return std::nullopt;
}

MaybeProblem ParseFill(const LineInput& in, StepPtr& out) {
  const bool admob = IsAdMob(in);
  const std::string usage = in.words[0].text + " fill on|off";
  // The count in the message leaves out the word `fill` itself, so `admob fill on off` is reported
  // as 2 words.
  if (in.Values() != 2) return Problem{in.words[0].text + " fill takes on or off, found " + std::to_string(in.Values() - 1) + " words", usage};
  const std::string& state = in.Value(1).text;
  if (state != "on" && state != "off") return Problem{"unknown fill " + Quoted(state), usage};
  const bool on = state == "on";
  out = Setting([admob, on](SimPlatform& phone) { NetworkOf(phone, admob).SetFill(on); });
  return std::nullopt;
}

MaybeProblem ParseShow(const LineInput& in, StepPtr& out) {
  const bool admob = IsAdMob(in);
  const std::string net = in.words[0].text;
  const std::string usage = net + " show FORMAT fails CODE [MESSAGE] or " + net + " show FORMAT throws TEXT";
  // Four values are the least either form needs (show, FORMAT, the outcome, and its code or text),
  // so Value(3) can be read below without another check.
  if (in.Values() < 4) return Problem{net + " show without a format, an outcome and its code or text", usage};
  std::string format;
  if (MaybeProblem p = FormatWord(in, in.Value(1), format)) return p;
  const std::string& how = in.Value(2).text;
  AdShowOutcome outcome;
  if (how == "fails") {
    int32_t code = 0;
    if (MaybeProblem p = ErrorCode(in, in.Value(3), code)) return p;
    // `fails` may have a message as its fifth value, while `throws` stops at four. A text with
    // blanks therefore has to be quoted in both forms.
    if (in.Values() > 5) return Extra(in, 5, usage);
    outcome = AdShowOutcome::Fail(code, in.Values() > 4 ? in.Value(4).text : "The ad failed to show.");
  } else if (how == "throws") {
    if (in.Value(3).text.empty()) return Problem{"empty text", usage + " with the text the show throws"};
    if (in.Values() > 4) return Extra(in, 4, usage);
    outcome = AdShowOutcome::Throw(in.Value(3).text);
  } else {
    return Problem{"unknown show outcome " + Quoted(how), usage};
  }
  out = ForNow([admob, format, outcome](SimPlatform& phone) { NetworkOf(phone, admob).QueueShow(format, outcome); });
  return std::nullopt;
}

MaybeProblem ParsePaid(const LineInput& in, StepPtr& out) {
  const bool admob = IsAdMob(in);
  const std::string usage = admob ? "admob paid FORMAT MICROS [CURRENCY [PRECISION]], PRECISION 0 to 3"
                                  : "max paid FORMAT REVENUE [NETWORK_NAME [PRECISION]], REVENUE in dollars";
  // Counts `paid` itself: three values for the format and amount alone, five with both optional
  // words. The branches below index up to Value(4) on the strength of this.
  if (in.Values() < 3 || in.Values() > 5)
    return Problem{in.words[0].text + " paid takes a format, a value and up to two more words, found " +
                       std::to_string(in.Values() - 1),
                   usage};
  std::string format;
  if (MaybeProblem p = FormatWord(in, in.Value(1), format)) return p;
  if (admob) {
    // Optional words that are absent leave the struct's own initial values in place. The optional
    // words are positional, so a precision can only be given after a currency.
    SimAdMob::Paid paid;
    int64_t micros = 0;
    if (MaybeProblem p = WholeNumber(in.Value(2), "an amount in micros", usage + ", such as admob paid interstitial 1500", micros))
      return p;
    paid.value_micros = micros;
    if (in.Values() > 3) paid.currency = in.Value(3).text;
    if (in.Values() > 4) {
      int64_t precision = 0;
      if (MaybeProblem p = WholeNumber(in.Value(4), "a precision", usage, precision)) return p;
      // Checked while still 64 bits wide, so the cast to 32 bits below cannot change the number.
      if (precision < 0 || precision > 3) return Problem{"precision " + in.Value(4).text + " out of range", usage};
      paid.precision = static_cast<int32_t>(precision);
    }
    out = Setting([format, paid](SimPlatform& phone) { phone.AdMob().SetPaid(format, paid); });
    return std::nullopt;
  }
  SimMax::Paid paid;
  // The revenue is a decimal amount in dollars, where AdMob's is whole micros. A quoted number is
  // refused, as WholeNumber does for AdMob's amount. MAX's precision further down is a word and is
  // passed on as written.
  if (!ParseDouble(in.Value(2).text, paid.revenue) || in.Value(2).quoted)
    return Problem{Quoted(in.Value(2).text) + " is not a revenue", usage + ", such as max paid banner 0.0004"};
  if (in.Values() > 3) paid.network_name = in.Value(3).text;
  if (in.Values() > 4) paid.precision = in.Value(4).text;
  out = Setting([format, paid](SimPlatform& phone) { phone.Max().SetPaid(format, paid); });
  return std::nullopt;
}

// The faults one network may have; AdMob's own two are not MAX's.
std::vector<std::string> FaultNames(bool admob) {
  // Built from AllAdFaults, so a new fault is offered for both networks unless it is added to the
  // exclusion here. The same two faults are excluded again in ParseFaultWords' action; the two
  // places must agree.
  std::vector<std::string> names;
  for (AdFault fault : AllAdFaults()) {
    if (!admob && (fault == AdFault::kWorkerThread || fault == AdFault::kExpired)) continue;
    names.emplace_back(AdFaultName(fault));
  }
  return names;
}

// `fault NAME [off]`, from word `first` of the values; `networks` says whose.
MaybeProblem ParseFaultWords(const LineInput& in, size_t first, bool admob, bool max, std::string_view usage,
                             StepPtr& out) {
  // `admob` and `max` say which networks the fault is set on: one of them for a network's own
  // line, both for `ad fault`. `admob` also decides which names are allowed, so `ad fault` takes
  // the full list.
  if (in.Values() <= first) return Problem{in.words[0].text + " fault without a name", std::string(usage)};
  const std::string& name = in.Value(first).text;
  const std::vector<std::string> names = FaultNames(admob);
  const std::optional<AdFault> fault = AdFaultByName(name);
  // Two tests, because a word can name a fault and still not be allowed on this line: `max fault`
  // with one of AdMob's own two is refused by the list. Past this point `fault` holds a value,
  // which the action relies on when it dereferences it.
  if (!fault || !Known(names, name))
    return Problem{"unknown " + in.words[0].text + " fault " + Quoted(name), "one of " + OneOf(names)};
  bool on = true;
  if (in.Values() > first + 1) {
    if (in.Value(first + 1).text != "off" || in.Values() > first + 2)
      return Problem{in.words[0].text + " fault " + name + " takes only off after it", std::string(usage)};
    on = false;
  }
  out = Setting([admob, max, fault, on](SimPlatform& phone) {
    if (admob) phone.AdMob().SetFault(*fault, on);
    // Matters for `ad fault`, which accepts AdMob's own faults as well: those are set on AdMob and
    // skipped for MAX, and the step still succeeds.
    if (max && *fault != AdFault::kWorkerThread && *fault != AdFault::kExpired) phone.Max().SetFault(*fault, on);
  });
  return std::nullopt;
}

MaybeProblem ParseNetwork(const LineInput& in, StepPtr& out) {
  const bool admob = IsAdMob(in);
  // Read without a count check, which relies on the min_values in AddAdNetworkSteps.
  const std::string& what = in.Value(0).text;
  if (what == "start") return ParseStart(in, out);
  if (what == "load") return ParseLoad(in, out);
  if (what == "fill") return ParseFill(in, out);
  if (what == "show") return ParseShow(in, out);
  if (what == "paid") return ParsePaid(in, out);
  // Here exactly one of the two flags is true, so the fault goes to the network the line names.
  if (what == "fault")
    return ParseFaultWords(in, 1, admob, !admob, in.words[0].text + " fault NAME [off]", out);
  return Problem{"unknown " + in.words[0].text + " setting " + Quoted(what),
                 std::string(admob ? kAdMobUsage : kMaxUsage)};
}

// ---------------------------------------------------------------- ad

MaybeProblem ParseUser(const LineInput& in, StepPtr& out) {
  // Index of the next unread value, starting after `user`. The optional network and format each
  // move it on by one, and they must come in that order: in `ad user rewarded max ...` the word
  // max is read as the habit and refused. One not named stays an empty string and is passed on as
  // such.
  size_t i = 1;
  std::string network, format;
  if (in.Values() > i && (in.Value(i).text == ad::kAdMob || in.Value(i).text == ad::kMax)) network = in.Value(i++).text;
  if (in.Values() > i && Known(kFullScreenFormats, in.Value(i).text)) format = in.Value(i++).text;
  // Only the explicit pair is refused; `ad user app_open close after 2` names no network and is
  // accepted.
  if (network == ad::kMax && format == ad::kAppOpen)
    return Problem{"max has no app_open format", "one of interstitial, rewarded or rewarded_interstitial"};
  if (in.Values() <= i) return Problem{"ad user without what the person does", std::string(kUserUsage)};
  const std::string& habit = in.Value(i).text;
  // Reads the pair `word S` starting at value `at`. The count is tested first, so neither value is
  // read past the end of the line, and a missing time gets the same problem as a missing word.
  auto seconds_at = [&](size_t at, std::string_view word, double& s) -> MaybeProblem {
    if (in.Values() <= at + 1 || in.Value(at).text != word)
      return Problem{"ad user " + habit + " without " + std::string(word) + " S", std::string(kUserUsage)};
    return Seconds(in.Value(at + 1), kUserUsage, s);
  };
  AdUserBehaviour behaviour;
  // As in ParseStart, the values consumed so far; each habit that takes times raises it. For `ad
  // user max rewarded reward at 5 close at 8`, i is 3, the first time is value 5, `close at` are
  // values 6 and 7, the second time is value 8, and used becomes i + 6 = 9, all the values there
  // are.
  size_t used = i + 1;
  if (habit == "close") {
    double s = 0;
    if (MaybeProblem p = seconds_at(i + 1, "after", s)) return p;
    behaviour = AdUserBehaviour::CloseAfter(s);
    used = i + 3;
  } else if (habit == "reward") {
    double s1 = 0, s2 = 0;
    if (MaybeProblem p = seconds_at(i + 1, "at", s1)) return p;
    // Both words are checked together so that a missing second half is reported as one mistake.
    // seconds_at then starts from the `at` at i + 4 and finds whether a time follows it.
    if (in.Values() <= i + 4 || in.Value(i + 3).text != "close" || in.Value(i + 4).text != "at")
      return Problem{"ad user reward at S1 without close at S2", std::string(kUserUsage)};
    if (MaybeProblem p = seconds_at(i + 4, "at", s2)) return p;
    behaviour = AdUserBehaviour::RewardThenClose(s1, s2);
    used = i + 6;
  } else if (habit == "close_before_reward") {
    double s = 0;
    if (MaybeProblem p = seconds_at(i + 1, "at", s)) return p;
    behaviour = AdUserBehaviour::CloseBeforeReward(s);
    used = i + 3;
  } else if (habit == "never_close") {
    behaviour = AdUserBehaviour::NeverClose();
  } else if (habit == "manual") {
    behaviour = AdUserBehaviour::Manual();
  } else {
    return Problem{"unknown ad user habit " + Quoted(habit), std::string(kUserUsage)};
  }
  if (in.Values() > used)
    return Problem{"ad user " + habit + " takes no word after " + Quoted(in.Value(used - 1).text) + ", found " +
                       std::to_string(in.Values() - used),
                   std::string(kUserUsage)};
  out = Setting([behaviour, network, format](SimPlatform& phone) { phone.AdUser().SetBehaviour(behaviour, network, format); });
  return std::nullopt;
}

// One step for both acts, with `close` choosing between them. Whether an advert is there to act on
// is known only when the step runs, so a scenario that acts too early parses well and fails at
// this line during the run.
StepPtr UserActs(bool close) {
  return std::make_unique<ActionStep>(
      [close](RunContext& run, const ActionStep& step) {
        SimAdUser& user = run.Platform().AdUser();
        if (close ? user.UserClose() : user.UserEarnReward()) return kGoOn;
        // Asked only after the act was refused, to explain why. The empty case has to come first
        // in the choice below, since the later ones dereference the optional.
        const std::optional<OnScreenAdvert> on_screen = user.OnScreen();
        std::string why = !on_screen                 ? "no advert on screen"
                          : !on_screen->rewarded     ? "the " + std::string(on_screen->format) + " advert on screen has no reward"
                                                     : "the reward was already earned";
        return run.Fail(step.line, std::string("ad ") + (close ? "close" : "reward") + " with " + why,
                        "an advert on screen (an ad_shown event without its ad_closed) and ad user manual, or a "
                        "wait for the person's habit");
      },
      // The person acts on what the running app shows.
      true);
}

MaybeProblem ParseAd(const LineInput& in, StepPtr& out) {
  const std::string& what = in.Value(0).text;
  if (what == "user") return ParseUser(in, out);
  // Both flags are true: the fault is set on both networks, except where it is AdMob's alone.
  if (what == "fault") return ParseFaultWords(in, 1, true, true, "ad fault NAME [off]", out);
  if (what == "close" || what == "reward") {
    // These act on whatever advert is on screen, so a format or network after them is refused
    // rather than ignored.
    if (in.Values() > 1) return Extra(in, 1, "ad close or ad reward");
    out = UserActs(what == "close");
    return std::nullopt;
  }
  return Problem{"unknown ad step " + Quoted(what), std::string(kAdUsage)};
}

}  // namespace

// ParseNetwork and ParseAd read Value(0) unchecked, so min_values must not drop below 1. The upper
// count is left to the parsers, because it depends on the words: `admob fill` takes one word after
// it, `ad user` up to eight. `admob` and `max` share one parser, which tells them apart by the
// line's first word.
void AddAdNetworkSteps(ScenarioWords& words) {
  words.AddStep({.word = "admob", .usage = std::string(kAdMobUsage), .min_values = 2, .max_values = -1, .parse = ParseNetwork});
  words.AddStep({.word = "max", .usage = std::string(kMaxUsage), .min_values = 2, .max_values = -1, .parse = ParseNetwork});
  words.AddStep({.word = "ad", .usage = std::string(kAdUsage), .min_values = 1, .max_values = -1, .parse = ParseAd});
}

}  // namespace sim

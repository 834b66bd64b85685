// `facade CALL [ARGS]`: calls one operation of the facade `CustomAdsScript`
// as the game's code would, with the arguments checked against it, and
// records the call and what it returned as `facade_call` {call, one field
// per argument named as the facade names it, returned}. A rewarded video's
// reward is recorded as the `request` word records it, `reward_granted`.
#include <charconv>
#include <functional>
#include <variant>
#include <vector>

#include "app/headless/ad_words.h"
#include "app/headless/app_words.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/world.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;

constexpr std::string_view kFacadeCall = "facade_call";
// These two share one event with the argument fields, so no Param may be named call or returned.
constexpr std::string_view kCallField = "call";
constexpr std::string_view kReturnedField = "returned";

// The kinds of argument the facade's operations take.
enum class Kind { kText, kWhole, kBool, kBannerType, kBannerPosition, kInterstitialType };

// One entry serves three uses: ReadArg parses by its kind, Signature shows the kind in a usage,
// and TraceCall names the event's field after it.
struct Param {
  std::string_view name;  // the facade's own, which the event's field takes
  Kind kind;
};

// One argument as read: the text, the number (an enumeration's value too)
// or the flag.
struct Arg {
  // Tells which of the members below holds the value; the others keep their defaults. ReadArg sets
  // it, and ArgValue picks the member to record by it.
  Kind kind;
  std::string text;
  int32_t number = 0;
  bool flag = false;
};
using Args = std::vector<Arg>;

// What an operation returned; nothing for one that returns nothing.
using Defaults = std::vector<std::pair<std::string, device::FirebaseDefault>>;
using Returned = std::variant<std::monostate, bool, int64_t, device::FirebaseConfigValue, Defaults>;

// The order of params is the order of the words in the scenario and of the indexes call uses, so
// the two must be changed together.
struct Operation {
  std::string_view name;
  std::vector<Param> params;
  // Indexes its Args without a bounds check. ParseFacade builds a step only when the number of
  // arguments equals params.size(), which keeps those indexes in range.
  std::function<Returned(CustomAdsScript&, const Args&)> call;
};

// Lets a lambda without a written return type deduce Returned. TraceCall then leaves the returned
// field out of the event.
Returned Nothing() { return std::monostate{}; }

// The one table behind parsing, usages and error texts: a new entry here is a new `facade` call
// with no other change, unless it needs a new Kind or a new type in Returned.
const std::vector<Operation>& Operations() {
  using F = CustomAdsScript;
  // Built on first use and unchanged afterwards. Parsed steps keep pointers to its elements, so it
  // must stay static and must not grow later.
  static const std::vector<Operation> operations = {
      {"StartMediationPlugin", {}, [](F& f, const Args&) {
         f.StartMediationPlugin();
         return Nothing();
       }},
      {"IsPluginInitialized", {},
       [](F& f, const Args&) -> Returned { return f.IsPluginInitialized()(); }},
      {"AddRemoteConfigDefaultValues", {},
       [](F& f, const Args&) -> Returned { return f.AddRemoteConfigDefaultValues(); }},
      {"GetServerValues", {}, [](F& f, const Args&) {
         f.GetServerValues();
         return Nothing();
       }},
      {"Get", {{"Key", Kind::kText}},
       [](F& f, const Args& a) -> Returned { return f.Get(a[0].text); }},
      {"ShowBanner",
       {{"bannerType", Kind::kBannerType},
        {"adPosition", Kind::kBannerPosition},
        {"BannerOnBottomAndSqaureBannerOnTop", Kind::kBool}},
       [](F& f, const Args& a) {
         // The casts undo those in ReadArg, which stored a value of the same enumeration, so the
         // number is one ad_words::Read produced.
         f.ShowBanner(static_cast<BannerType>(a[0].number), static_cast<BannerPosition>(a[1].number), a[2].flag);
         return Nothing();
       }},
      {"ShowIntersitial",
       {{"placement", Kind::kText},
        {"type", Kind::kInterstitialType},
        {"WithTimer", Kind::kBool},
        {"ResetTimer", Kind::kBool}},
       [](F& f, const Args& a) {
         f.ShowIntersitial(a[0].text, static_cast<InterstitialType>(a[1].number), a[2].flag, a[3].flag);
         return Nothing();
       }},
      {"IsInterstitialLoaded", {},
       [](F& f, const Args&) -> Returned { return f.IsInterstitialLoaded(); }},
      {"ShowRewardedVideo", {{"EventTextToSend", Kind::kText}},
       [](F& f, const Args& a) {
         // RecordReward is evaluated first, as an argument, and its result is handed to the facade
         // with the same text, so the reward is recorded under the text the video was asked for
         // with.
         f.ShowRewardedVideo(a[0].text, ad_words::RecordReward(f.GetWorld(), a[0].text));
         return Nothing();
       }},
      {"IsRewardedVideoLoaded", {},
       [](F& f, const Args&) -> Returned { return f.IsRewardedVideoLoaded(); }},
      {"RemoveAds", {}, [](F& f, const Args&) {
         f.RemoveAds();
         return Nothing();
       }},
      {"IsAdsRemoved", {}, [](F& f, const Args&) -> Returned { return f.IsAdsRemoved(); }},
      {"GameStartEvent", {}, [](F& f, const Args&) {
         f.GameStartEvent();
         return Nothing();
       }},
      {"SendLevel_Start", {{"levelno", Kind::kWhole}, {"LevelType", Kind::kText}},
       [](F& f, const Args& a) {
         f.SendLevel_Start(static_cast<int32_t>(a[0].number), a[1].text);
         return Nothing();
       }},
      {"SendLevel_EndWin", {{"LevelType", Kind::kText}}, [](F& f, const Args& a) {
         f.SendLevel_EndWin(a[0].text);
         return Nothing();
       }},
      {"SendLevel_EndLose", {{"LevelType", Kind::kText}}, [](F& f, const Args& a) {
         f.SendLevel_EndLose(a[0].text);
         return Nothing();
       }},
      {"TrackAdjustLevelEvent", {{"levelnumber", Kind::kWhole}}, [](F& f, const Args& a) {
         f.TrackAdjustLevelEvent(static_cast<int32_t>(a[0].number));
         return Nothing();
       }},
      {"OpenLink_RateUs", {}, [](F& f, const Args&) {
         f.OpenLink_RateUs();
         return Nothing();
       }},
      {"OpenLink_MoreGames", {}, [](F& f, const Args&) {
         f.OpenLink_MoreGames();
         return Nothing();
       }},
      {"OpenLink_PrivacyPolicy", {}, [](F& f, const Args&) {
         f.OpenLink_PrivacyPolicy();
         return Nothing();
       }},
      {"SeassionNumber", {},
       [](F& f, const Args&) -> Returned { return int64_t{f.SeassionNumber()}; }},
      {"SetSeassionNumber", {{"value", Kind::kWhole}}, [](F& f, const Args& a) {
         f.SetSeassionNumber(a[0].number);
         return Nothing();
       }},
      {"ShowInternetDialogue", {},
       [](F& f, const Args&) -> Returned { return f.ShowInternetDialogue(); }},
      {"SetShowInternetDialogue", {{"value", Kind::kBool}}, [](F& f, const Args& a) {
         f.SetShowInternetDialogue(a[0].flag);
         return Nothing();
       }},
  };
  return operations;
}

// Names come in table order, both in the usage and in the error for an unknown call.
std::string OperationNames() {
  std::vector<std::string> names;
  for (const Operation& op : Operations()) names.emplace_back(op.name);
  return OneOf(names);
}

constexpr std::string_view kUsage = "facade CALL [ARGS]";

// What a kind takes, as a usage shows it.
std::string KindText(Kind kind) {
  // No default case, so a compiler that warns about unhandled enumerators points here when a Kind
  // is added. ReadArg and ArgValue have the same form and need the new case too.
  switch (kind) {
    case Kind::kText:
      return "TEXT";
    case Kind::kWhole:
      return "WHOLE_NUMBER";
    case Kind::kBool:
      return "true|false";
    case Kind::kBannerType:
      return "BANNER_TYPE";
    case Kind::kBannerPosition:
      return "BANNER_POSITION";
    case Kind::kInterstitialType:
      return "INTERSTITIAL_TYPE";
  }
  return {};
}

// "facade ShowBanner BANNER_TYPE BANNER_POSITION true|false".
std::string Signature(const Operation& op) {
  std::string text = "facade " + std::string(op.name);
  // A call without parameters gives just its name, as in "facade RemoveAds"; TrackAdjustLevelEvent
  // gives "facade TrackAdjustLevelEvent WHOLE_NUMBER".
  for (const Param& p : op.params) text += " " + KindText(p.kind);
  return text;
}

// Fills out and returns nothing on success, or returns the problem. It runs while the scenario is
// parsed, so a bad argument is reported before the step could call the facade.
MaybeProblem ReadArg(const Operation& op, const Param& param, const Word& word, Arg& out) {
  out.kind = param.kind;
  // Puts the call and the parameter before each message, such as "facade TrackAdjustLevelEvent
  // levelnumber: ", since one line may hold several arguments of the same kind.
  const std::string where = "facade " + std::string(op.name) + " " + std::string(param.name) + ": ";
  // The enumeration readers know neither the call nor the parameter, so their message gets the
  // prefix here. Their expected text is kept, and a success passes through unchanged.
  auto with_where = [&](MaybeProblem p) -> MaybeProblem {
    if (p) p = Problem{where + p->what, p->expected};
    return p;
  };
  switch (param.kind) {
    case Kind::kText:
      // Every word is accepted as text, quoted or not, so "true" or "12" stays text for such a
      // parameter.
      out.text = word.text;
      return std::nullopt;
    case Kind::kWhole: {
      const std::string& t = word.text;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out.number);
      // All of the word must be used: "12x" stops at the x and is refused, and "2147483648" is
      // refused through ec because number is an int32_t.
      if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return Problem{where + Quoted(t) + " is not a 32-bit whole number", Signature(op)};
      return std::nullopt;
    }
    case Kind::kBool:
      // Only these two spellings count; "True" and "1" are refused.
      if (word.text != "true" && word.text != "false")
        return Problem{where + Quoted(word.text) + " is not true or false", Signature(op)};
      out.flag = word.text == "true";
      return std::nullopt;
    case Kind::kBannerType: {
      BannerType v{};
      MaybeProblem p = ad_words::Read(word, v);
      // Stored even when p holds a problem. That number is not used, because ParseFacade drops all
      // the arguments at the first problem.
      out.number = static_cast<int32_t>(v);
      return with_where(std::move(p));
    }
    case Kind::kBannerPosition: {
      BannerPosition v{};
      MaybeProblem p = ad_words::Read(word, v);
      out.number = static_cast<int32_t>(v);
      return with_where(std::move(p));
    }
    case Kind::kInterstitialType: {
      InterstitialType v{};
      MaybeProblem p = ad_words::Read(word, v);
      out.number = static_cast<int32_t>(v);
      return with_where(std::move(p));
    }
  }
  return std::nullopt;
}

// An argument as the event records it: an enumeration by its name.
engine::TraceValue ArgValue(const Arg& arg) {
  switch (arg.kind) {
    case Kind::kText:
      return engine::TraceValue(arg.text);
    case Kind::kWhole:
      return engine::TraceValue(arg.number);
    case Kind::kBool:
      return engine::TraceValue(arg.flag);
    case Kind::kBannerType:
      return engine::TraceValue(ad_words::Name(static_cast<BannerType>(arg.number)));
    case Kind::kBannerPosition:
      return engine::TraceValue(ad_words::Name(static_cast<BannerPosition>(arg.number)));
    case Kind::kInterstitialType:
      return engine::TraceValue(ad_words::Name(static_cast<InterstitialType>(arg.number)));
  }
  return {};
}

// Runs after the operation has returned, so events the operation traces during the call come
// before its facade_call.
void TraceCall(engine::World& world, const Operation& op, const Args& args, const Returned& returned) {
  if (!world.Tracing()) return;
  std::vector<engine::TraceField> fields;
  fields.push_back({kCallField, op.name});
  // Pairs by index: args[i] was read for params[i], and ParseFacade has made the two lengths
  // equal.
  for (size_t i = 0; i < args.size(); ++i) fields.push_back({op.params[i].name, ArgValue(args[i])});
  // A config value as {raw, source}; the defaults as an object of the keys.
  std::vector<engine::TraceField> inner;
  // inner is declared outside these branches because the returned field only views it through a
  // span. It must be complete before that span is taken, and must live until Trace has been
  // called.
  if (const auto* value = std::get_if<device::FirebaseConfigValue>(&returned)) {
    inner = {{"raw", value->raw}, {"source", device::FirebaseValueSourceName(value->source)}};
  } else if (const auto* defaults = std::get_if<Defaults>(&returned)) {
    // Each default is a variant, so the visit turns whichever type it holds into a trace value and
    // the recorded field keeps that type.
    for (const auto& [key, d] : *defaults)
      inner.push_back({key, std::visit([](const auto& v) { return engine::TraceValue(v); }, d)});
  }
  if (const bool* b = std::get_if<bool>(&returned))
    fields.push_back({kReturnedField, *b});
  else if (const int64_t* i = std::get_if<int64_t>(&returned))
    fields.push_back({kReturnedField, *i});
  else if (!std::holds_alternative<std::monostate>(returned))
    fields.push_back({kReturnedField, std::span<const engine::TraceField>(inner)});
  world.Trace(kFacadeCall, fields);
}

// Does all the checking of the line and leaves only the call for the run: the step it builds holds
// the operation and the arguments already read.
MaybeProblem ParseFacade(const LineInput& in, StepPtr& out) {
  const Word& call = in.Value(0);
  const Operation* op = nullptr;
  // A quoted name does not match, so `facade "RemoveAds"` is an unknown call. The loop has no
  // break and would take the last match, which is the only one as long as names in the table
  // differ.
  for (const Operation& o : Operations())
    if (!call.quoted && call.text == o.name) op = &o;
  if (!op) return Problem{"unknown facade call " + Quoted(call.text), "one of " + OperationNames()};
  // The first value is the call itself: ShowBanner with its three arguments has 4 values, so given
  // is 3. The subtraction is unsigned and needs the minimum of one value that AddFacadeSteps sets.
  const size_t given = in.Values() - 1;
  // The count must be exact: no argument is optional, and a missing one is not filled with a
  // default.
  if (given != op->params.size())
    return Problem{"facade " + std::string(op->name) + " takes " + std::to_string(op->params.size()) +
                       (op->params.size() == 1 ? " argument" : " arguments") + ", found " + std::to_string(given),
                   Signature(*op)};
  Args args(given);
  for (size_t i = 0; i < given; ++i)
    if (MaybeProblem p = ReadArg(*op, op->params[i], in.Value(i + 1), args[i])) return p;
  // args is captured by value because the step outlives this function, whose own copy is gone by
  // then; op is a plain pointer into the static table.
  out = std::make_unique<ActionStep>([op, args](RunContext& run, const ActionStep& step) {
    // Looked up when the step runs and not kept from parsing, so the call goes to the facade that
    // exists at that moment. With none, the run fails with kBadInput instead of calling through
    // null.
    CustomAdsScript* facade = CustomAdsScript::Instance.Get();
    if (!facade)
      return run.Fail(step.line, "facade " + std::string(op->name) + ", but the app has no facade",
                      "a launched app whose first scene builds the mediation root", kBadInput);
    // Kept in a local because TraceCall builds views into it, for the defaults and their keys.
    const Returned returned = op->call(*facade, args);
    TraceCall(run.World(), *op, args, returned);
    return kGoOn;
  });
  return std::nullopt;
}

}  // namespace

void AddFacadeSteps(ScenarioWords& words) {
  // The lower limit guarantees the CALL word that ParseFacade reads without checking. The upper
  // count is left to ParseFacade, since it differs from call to call.
  words.AddStep({.word = "facade",
                 .usage = std::string(kUsage) + ", CALL one of " + OperationNames(),
                 .min_values = 1,
                 .max_values = -1,
                 .needs_app = true,
                 .parse = ParseFacade});
}

}  // namespace armory::headless

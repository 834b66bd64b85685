/*
 * Plays the MAX advert SDK inside the simulation, answering the app's loads, shows and banner
 * calls with traced events. A request takes its outcome from NextLoad or NextShow and hands At a
 * deliverer; when that runs it updates the state, writes the trace and returns a closure that
 * calls the subscribers. Full-screen adverts wait in ready_ under their format and ad unit, put
 * there by a fill and taken out by a show. Banners and medium rectangles live in views_ instead,
 * where a generation number ties each load answer to the view that asked for it.
 */
#include "platform/sim/sim_max.h"

#include <stdexcept>

#include "platform/device/analytics_trace.h"
#include "platform/device/device_trace.h"

namespace sim {

namespace ad = device::trace::ad;
namespace field = device::trace::ad::field;
using device::MaxAdFormat;

namespace {

// Makes an owned string, so a trace value does not depend on the storage behind the view.
AdTraceValue Text(std::string_view text) { return std::string(text); }

// Splits the formats by where their state is kept: these two in views_, the full-screen ones in
// ready_.
bool IsView(MaxAdFormat format) { return format == MaxAdFormat::Banner || format == MaxAdFormat::MRec; }

// A banner's and a medium rectangle's size in dp, until a width is set.
std::pair<float, float> DefaultSize(MaxAdFormat format) {
  return format == MaxAdFormat::MRec ? std::pair{300.0f, 250.0f} : std::pair{320.0f, 50.0f};
}

// Code and message fall back separately. An outcome with neither reads as NoFill with "No Fill",
// while one with a code but no message keeps its code and still says "No Fill".
device::MaxErrorInfo ErrorOf(const AdLoadOutcome& outcome) {
  device::MaxErrorInfo error;
  error.code = outcome.code ? static_cast<device::MaxErrorCode>(*outcome.code) : device::MaxErrorCode::NoFill;
  error.message = outcome.message.empty() ? "No Fill" : outcome.message;
  return error;
}

// Shared by failed loads and failed shows, so both trace the error as a number and as a name.
std::vector<AdTraceField> ErrorFields(std::string_view format, const device::MaxErrorInfo& error,
                                      std::string_view thread) {
  return {{field::kFormat, Text(format)},
          {field::kCode, int64_t{static_cast<int32_t>(error.code)}},
          {field::kError, Text(device::MaxErrorCodeName(error.code))},
          {field::kMessage, error.message},
          {field::kThread, Text(thread)}};
}

}  // namespace

SimMax::SimMax(engine::World& world, SimAdUser& user) : SimAdNetwork(world, user, ad::kMax) {}

SimMax::~SimMax() = default;

// The name used in the trace, and also the key for NextLoad, NextShow and the prices in paid_. A
// medium rectangle goes by kSquareBanner here, so a lookup with InfoFormat's "MREC" would not
// match. The final return covers a value outside the enum.
std::string_view SimMax::FormatName(MaxAdFormat format) {
  switch (format) {
    case MaxAdFormat::Banner: return ad::kBannerFormat;
    case MaxAdFormat::MRec: return ad::kSquareBanner;
    case MaxAdFormat::Interstitial: return ad::kInterstitial;
    case MaxAdFormat::Rewarded: return ad::kRewarded;
    case MaxAdFormat::RewardedInterstitial: return ad::kRewardedInterstitial;
  }
  return ad::kInterstitial;
}

// The spelling the app reads in MaxAdInfo's ad_format, kept apart from the trace's names.
std::string_view SimMax::InfoFormat(MaxAdFormat format) {
  switch (format) {
    case MaxAdFormat::Banner: return "BANNER";
    case MaxAdFormat::MRec: return "MREC";
    case MaxAdFormat::Interstitial: return "INTER";
    case MaxAdFormat::Rewarded: return "REWARDED";
    case MaxAdFormat::RewardedInterstitial: return "REWARDED_INTER";
  }
  return "INTER";
}

// A format with no price set gets a default Paid, not an error.
SimMax::Paid SimMax::PaidFor(std::string_view format) const {
  auto it = paid_.find(format);
  return it == paid_.end() ? Paid{} : it->second;
}

AdShowOutcome SimMax::AlreadyShowing() const {
  return {AdShowOutcome::Kind::kFail, static_cast<int32_t>(device::MaxErrorCode::FullscreenAdAlreadyShowing),
          "Attempting to show ad when another fullscreen ad is already showing"};
}

// Reads the price at the moment of the call. A full-screen advert's info is stored when its fill
// arrives, so a price changed later does not reach the info its displayed and hidden events carry.
device::MaxAdInfo SimMax::Info(MaxAdFormat format, const std::string& ad_unit) const {
  const Paid paid = PaidFor(FormatName(format));
  device::MaxAdInfo info;
  info.ad_unit_identifier = ad_unit;
  info.ad_format = std::string(InfoFormat(format));
  info.network_name = paid.network_name;
  info.network_placement = "sim_placement";
  info.creative_identifier = "sim_creative";
  info.revenue = paid.revenue;
  info.revenue_precision = paid.precision;
  return info;
}

const std::vector<device::MaxAdEvents>& SimMax::Subscribers(MaxAdFormat format) const {
  // The method returns a reference, so a format without subscribers needs an empty list that
  // outlives the call.
  static const std::vector<device::MaxAdEvents> none;
  auto it = subscribers_.find(format);
  return it == subscribers_.end() ? none : it->second;
}

// ---------------------------------------------------------------- start-up and settings

void SimMax::SetVerboseLogging(bool enabled) {
  verbose_ = enabled;
  world_.Trace(device::trace::kVerbose, {{device::trace::field::kService, "MAX"},
                                         {device::trace::field::kSetting, "verbose"},
                                         {device::trace::field::kValue, enabled}});
}

void SimMax::SetSdkKey(const std::string&) {
  // The key itself is dropped; just the fact that one was given is kept and traced.
  has_key_ = true;
  Trace(ad::kSetting, {{field::kName, Text("sdk_key")}});
}

void SimMax::SetHasUserConsent(bool consent) {
  consent_ = consent;
  world_.Trace(device::trace::analytics::kMaxConsent, {{device::trace::analytics::field::kValue, consent}});
}

void SimMax::AddSdkInitializedHandler(std::function<void(const device::MaxSdkConfiguration&)> handler) {
  // Handlers are not replayed: one added after the start has copied the list is not called for
  // that start.
  started_handlers_.push_back(std::move(handler));
}

void SimMax::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) {
  test_devices_ = identifiers;
  // Traces how many identifiers were given, not the identifiers.
  Trace(ad::kSetting, {{field::kName, Text("test_devices")}, {field::kValue, static_cast<int64_t>(identifiers.size())}});
}

void SimMax::InitializeSdk() {
  // Start receives a callable that looks at the handlers when it is run, not when InitializeSdk is
  // called, so handlers added in between are included. With none registered it returns an empty
  // function, meaning there is nothing to call.
  Start([this]() -> std::function<void()> {
    if (started_handlers_.empty()) return {};
    // The copy lets a handler register another one without disturbing the list being walked.
    return [handlers = started_handlers_] {
      const device::MaxSdkConfiguration configuration{true, "US"};
      for (const auto& handler : handlers)
        if (handler) handler(configuration);
    };
  });
}

void SimMax::Subscribe(MaxAdFormat format, device::MaxAdEvents events) {
  // Subscriptions add up and are called in the order they were made.
  subscribers_[format].push_back(std::move(events));
}

// ---------------------------------------------------------------- loads

AdPlay::Deliverer SimMax::LoadAnswer(MaxAdFormat format, const std::string& ad_unit, const AdLoadOutcome& outcome,
                                     uint64_t generation) {
  // The deliverer outlives this call, so it keeps its own copy of the unit in the key, not the
  // caller's reference.
  const Key key{format, ad_unit};
  if (outcome.kind == AdLoadOutcome::Kind::kFill) {
    return [this, key, generation](std::string_view thread) -> std::function<void()> {
      const MaxAdFormat format = key.first;
      const std::string& unit = key.second;
      const device::MaxAdInfo info = Info(format, unit);
      if (IsView(format)) {
        // For example, a banner created as generation 4 and again as 5 ignores the fill meant for
        // 4: its loaded flag stays as it was and nothing is paid. The loaded event is still traced
        // and delivered for that answer.
        auto it = views_.find(key);
        // A view made again since keeps only its own answers.
        if (it != views_.end() && it->second.generation == generation) {
          it->second.loaded = true;
          // The view was shown before its advert arrived, so ShowView could not pay then and the
          // payment falls due now.
          if (it->second.shown) PayOnce(format, unit, it->second);
        }
      } else {
        // One advert is held per format and unit, so a second fill before a show replaces the
        // first and does not add a second show.
        ready_[key] = info;
      }
      Trace(ad::kLoaded, {{field::kFormat, Text(FormatName(format))}, {field::kThread, Text(thread)}});
      // Subscribers are copied when the answer is delivered, so one added between the request and
      // the answer still hears it. Each checks its own callback, since a subscriber may leave
      // events unset.
      return [handlers = Subscribers(format), unit, info] {
        for (const auto& h : handlers)
          if (h.loaded) h.loaded(unit, info);
      };
    };
  }
  // Both callers have already returned for kSilent and kNeither, so what gets here without a fill
  // is treated as a failure.
  const device::MaxErrorInfo error = ErrorOf(outcome);
  return [this, key, generation, error](std::string_view thread) -> std::function<void()> {
    const MaxAdFormat format = key.first;
    const std::string& unit = key.second;
    if (IsView(format)) {
      auto it = views_.find(key);
      if (it != views_.end() && it->second.generation == generation) it->second.loaded = false;
    } else {
      // A failed load also drops an advert that an earlier load left ready, so Ready turns false.
      ready_.erase(key);
    }
    Trace(ad::kLoadFailed, ErrorFields(FormatName(format), error, thread));
    return [handlers = Subscribers(format), unit, error] {
      for (const auto& h : handlers)
        if (h.load_failed) h.load_failed(unit, error);
    };
  };
}

void SimMax::LoadFullScreen(MaxAdFormat format, const std::string& ad_unit) {
  Trace(ad::kLoad, {{field::kFormat, Text(FormatName(format))}});
  // The outcome is fixed when the load is asked for, and only its delivery waits for
  // outcome.after.
  const AdLoadOutcome outcome = NextLoad(FormatName(format));
  // MAX answers every load with an event; a load with neither is not
  // something it does, so it is as silent as no answer.
  if (outcome.kind == AdLoadOutcome::Kind::kSilent || outcome.kind == AdLoadOutcome::Kind::kNeither) return;
  // Full-screen loads pass generation 0 because LoadAnswer compares generations for views alone.
  At(outcome.after, LoadAnswer(format, ad_unit, outcome, 0));
}

bool SimMax::Ready(MaxAdFormat format, const std::string& ad_unit) const {
  return ready_.contains(Key{format, ad_unit});
}

// ---------------------------------------------------------------- shows

void SimMax::ShowFullScreen(MaxAdFormat format, const std::string& ad_unit) {
  const std::string_view name = FormatName(format);
  Trace(ad::kShow, {{field::kFormat, Text(name)}});
  // Asked before readiness is checked, so a scripted throw or failure applies even when no advert
  // is ready. A throw leaves ready_ untouched, and the advert can still be shown afterwards.
  AdShowOutcome outcome = NextShow(name);
  if (outcome.kind == AdShowOutcome::Kind::kThrow) throw std::runtime_error(outcome.message);
  const Key key{format, ad_unit};
  auto ready = ready_.find(key);
  // Replaces only an outcome that would have shown; a scripted failure keeps its own code and
  // message.
  if (ready == ready_.end() && outcome.kind == AdShowOutcome::Kind::kShow)
    outcome = {AdShowOutcome::Kind::kFail, static_cast<int32_t>(device::MaxErrorCode::FullscreenAdNotReady),
               "Attempting to show ad before it is ready"};
  // Uses the info stored at load time. Without a ready advert one is built here, because
  // display_failed carries an info too.
  device::MaxAdInfo info = ready == ready_.end() ? Info(format, ad_unit) : ready->second;
  if (outcome.kind == AdShowOutcome::Kind::kShow) {
    // The play holds one deliverer for each stage of the advert, and StartPlay takes charge of it.
    // They copy format, unit and info, since they run after this method has returned.
    auto play = std::make_shared<AdPlay>();
    play->network = ad::kMax;
    play->format = name;
    play->rewarded = IsRewardedFormat(name);
    play->shown = [this, format, ad_unit, info, name](std::string_view thread) -> std::function<void()> {
      Trace(ad::kShown, {{field::kFormat, Text(name)}, {field::kThread, Text(thread)}});
      return [handlers = Subscribers(format), ad_unit, info] {
        for (const auto& h : handlers)
          if (h.displayed) h.displayed(ad_unit, info);
      };
    };
    // Payment looks the price up again instead of using the captured info. If the price was 0.01
    // at load and is 0.02 now, displayed carries 0.01 and revenue_paid carries 0.02.
    play->paid = [this, format, ad_unit](std::string_view thread) { return PaidDelivery(format, ad_unit, thread); };
    play->reward = [this, format, ad_unit, info, name](std::string_view thread) -> std::function<void()> {
      const device::MaxReward reward{"Reward", 1};
      Trace(ad::kReward, {{field::kFormat, Text(name)},
                          {field::kLabel, reward.label},
                          {field::kAmount, int64_t{reward.amount}},
                          {field::kThread, Text(thread)}});
      return [handlers = Subscribers(format), ad_unit, reward, info] {
        for (const auto& h : handlers)
          if (h.received_reward) h.received_reward(ad_unit, reward, info);
      };
    };
    play->closed_event = [this, format, ad_unit, info, name](std::string_view thread) -> std::function<void()> {
      Trace(ad::kClosed, {{field::kFormat, Text(name)}, {field::kThread, Text(thread)}});
      return [handlers = Subscribers(format), ad_unit, info] {
        for (const auto& h : handlers)
          if (h.hidden) h.hidden(ad_unit, info);
      };
    };
    // An empty result means the play has started; otherwise it holds the outcome that explains why
    // it was refused.
    std::optional<AdShowOutcome> taken = StartPlay(std::move(play));
    if (!taken) {
      // The unit's advert is used up by its show.
      ready_.erase(key);
      return;
    }
    // A refused show joins the failure path below without erasing from ready_, so the advert is
    // left for a later show.
    outcome = *taken;
  } else if (ready != ready_.end()) {
    // Unlike a refusal by StartPlay, a scripted failure uses up the advert, and the app has to
    // load again.
    ready_.erase(ready);
  }
  device::MaxErrorInfo error{static_cast<device::MaxErrorCode>(outcome.code), outcome.message};
  // Not ready, scripted failure and refusal all end in this one event, posted with no delay
  // through At.
  At(0, [this, format, ad_unit, info, error, name](std::string_view thread) -> std::function<void()> {
    Trace(ad::kShowFailed, ErrorFields(name, error, thread));
    return [handlers = Subscribers(format), ad_unit, error, info] {
      for (const auto& h : handlers)
        if (h.display_failed) h.display_failed(ad_unit, error, info);
    };
  });
}

std::function<void()> SimMax::PaidDelivery(MaxAdFormat format, const std::string& ad_unit, std::string_view thread) {
  const device::MaxAdInfo info = Info(format, ad_unit);
  Trace(ad::kPaid, {{field::kFormat, Text(FormatName(format))},
                    {field::kValue, info.revenue},
                    {field::kCurrency, Text("USD")},
                    {field::kPrecision, info.revenue_precision},
                    {field::kNetworkName, info.network_name},
                    {field::kThread, Text(thread)}});
  return [handlers = Subscribers(format), ad_unit, info] {
    for (const auto& h : handlers)
      if (h.revenue_paid) h.revenue_paid(ad_unit, info);
  };
}

// ---------------------------------------------------------------- banners and medium rectangles

void SimMax::CreateView(MaxAdFormat format, const std::string& ad_unit, device::MaxAdViewPosition position) {
  // Creating a view under an existing key reuses its slot and overwrites the whole state: width,
  // corner, shown, loaded and paid flags all start afresh. The new generation is what makes
  // answers to the earlier load miss this view.
  View& view = views_[Key{format, ad_unit}];
  const auto [width, height] = DefaultSize(format);
  view = View{position, width, height, false, false, false, next_generation_++, {}, false};
  Trace(ad::kBanner, {{field::kFormat, Text(FormatName(format))},
                      {field::kAction, Text(ad::kCreate)},
                      {field::kPosition, Text(device::MaxAdViewPositionName(position))},
                      {field::kWidth, static_cast<double>(view.width)},
                      {field::kHeight, static_cast<double>(view.height)},
                      {field::kShown, false}});
  // Creating a view starts its loading.
  Trace(ad::kLoad, {{field::kFormat, Text(FormatName(format))}});
  const AdLoadOutcome outcome = NextLoad(FormatName(format));
  // With no answer the view stays unloaded, and showing it pays nothing.
  if (outcome.kind == AdLoadOutcome::Kind::kSilent || outcome.kind == AdLoadOutcome::Kind::kNeither) return;
  At(outcome.after, LoadAnswer(format, ad_unit, outcome, view.generation));
}

void SimMax::SetBannerExtraParameter(const std::string& ad_unit, const std::string& key, const std::string& value) {
  (void)ad_unit;
  // The parameter is traced and has no effect on the view.
  Trace(ad::kSetting, {{field::kFormat, Text(ad::kBannerFormat)}, {field::kName, key}, {field::kValue, value}});
}

void SimMax::SetBannerWidth(const std::string& ad_unit, float width) {
  // Width is kept only for a banner that already exists. Set before CreateView it is traced and
  // then lost, as the new view starts at 320 dp; the height is not touched in either case.
  auto it = views_.find(Key{MaxAdFormat::Banner, ad_unit});
  if (it != views_.end()) {
    it->second.width = width;
    it->second.width_set = true;
  }
  Trace(ad::kSetting, {{field::kFormat, Text(ad::kBannerFormat)},
                       {field::kName, Text("width")},
                       {field::kValue, static_cast<double>(width)}});
}

void SimMax::ShowView(MaxAdFormat format, const std::string& ad_unit, bool show) {
  const std::string_view name = FormatName(format);
  Trace(ad::kBanner, {{field::kFormat, Text(name)}, {field::kAction, Text(show ? ad::kBannerShow : ad::kHide)}});
  // Hiding does not ask for a show outcome. For a show just the throw matters here, and it leaves
  // before the view is changed, though the banner event is already traced.
  if (show) {
    const AdShowOutcome outcome = NextShow(name);
    if (outcome.kind == AdShowOutcome::Kind::kThrow) throw std::runtime_error(outcome.message);
  }
  auto it = views_.find(Key{format, ad_unit});
  if (it == views_.end()) return;  // MAX only logs a show of a view never created
  View& view = it->second;
  // A new payment falls due only when a hidden view becomes visible, so this must compare with the
  // old flag before it is overwritten. On a loaded view, show, show, hide, show pays twice: the
  // second call changes nothing and the last one starts a new showing.
  if (show && !view.shown) view.paid_this_show = false;
  view.shown = show;
  if (show && view.loaded) PayOnce(format, ad_unit, view);
}

void SimMax::MoveView(MaxAdFormat format, const std::string& ad_unit, device::MaxAdViewPosition position) {
  auto it = views_.find(Key{format, ad_unit});
  if (it != views_.end()) {
    it->second.position = position;
    // A named position cancels a corner set by coordinates, so Views does not report a stale one.
    it->second.corner.reset();
  }
  // A view never created is not moved, but the trace still gets an event with the format's default
  // size.
  const auto [width, height] = it != views_.end() ? std::pair{it->second.width, it->second.height} : DefaultSize(format);
  Trace(ad::kBanner, {{field::kFormat, Text(FormatName(format))},
                      {field::kAction, Text(ad::kMove)},
                      {field::kPosition, Text(device::MaxAdViewPositionName(position))},
                      {field::kWidth, static_cast<double>(width)},
                      {field::kHeight, static_cast<double>(height)}});
}

void SimMax::MoveView(MaxAdFormat format, const std::string& ad_unit, float x, float y) {
  auto it = views_.find(Key{format, ad_unit});
  // The named position keeps its old value; a corner that is present tells that the last move was
  // by coordinates.
  if (it != views_.end()) it->second.corner = std::pair{x, y};
  const auto [width, height] = it != views_.end() ? std::pair{it->second.width, it->second.height} : DefaultSize(format);
  Trace(ad::kBanner, {{field::kFormat, Text(FormatName(format))},
                      {field::kAction, Text(ad::kMove)},
                      {field::kX, static_cast<double>(x)},
                      {field::kY, static_cast<double>(y)},
                      {field::kWidth, static_cast<double>(width)},
                      {field::kHeight, static_cast<double>(height)}});
}

void SimMax::PayOnce(MaxAdFormat format, const std::string& ad_unit, View& view) {
  // Under the kNoPaid fault the flag stays unset, so once the fault is lifted a further show call
  // or fill can still pay for the same showing.
  if (view.paid_this_show || HasFault(AdFault::kNoPaid)) return;
  // Set before the delivery is posted, so a second call in the meantime does not post another
  // payment.
  view.paid_this_show = true;
  // Captures the format and unit, not the view, which may be hidden or created again before the
  // delivery runs.
  At(0, [this, format, ad_unit](std::string_view thread) { return PaidDelivery(format, ad_unit, thread); });
}

bool SimMax::ViewShown(MaxAdFormat format, const std::string& ad_unit) const {
  auto it = views_.find(Key{format, ad_unit});
  return it != views_.end() && it->second.shown;
}

bool SimMax::ViewLoaded(MaxAdFormat format, const std::string& ad_unit) const {
  auto it = views_.find(Key{format, ad_unit});
  return it != views_.end() && it->second.loaded;
}

float SimMax::ViewWidth(MaxAdFormat format, const std::string& ad_unit) const {
  auto it = views_.find(Key{format, ad_unit});
  // An unknown view reads as 0 here, while MoveView traces the default size for one.
  return it != views_.end() ? it->second.width : 0;
}

std::vector<SimMax::ViewState> SimMax::Views() const {
  // Returns copies, so the caller's list does not follow later changes to the views.
  std::vector<ViewState> out;
  for (const auto& [key, view] : views_)
    out.push_back({key.first, view.position, view.corner, view.width, view.height, view.width_set, view.shown,
                   view.loaded});
  return out;
}

}  // namespace sim

/*
 * Plays the part of AdMob on top of SimAdNetwork: a call from the game is written to the trace,
 * may draw a queued outcome for its format, and has its answer put on the shared timeline with At.
 * When an answer falls due, its deliverer updates state, records the event and returns the handler
 * call for the base class to make. Full-screen adverts go through StartPlay, which times their
 * opening, payment, reward and close, while banners schedule their own paid event. Adverts and
 * banner views reach the network through a weak pointer to alive_, so those the game still holds
 * do nothing once the network is gone.
 */
#include "platform/sim/sim_admob.h"

#include <stdexcept>
#include <utility>

namespace sim {

namespace ad = device::trace::ad;
namespace field = device::trace::ad::field;

namespace {

// Makes an owned copy, because a trace field may be kept after the viewed text has gone, and
// AdTraceValue has no string_view alternative.
AdTraceValue Text(std::string_view text) { return std::string(text); }

// The phone's screen, 1080 x 1920 pixels at 3 pixels a dp.
constexpr int32_t kScreenWidthDp = 360;
constexpr int32_t kScreenHeightDp = 640;

}  // namespace

// ---------------------------------------------------------------- full-screen adverts

class SimAdMob::FullScreenAd : public device::AdMobFullScreenAd, public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(std::weak_ptr<SimAdMob*> owner, device::AdMobFormat format)
      : owner_(std::move(owner)), format_(format) {}

  // The format is fixed at construction and its trace name picks the outcome queue in ShowWith.
  device::AdMobFormat Format() const override { return format_; }
  void SetEvents(Events events) override { events_ = std::move(events); }
  // Answers false once the network is gone. ShowWith makes its own checks and does not ask this
  // method, so a Show without asking first still draws its queued outcome.
  bool CanShowAd() const override {
    SimAdMob* network = Network();
    return network && !shown_ && !destroyed_ && !network->HasFault(AdFault::kExpired);
  }
  // Without a reward callback the play is not marked as rewarded, even when the format is a
  // rewarded one.
  void Show() override { ShowWith(nullptr); }
  void Show(std::function<void(const device::AdMobReward&)> on_reward) override { ShowWith(std::move(on_reward)); }
  // Only the first call is recorded. It does not stop a play already under way: the play's
  // deliverers hold the advert themselves and do not look at destroyed_.
  void Destroy() override {
    SimAdMob* network = Network();
    if (!network || destroyed_) return;
    destroyed_ = true;
    network->Trace(ad::kDestroy, {{field::kFormat, Text(FormatName(format_))}});
  }

 private:
  // The weak pointer leads to a small shared cell holding the network's address. It has to be
  // asked for afresh in each call, since the game may keep an advert longer than the network
  // lives.
  SimAdMob* Network() const {
    std::shared_ptr<SimAdMob*> alive = owner_.lock();
    return alive ? *alive : nullptr;
  }

  // Takes the next show outcome before looking at the advert's own state, so a Show on a destroyed
  // or used advert also uses up a queued answer.
  void ShowWith(std::function<void(const device::AdMobReward&)> on_reward) {
    SimAdMob* network = Network();
    if (!network) return;
    const std::string_view format = FormatName(format_);
    network->Trace(ad::kShow, {{field::kFormat, Text(format)}});
    AdShowOutcome outcome = network->NextShow(format);
    // Thrown before shown_ is set and before anything is scheduled, so the advert is left as it
    // was and no event follows.
    if (outcome.kind == AdShowOutcome::Kind::kThrow) throw std::runtime_error(outcome.message);
    // Only an outcome that would show is checked against the advert, so a scripted failure keeps
    // its own code and message. Destroyed is tested first: an advert both shown and destroyed
    // reports kNotReadyCode.
    if (outcome.kind == AdShowOutcome::Kind::kShow) {
      if (destroyed_)
        outcome = {AdShowOutcome::Kind::kFail, kNotReadyCode, "The ad has been destroyed."};
      else if (shown_)
        outcome = {AdShowOutcome::Kind::kFail, kAlreadyShownCode, "The ad has already been shown."};
    }
    // The deliverers share ownership of the advert, so its events still arrive when the game drops
    // its own pointer right after Show.
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    if (outcome.kind == AdShowOutcome::Kind::kShow) {
      shown_ = true;
      auto play = std::make_shared<AdPlay>();
      play->network = ad::kAdMob;
      play->format = format;
      // Both conditions matter: the reward deliverer below calls on_reward without testing it for
      // empty.
      play->rewarded = IsRewardedFormat(format) && on_reward != nullptr;
      play->shown = [network, self, format](std::string_view thread) -> std::function<void()> {
        network->Trace(ad::kShown, {{field::kFormat, Text(format)}, {field::kThread, Text(thread)}});
        // The handler is looked up when the event falls due, so one set after Show still counts.
        // The returned call carries its own copy, which a later SetEvents cannot replace while it
        // waits or runs, perhaps on the worker thread.
        if (!self->events_.opened) return {};
        return [handler = self->events_.opened] { handler(); };
      };
      play->paid = [network, self, format](std::string_view thread) {
        return network->PaidDelivery(format, thread, self->events_.paid);
      };
      play->reward = [network, format, on_reward](std::string_view thread) -> std::function<void()> {
        const device::AdMobReward reward{"Reward", 1};
        network->Trace(ad::kReward, {{field::kFormat, Text(format)},
                                     {field::kLabel, reward.type},
                                     {field::kAmount, reward.amount},
                                     {field::kThread, Text(thread)}});
        return [on_reward, reward] { on_reward(reward); };
      };
      play->closed_event = [network, self, format](std::string_view thread) -> std::function<void()> {
        network->Trace(ad::kClosed, {{field::kFormat, Text(format)}, {field::kThread, Text(thread)}});
        if (!self->events_.closed) return {};
        return [handler = self->events_.closed] { handler(); };
      };
      // An empty result means the play was accepted and its events will follow. Otherwise the
      // screen is taken, and the failure handed back is reported by the same path as a scripted
      // one.
      std::optional<AdShowOutcome> taken = network->StartPlay(std::move(play));
      if (!taken) return;
      outcome = *taken;
    }
    const device::AdMobAdError error{outcome.message, outcome.code};
    // A delay of 0 still goes through the timeline, so failed_to_show is not called from inside
    // Show. The raw network pointer is good here because the network's own timeline holds the
    // deliverer.
    network->At(0, [network, self, format, error](std::string_view thread) -> std::function<void()> {
      network->Trace(ad::kShowFailed, {{field::kFormat, Text(format)},
                                       {field::kCode, int64_t{error.code}},
                                       {field::kMessage, error.message},
                                       {field::kThread, Text(thread)}});
      if (!self->events_.failed_to_show) return {};
      return [handler = self->events_.failed_to_show, error] { handler(error); };
    });
  }

  std::weak_ptr<SimAdMob*> owner_;
  device::AdMobFormat format_;
  Events events_;
  bool shown_ = false;
  bool destroyed_ = false;
};

// ---------------------------------------------------------------- banner views

class SimAdMob::BannerView : public device::AdMobBannerView, public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::weak_ptr<SimAdMob*> owner, device::AdMobAdSize size)
      : owner_(std::move(owner)), size_(size), format_(BannerFormat(size)) {}

  void SetEvents(Events events) override { events_ = std::move(events); }

  // The view's loaded_ flag changes when the answer is delivered, not here, so a banner being
  // reloaded keeps its old state in the meantime.
  void LoadAd() override {
    SimAdMob* network = Network();
    if (!network) return;
    network->Trace(ad::kLoad, {{field::kFormat, Text(format_)}});
    // Leaving before NextLoad keeps the queued outcome for the next load of this format, though
    // the call itself is already in the trace.
    if (destroyed_) return;  // a destroyed view loads nothing
    const AdLoadOutcome outcome = network->NextLoad(format_);
    std::shared_ptr<BannerView> self = shared_from_this();
    const std::string_view format = format_;
    switch (outcome.kind) {
      case AdLoadOutcome::Kind::kFill:
        network->At(outcome.after, [network, self, format](std::string_view thread) -> std::function<void()> {
          // Set before the visibility check below. PayOnce only schedules, so the paid event comes
          // after this loaded event, and a hidden view pays later, from Show.
          self->loaded_ = true;
          network->Trace(ad::kLoaded, {{field::kFormat, Text(format)}, {field::kThread, Text(thread)}});
          // A banner already up pays as soon as it has something to show.
          if (self->visible_) self->PayOnce(*network);
          if (!self->events_.loaded) return {};
          return [handler = self->events_.loaded] { handler(); };
        });
        return;
      case AdLoadOutcome::Kind::kNoFill: {
        const device::AdMobLoadError error = network->LoadError(outcome);
        network->At(outcome.after, [network, self, format, error](std::string_view thread) -> std::function<void()> {
          // A failed reload takes away the loaded state, so a later Show pays nothing until
          // another load fills.
          self->loaded_ = false;
          network->Trace(ad::kLoadFailed, network->LoadFailedFields(format, error, thread));
          if (!self->events_.load_failed) return {};
          return [handler = self->events_.load_failed, error] { handler(error); };
        });
        return;
      }
      case AdLoadOutcome::Kind::kSilent:
      case AdLoadOutcome::Kind::kNeither:
        return;  // a banner's answer is an event: with neither there is none
    }
  }

  void Show() override {
    SimAdMob* network = Network();
    if (!network) return;
    network->Trace(ad::kBanner, {{field::kFormat, Text(format_)}, {field::kAction, Text(ad::kBannerShow)}});
    // Banners draw from the show queue too, but only a kThrow outcome changes what happens here.
    const AdShowOutcome outcome = network->NextShow(format_);
    if (outcome.kind == AdShowOutcome::Kind::kThrow) throw std::runtime_error(outcome.message);
    if (destroyed_) return;
    // A new impression starts only when a hidden view becomes visible. With an advert loaded, a
    // fill on a new view pays once, a repeated Show adds nothing, and Hide followed by Show pays a
    // second time.
    if (!visible_) paid_this_show_ = false;
    visible_ = true;
    if (loaded_) PayOnce(*network);
  }

  void Hide() override {
    SimAdMob* network = Network();
    if (!network) return;
    network->Trace(ad::kBanner, {{field::kFormat, Text(format_)}, {field::kAction, Text(ad::kHide)}});
    // The advert stays loaded, so the next Show can pay at once without another load.
    visible_ = false;
  }

  void SetPosition(device::AdMobAdPosition position) override {
    SimAdMob* network = Network();
    if (!network) return;
    position_ = position;
    // A named position cancels an earlier corner, so State reports only one placement in force.
    corner_.reset();
    network->Trace(ad::kBanner, {{field::kFormat, Text(format_)},
                                 {field::kAction, Text(ad::kMove)},
                                 {field::kPosition, Text(device::AdMobAdPositionName(position))},
                                 {field::kWidth, int64_t{size_.width}},
                                 {field::kHeight, int64_t{size_.height}}});
  }

  // The corner takes over from the named position, which is kept unchanged in position_ until the
  // other overload is called.
  void SetPosition(int32_t x, int32_t y) override {
    SimAdMob* network = Network();
    if (!network) return;
    corner_ = std::pair{x, y};
    network->Trace(ad::kBanner, {{field::kFormat, Text(format_)},
                                 {field::kAction, Text(ad::kMove)},
                                 {field::kX, int64_t{x}},
                                 {field::kY, int64_t{y}},
                                 {field::kWidth, int64_t{size_.width}},
                                 {field::kHeight, int64_t{size_.height}}});
  }

  void Destroy() override {
    SimAdMob* network = Network();
    if (!network || destroyed_) return;
    destroyed_ = true;
    // Hiding the view as well keeps a load answer still on its way from paying for a destroyed
    // banner.
    visible_ = false;
    network->Trace(ad::kBanner, {{field::kFormat, Text(format_)}, {field::kAction, Text(ad::kBannerDestroy)}});
  }

  // Called by CreateBannerView once the view exists. The trace says shown because visible_ starts
  // true, although no advert is loaded yet.
  void Created(SimAdMob& network, device::AdMobAdPosition position) {
    position_ = position;
    network.Trace(ad::kBanner, {{field::kFormat, Text(format_)},
                                {field::kAction, Text(ad::kCreate)},
                                {field::kPosition, Text(device::AdMobAdPositionName(position))},
                                {field::kWidth, int64_t{size_.width}},
                                {field::kHeight, int64_t{size_.height}},
                                {field::kShown, true}});
  }

 bool Destroyed() const { return destroyed_; }
  BannerState State() const { return {format_, size_, position_, corner_, visible_, loaded_}; }

 private:
  SimAdMob* Network() const {
    std::shared_ptr<SimAdMob*> alive = owner_.lock();
    return alive ? *alive : nullptr;
  }

  // One paid event per impression: the first moment a shown banner has an
  // advert.
  void PayOnce(SimAdMob& network) {
    // With kNoPaid on, the flag stays unset, so after the fault is switched off the same
    // impression can still pay at the next Show or fill.
    if (paid_this_show_ || network.HasFault(AdFault::kNoPaid)) return;
    // Set on scheduling rather than on delivery, so a fill and a Show before the event comes out
    // cannot queue two payments.
    paid_this_show_ = true;
    std::shared_ptr<BannerView> self = shared_from_this();
    const std::string_view format = format_;
    SimAdMob* owner = &network;
    network.At(0, [owner, self, format](std::string_view thread) {
      return owner->PaidDelivery(format, thread, self->events_.paid);
    });
  }

  std::weak_ptr<SimAdMob*> owner_;
  device::AdMobAdSize size_;
  std::string_view format_;
  Events events_;
  // A new view is up as soon as it has an advert, as AdMob's are.
  bool visible_ = true;
  bool loaded_ = false;
  bool destroyed_ = false;
  bool paid_this_show_ = false;
  device::AdMobAdPosition position_ = device::AdMobAdPosition::Bottom;
  std::optional<std::pair<int32_t, int32_t>> corner_;
};

// ---------------------------------------------------------------- the network

SimAdMob::SimAdMob(engine::World& world, SimAdUser& user)
    : SimAdNetwork(world, user, ad::kAdMob), alive_(std::make_shared<SimAdMob*>(this)) {}

// Destroying alive_ is what makes Network() return null in adverts and views the game still holds.
SimAdMob::~SimAdMob() = default;

// Chooses the trace name, and with it the outcome queues and paid value a banner uses. An adaptive
// size with the same width and height as the medium rectangle still counts as a plain banner.
std::string_view SimAdMob::BannerFormat(device::AdMobAdSize size) {
  const device::AdMobAdSize square = device::AdMobAdSize::MediumRectangle();
  return size.width == square.width && size.height == square.height && !size.adaptive ? ad::kSquareBanner
                                                                                       : ad::kBannerFormat;
}

// A format with no entry gets the defaults of Paid, so callers need not handle a missing one.
SimAdMob::Paid SimAdMob::PaidFor(std::string_view format) const {
  auto it = paid_.find(format);
  return it == paid_.end() ? Paid{} : it->second;
}

// AdMob counts money in millionths of the currency unit, so value_micros of 2500000 means 2.5.
device::AdMobAdValue SimAdMob::PaidValue(std::string_view format) const {
  const Paid paid = PaidFor(format);
  return {paid.value_micros, paid.currency, paid.precision};
}

// Shared by banners and full-screen adverts. The value is read at delivery, so a change made
// between the Show and the event counts, and the trace and the handler get the same amount. The
// event is recorded even without a handler.
std::function<void()> SimAdMob::PaidDelivery(std::string_view format, std::string_view thread,
                                             const std::function<void(const device::AdMobAdValue&)>& handler) {
  const device::AdMobAdValue value = PaidValue(format);
  Trace(ad::kPaid, {{field::kFormat, Text(format)},
                    {field::kValue, value.value_micros},
                    {field::kCurrency, value.currency_code},
                    {field::kPrecision, int64_t{value.precision}},
                    {field::kThread, Text(thread)}});
  if (!handler) return {};
  return [handler, value] { handler(value); };
}

AdShowOutcome SimAdMob::AlreadyShowing() const {
  return {AdShowOutcome::Kind::kFail, kAnotherShowingCode, "Another full-screen ad is showing."};
}

// Each part falls back on its own. The code is optional rather than tested against zero, so
// NoFill(0.3, 0) reports code 0 with the stock message.
device::AdMobLoadError SimAdMob::LoadError(const AdLoadOutcome& outcome) const {
  device::AdMobLoadError error;
  error.code = outcome.code.value_or(kNoFillCode);
  error.message = outcome.message.empty() ? std::string(kNoFillMessage) : outcome.message;
  error.response_info = outcome.response_info.empty() ? "{\"Response ID\":\"sim\",\"Mediation Adapter Class Name\":\"\"}"
                                                      : outcome.response_info;
  return error;
}

std::vector<AdTraceField> SimAdMob::LoadFailedFields(std::string_view format, const device::AdMobLoadError& error,
                                                     std::string_view thread) const {
  return {{field::kFormat, Text(format)},
          {field::kCode, int64_t{error.code}},
          {field::kMessage, error.message},
          {field::kThread, Text(thread)}};
}

void SimAdMob::RaiseAdEventsOnMainThread(bool on_main_thread) {
  main_thread_ = on_main_thread;
  Trace(ad::kSetting, {{field::kName, Text("main_thread")}, {field::kValue, on_main_thread}});
}

void SimAdMob::Initialize(std::function<void()> on_complete) {
  // Counted before Start, which may throw, so failed start calls are included.
  ++start_calls_;
  // The outer function is asked only when start-up completes, and an empty on_complete passes
  // through as no call to make.
  Start([on_complete = std::move(on_complete)] { return on_complete; });
}

// The ad unit id plays no part: the format alone picks the queue. Unlike the events of a shown
// advert, the callback is fixed at the call, so several loads can be under way, each with its own
// callback.
void SimAdMob::Load(device::AdMobFormat format, const std::string&, device::AdMobLoadCallback on_loaded) {
  const std::string_view name = FormatName(format);
  Trace(ad::kLoad, {{field::kFormat, Text(name)}});
  const AdLoadOutcome outcome = NextLoad(name);
  std::weak_ptr<SimAdMob*> owner = alive_;
  switch (outcome.kind) {
    case AdLoadOutcome::Kind::kFill:
      // The answer comes in the first frame whose game time reaches the due time: a load at 10.0
      // with the default 0.3 is due at 10.3. The deliverer may use this directly, but the advert
      // gets the weak owner because the game may keep it longer than the network.
      At(outcome.after, [this, owner, format, name, on_loaded](std::string_view thread) -> std::function<void()> {
        // Made when the answer comes: that is when the advert starts to age.
        auto advert = std::make_shared<FullScreenAd>(owner, format);
        Trace(ad::kLoaded, {{field::kFormat, Text(name)}, {field::kThread, Text(thread)}});
        if (!on_loaded) return {};
        return [on_loaded, advert] { on_loaded(advert, std::nullopt); };
      });
      return;
    case AdLoadOutcome::Kind::kNoFill: {
      // Worked out now and captured by value, since outcome is a local that is gone when the
      // answer falls due.
      const device::AdMobLoadError error = LoadError(outcome);
      At(outcome.after, [this, name, error, on_loaded](std::string_view thread) -> std::function<void()> {
        Trace(ad::kLoadFailed, LoadFailedFields(name, error, thread));
        if (!on_loaded) return {};
        return [on_loaded, error] { on_loaded(nullptr, error); };
      });
      return;
    }
    // The odd answer with neither an advert nor an error: the callback does run, with both empty,
    // and the trace marks it so.
    case AdLoadOutcome::Kind::kNeither:
      At(outcome.after, [this, name, on_loaded](std::string_view thread) -> std::function<void()> {
        Trace(ad::kLoadFailed, {{field::kFormat, Text(name)}, {field::kNeither, true}, {field::kThread, Text(thread)}});
        if (!on_loaded) return {};
        return [on_loaded] { on_loaded(nullptr, std::nullopt); };
      });
      return;
    // Nothing is scheduled, so the callback is dropped without being called.
    case AdLoadOutcome::Kind::kSilent:
      return;
  }
}

// The view comes back without an advert and needs LoadAd to get one. As in Load, the ad unit id is
// not used.
std::shared_ptr<device::AdMobBannerView> SimAdMob::CreateBannerView(const std::string&, device::AdMobAdSize size,
                                                                     device::AdMobAdPosition position) {
  auto view = std::make_shared<BannerView>(alive_, size);
  view->Created(*this, position);
  // The list holds weak pointers, leaving ownership with the game. Clearing dead entries at each
  // creation keeps it from growing with every banner ever made.
  std::erase_if(views_, [](const std::weak_ptr<BannerView>& v) { return v.expired(); });
  views_.push_back(view);
  return view;
}

// Lists views in order of creation, hidden ones included with their visible flag false. A view
// dropped without Destroy disappears once no waiting answer holds it either.
std::vector<SimAdMob::BannerState> SimAdMob::BannerViews() const {
  std::vector<BannerState> out;
  for (const std::weak_ptr<BannerView>& weak : views_)
    if (std::shared_ptr<BannerView> view = weak.lock(); view && !view->Destroyed()) out.push_back(view->State());
  return out;
}

device::AdMobAdSize SimAdMob::FullWidthAdaptiveBannerSize() {
  const engine::ScreenOrientation o = world_.Orientation();
  // Either landscape turn uses the long side as width, giving 640 x 36; other orientations give
  // 360 x 56. Both are marked adaptive, so BannerFormat names them plain banners.
  const bool landscape = o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
  // AdMob's anchored adaptive height is about a tenth of the short side.
  return landscape ? device::AdMobAdSize{kScreenHeightDp, 36, true} : device::AdMobAdSize{kScreenWidthDp, 56, true};
}

}  // namespace sim

/*
 * Stands in for the advert SDK in tests: it records what the code under test asks for and answers
 * only when the test says so. Loads wait in a queue until the test fills or fails them, and a
 * filled load hands over an advert object the test keeps too. Adverts and banners store the
 * handlers they are given, and the test raises events through them. State is guarded by a mutex,
 * which is released before a callback runs or an armed failure is thrown, so a callback may call
 * back into the fake.
 */
#include "support/fake_admob_sdk.h"

#include <stdexcept>
#include <utility>

namespace support {

using Lock = std::lock_guard<std::mutex>;

// ---- full-screen advert

void FakeAdMobSdk::Ad::SetEvents(Events events) {
  Lock hold(lock_);
  events_ = std::move(events);
  has_events_ = true;
}

// True for an advert not yet shown or destroyed, unless the test switched it off. Show does not
// consult this, so a second Show still counts and a test can see it in Shows.
bool FakeAdMobSdk::Ad::CanShowAd() const {
  Lock hold(lock_);
  return can_show_ && shows_ == 0 && !destroyed_;
}

void FakeAdMobSdk::Ad::Show() {
  std::optional<std::string> failure;
  {
    Lock hold(lock_);
    // Taking the failure out disarms it, so one ThrowOnShow spoils one Show. The failed call is
    // not counted, which leaves the advert showable for a retry.
    failure = std::exchange(throw_on_show_, std::nullopt);
    if (!failure) ++shows_;
  }
  if (failure) throw std::runtime_error(*failure);
}

void FakeAdMobSdk::Ad::Show(std::function<void(const device::AdMobReward&)> on_reward) {
  // This must come before the lock: the plain Show takes the same non-recursive mutex and would
  // deadlock under it. If it throws, the reward handler is not stored.
  Show();
  Lock hold(lock_);
  on_reward_ = std::move(on_reward);
}

void FakeAdMobSdk::Ad::Destroy() {
  Lock hold(lock_);
  destroyed_ = true;
}

int FakeAdMobSdk::Ad::Shows() const {
  Lock hold(lock_);
  return shows_;
}

bool FakeAdMobSdk::Ad::Destroyed() const {
  Lock hold(lock_);
  return destroyed_;
}

bool FakeAdMobSdk::Ad::HasEvents() const {
  Lock hold(lock_);
  return has_events_;
}

void FakeAdMobSdk::Ad::SetCanShow(bool can_show) {
  Lock hold(lock_);
  can_show_ = can_show;
}

void FakeAdMobSdk::Ad::ThrowOnShow(std::string failure) {
  Lock hold(lock_);
  throw_on_show_ = std::move(failure);
}

FakeAdMobSdk::Ad::Events FakeAdMobSdk::Ad::Handlers() const {
  Lock hold(lock_);
  return events_;
}

// The handlers are copied out and called without the lock, as a network
// calls back with nothing of its own held.
void FakeAdMobSdk::Ad::Close() {
  if (auto h = Handlers().closed) h();
}
void FakeAdMobSdk::Ad::FailToShow(device::AdMobAdError error) {
  if (auto h = Handlers().failed_to_show) h(error);
}
void FakeAdMobSdk::Ad::Open() {
  if (auto h = Handlers().opened) h();
}
void FakeAdMobSdk::Ad::Pay(device::AdMobAdValue value) {
  if (auto h = Handlers().paid) h(value);
}
// The handler stays stored after the call, so raising the reward twice calls it twice. Before a
// Show that passed a handler, this does nothing.
void FakeAdMobSdk::Ad::Reward(device::AdMobReward reward) {
  std::function<void(const device::AdMobReward&)> on_reward;
  {
    Lock hold(lock_);
    on_reward = on_reward_;
  }
  if (on_reward) on_reward(reward);
}

// ---- banner view

FakeAdMobSdk::Banner::Banner(std::string unit, device::AdMobAdSize size, device::AdMobAdPosition position)
    : unit_(std::move(unit)), size_(size) {
  // No lock is needed, since no other thread can know the banner during its construction. This
  // entry makes creation the first item in the call log.
  calls_.push_back("create " + std::string(device::AdMobAdPositionName(position)));
}

void FakeAdMobSdk::Banner::SetEvents(Events events) {
  Lock hold(lock_);
  events_ = std::move(events);
}

void FakeAdMobSdk::Banner::LoadAd() {
  Lock hold(lock_);
  calls_.push_back("load");
}

void FakeAdMobSdk::Banner::Show() {
  std::optional<std::string> failure;
  {
    Lock hold(lock_);
    // An armed failure is used up by this call, which then leaves both the call log and the
    // visibility as they were.
    failure = std::exchange(throw_on_show_, std::nullopt);
    if (!failure) {
      calls_.push_back("show");
      visible_ = true;
    }
  }
  if (failure) throw std::runtime_error(*failure);
}

void FakeAdMobSdk::Banner::Hide() {
  std::optional<std::string> failure;
  {
    Lock hold(lock_);
    // As with Show, a failing Hide changes nothing else, so a visible banner stays visible.
    failure = std::exchange(throw_on_hide_, std::nullopt);
    if (!failure) {
      calls_.push_back("hide");
      visible_ = false;
    }
  }
  if (failure) throw std::runtime_error(*failure);
}

void FakeAdMobSdk::Banner::SetPosition(device::AdMobAdPosition position) {
  Lock hold(lock_);
  calls_.push_back("position " + std::string(device::AdMobAdPositionName(position)));
}

void FakeAdMobSdk::Banner::SetPosition(int32_t x, int32_t y) {
  Lock hold(lock_);
  // Shares its prefix with the named positions but logs coordinates: 10 and 20 give "position
  // 10,20".
  calls_.push_back("position " + std::to_string(x) + "," + std::to_string(y));
}

// The log and the handlers are kept, so a test can still read the calls and raise a late event on
// a destroyed banner.
void FakeAdMobSdk::Banner::Destroy() {
  Lock hold(lock_);
  calls_.push_back("destroy");
  destroyed_ = true;
  visible_ = false;
}

std::vector<std::string> FakeAdMobSdk::Banner::Calls() const {
  Lock hold(lock_);
  return calls_;
}

bool FakeAdMobSdk::Banner::Visible() const {
  Lock hold(lock_);
  return visible_;
}

bool FakeAdMobSdk::Banner::Destroyed() const {
  Lock hold(lock_);
  return destroyed_;
}

void FakeAdMobSdk::Banner::ThrowOnShow(std::string failure) {
  Lock hold(lock_);
  throw_on_show_ = std::move(failure);
}

void FakeAdMobSdk::Banner::ThrowOnHide(std::string failure) {
  Lock hold(lock_);
  throw_on_hide_ = std::move(failure);
}

FakeAdMobSdk::Banner::Events FakeAdMobSdk::Banner::Handlers() const {
  Lock hold(lock_);
  return events_;
}

void FakeAdMobSdk::Banner::Loaded() {
  if (auto h = Handlers().loaded) h();
}
void FakeAdMobSdk::Banner::FailToLoad(device::AdMobLoadError error) {
  if (auto h = Handlers().load_failed) h(error);
}
void FakeAdMobSdk::Banner::Pay(device::AdMobAdValue value) {
  if (auto h = Handlers().paid) h(value);
}

// ---- the SDK

void FakeAdMobSdk::RaiseAdEventsOnMainThread(bool on_main_thread) {
  Lock hold(lock_);
  events_on_main_thread_ = on_main_thread;
}

void FakeAdMobSdk::Initialize(std::function<void()> on_complete) {
  std::optional<std::string> failure;
  {
    Lock hold(lock_);
    // Counted before the failure is looked at, so a start that throws counts as well.
    ++initializes_;
    failure = std::exchange(throw_on_initialize_, std::nullopt);
    // A start that throws may still have kept its completion: the test can
    // call it to see that a late one changes nothing.
    on_complete_ = std::move(on_complete);
  }
  if (failure) throw std::runtime_error(*failure);
}

void FakeAdMobSdk::Load(device::AdMobFormat format, const std::string& ad_unit,
                        device::AdMobLoadCallback on_loaded) {
  Lock hold(lock_);
  // Two records are kept: loads_ is the history and keeps answered requests, while pending_ holds
  // just those still waiting for an answer.
  loads_.push_back(std::string(device::AdMobFormatName(format)) + " " + ad_unit);
  pending_.push_back({format, ad_unit, std::move(on_loaded)});
}

std::shared_ptr<device::AdMobBannerView> FakeAdMobSdk::CreateBannerView(const std::string& ad_unit,
                                                                         device::AdMobAdSize size,
                                                                         device::AdMobAdPosition position) {
  auto banner = std::make_shared<Banner>(ad_unit, size, position);
  Lock hold(lock_);
  // The fake shares ownership, so a test can inspect a banner after the code under test has let go
  // of it.
  banners_.push_back(banner);
  return banner;
}

std::optional<bool> FakeAdMobSdk::EventsOnMainThread() const {
  Lock hold(lock_);
  return events_on_main_thread_;
}

int FakeAdMobSdk::Initializes() const {
  Lock hold(lock_);
  return initializes_;
}

std::vector<std::string> FakeAdMobSdk::Loads() const {
  Lock hold(lock_);
  return loads_;
}

int FakeAdMobSdk::LoadsOf(device::AdMobFormat format) const {
  Lock hold(lock_);
  // The trailing space ends the format name, so a format whose name merely begins with this one is
  // not counted.
  const std::string prefix = std::string(device::AdMobFormatName(format)) + " ";
  int count = 0;
  for (const std::string& load : loads_)
    if (load.rfind(prefix, 0) == 0) ++count;
  return count;
}

int FakeAdMobSdk::PendingOf(device::AdMobFormat format) const {
  Lock hold(lock_);
  int count = 0;
  for (const PendingLoad& load : pending_)
    if (load.format == format) ++count;
  return count;
}

std::vector<std::shared_ptr<FakeAdMobSdk::Banner>> FakeAdMobSdk::Banners() const {
  Lock hold(lock_);
  return banners_;
}

std::shared_ptr<FakeAdMobSdk::Banner> FakeAdMobSdk::LastBanner() const {
  Lock hold(lock_);
  return banners_.empty() ? nullptr : banners_.back();
}

void FakeAdMobSdk::ThrowOnInitialize(std::string failure) {
  Lock hold(lock_);
  throw_on_initialize_ = std::move(failure);
}

void FakeAdMobSdk::CompleteInitialize() {
  std::function<void()> on_complete;
  {
    Lock hold(lock_);
    // Emptying the stored completion makes it run once for each Initialize; a second call here
    // finds nothing and returns quietly.
    on_complete = std::exchange(on_complete_, nullptr);
  }
  if (on_complete) on_complete();
}

// Removes and returns the oldest waiting load of the format, leaving other formats in place. With
// units A and B queued in that order for one format, the first answer goes to A and the next to B.
std::optional<FakeAdMobSdk::PendingLoad> FakeAdMobSdk::Take(device::AdMobFormat format) {
  Lock hold(lock_);
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->format != format) continue;
    PendingLoad load = std::move(*it);
    pending_.erase(it);
    return load;
  }
  return std::nullopt;
}

// The callback runs before this returns, so the code under test already holds the advert when the
// test gets it. Null means no load of the format was waiting.
std::shared_ptr<FakeAdMobSdk::Ad> FakeAdMobSdk::Fill(device::AdMobFormat format) {
  std::optional<PendingLoad> load = Take(format);
  if (!load) return nullptr;
  auto ad = std::make_shared<Ad>(format, load->unit);
  load->callback(ad, std::nullopt);
  return ad;
}

// False tells the test that no load was waiting and no callback ran.
bool FakeAdMobSdk::Fail(device::AdMobFormat format, device::AdMobLoadError error) {
  std::optional<PendingLoad> load = Take(format);
  if (!load) return false;
  load->callback(nullptr, std::move(error));
  return true;
}

// Answers with no advert and no error, so a test can see how the caller copes with an empty
// result.
bool FakeAdMobSdk::AnswerNeither(device::AdMobFormat format) {
  std::optional<PendingLoad> load = Take(format);
  if (!load) return false;
  load->callback(nullptr, std::nullopt);
  return true;
}

}  // namespace support

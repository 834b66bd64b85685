/*
 * Turns calls on the ad SDK interface into recorded lines and turns a test's Fire calls into
 * handler calls, with no link between the two: a load raises no loaded event and a show raises no
 * displayed event until the test fires it. One mutex guards the recorded lines, load times,
 * coordinates, ready units and handler lists. It is not recursive, so methods take it briefly and
 * release it before calling a handler or another method that locks. Handlers must be subscribed
 * before an event is fired, since past events are not replayed.
 */
#include "support/fake_max_sdk.h"

#include <sstream>
#include <stdexcept>

namespace engine::test {

namespace {

// Default stream formatting gives six significant digits and no trailing zeros: 320.0f becomes
// "320" and 1234.567f becomes "1234.57". Expected lines in tests have to be written that way.
std::string Number(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// A negative revenue means none is known and sets the precision to "undefined"; zero already
// counts as "exact". Events other than revenue paid leave the default of -1.
device::MaxAdInfo InfoFor(device::MaxAdFormat format, const std::string& unit, double revenue = -1) {
  device::MaxAdInfo info;
  info.ad_unit_identifier = unit;
  info.ad_format = std::string(device::MaxAdFormatName(format));
  info.network_name = "FakeNetwork";
  info.revenue = revenue;
  info.revenue_precision = revenue < 0 ? "undefined" : "exact";
  return info;
}

}  // namespace

std::vector<std::string> FakeMaxSdk::Calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

// Takes no lock itself because Calls() does, and locking twice on one thread would deadlock. The
// match is a plain starts-with, so "LoadRewarded" finds both LoadRewardedAd and
// LoadRewardedInterstitialAd lines, and an empty prefix finds them all.
std::vector<std::string> FakeMaxSdk::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : Calls())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Drops the lines alone: load times, coordinates, ready units, the key and the subscriptions stay
// as they were.
void FakeMaxSdk::ClearCalls() {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.clear();
}

std::string FakeMaxSdk::SdkKey() const {
  std::lock_guard<std::mutex> hold(lock_);
  return sdk_key_;
}

// Looks the unit up with find, so asking about a unit that was never loaded gives an empty list
// and adds no entry.
std::vector<double> FakeMaxSdk::LoadTimes(const std::string& unit) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = load_times_.find(unit);
  return it == load_times_.end() ? std::vector<double>{} : it->second;
}

std::vector<std::pair<float, float>> FakeMaxSdk::Coordinates() const {
  std::lock_guard<std::mutex> hold(lock_);
  return coordinates_;
}

// Readiness belongs to the unit, not to a format, and stays until the test changes it: neither a
// show nor a fired event touches it.
void FakeMaxSdk::SetReady(const std::string& unit, bool ready) {
  std::lock_guard<std::mutex> hold(lock_);
  if (ready)
    ready_.insert(unit);
  else
    ready_.erase(unit);
}

// Takes the lock, so a caller must not be holding it.
void FakeMaxSdk::Note(std::string line) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(std::move(line));
}

void FakeMaxSdk::NoteLoad(const std::string& what, const std::string& unit) {
  // The clock runs before the lock is taken, so a clock that reads this fake cannot deadlock. The
  // line and its time then go in under one lock, which keeps the two records in step.
  const double at = clock_ ? clock_() : 0.0;
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(what + " " + unit);
  load_times_[unit].push_back(at);
}

// The line is recorded before the throw, so a failed show still appears in Calls(). The message is
// not cleared afterwards: later shows throw too until the test empties it.
void FakeMaxSdk::NoteShow(const std::string& what, const std::string& unit) {
  Note(what + " " + unit);
  if (!throw_on_show.empty()) throw std::runtime_error(throw_on_show);
}

std::vector<device::MaxAdEvents> FakeMaxSdk::HandlersOf(device::MaxAdFormat format) const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<device::MaxAdEvents> out;
  // A multimap keeps equal keys in insertion order, so handlers run in the order they subscribed.
  // Working on copies lets a handler load, show or subscribe from inside its event; one subscribed
  // there first hears the next event.
  auto [first, last] = handlers_.equal_range(format);
  for (auto it = first; it != last; ++it) out.push_back(it->second);
  return out;
}

size_t FakeMaxSdk::Subscriptions(device::MaxAdFormat format) const { return HandlersOf(format).size(); }

// Calls a snapshot taken under the lock, so a handler may call back into the fake. A handler added
// after this call misses this start.
void FakeMaxSdk::FireStarted(const device::MaxSdkConfiguration& configuration) {
  std::vector<std::function<void(const device::MaxSdkConfiguration&)>> handlers;
  {
    std::lock_guard<std::mutex> hold(lock_);
    handlers = started_handlers_;
  }
  for (const auto& handler : handlers) handler(configuration);
}

// Each member of the subscribed events may be left empty and is then skipped. Firing this does not
// make the unit ready; a test that wants both also calls SetReady.
void FakeMaxSdk::FireLoaded(device::MaxAdFormat format, const std::string& unit) {
  for (const auto& h : HandlersOf(format))
    if (h.loaded) h.loaded(unit, InfoFor(format, unit));
}

void FakeMaxSdk::FireLoadFailed(device::MaxAdFormat format, const std::string& unit, device::MaxErrorCode code) {
  for (const auto& h : HandlersOf(format))
    if (h.load_failed) h.load_failed(unit, device::MaxErrorInfo{code, "fake failure"});
}

void FakeMaxSdk::FireDisplayFailed(device::MaxAdFormat format, const std::string& unit, device::MaxErrorCode code) {
  for (const auto& h : HandlersOf(format))
    if (h.display_failed) h.display_failed(unit, device::MaxErrorInfo{code, "fake failure"}, InfoFor(format, unit));
}

void FakeMaxSdk::FireDisplayed(device::MaxAdFormat format, const std::string& unit) {
  for (const auto& h : HandlersOf(format))
    if (h.displayed) h.displayed(unit, InfoFor(format, unit));
}

void FakeMaxSdk::FireClicked(device::MaxAdFormat format, const std::string& unit) {
  for (const auto& h : HandlersOf(format))
    if (h.clicked) h.clicked(unit, InfoFor(format, unit));
}

void FakeMaxSdk::FireHidden(device::MaxAdFormat format, const std::string& unit) {
  for (const auto& h : HandlersOf(format))
    if (h.hidden) h.hidden(unit, InfoFor(format, unit));
}

void FakeMaxSdk::FireReward(device::MaxAdFormat format, const std::string& unit) {
  for (const auto& h : HandlersOf(format))
    if (h.received_reward) h.received_reward(unit, device::MaxReward{"coins", 1}, InfoFor(format, unit));
}

void FakeMaxSdk::FireRevenuePaid(device::MaxAdFormat format, const std::string& unit, double revenue) {
  // The amount goes into the advert info, so 0.0125 arrives with precision "exact" while a
  // negative amount arrives as "undefined".
  for (const auto& h : HandlersOf(format))
    if (h.revenue_paid) h.revenue_paid(unit, InfoFor(format, unit, revenue));
}

void FakeMaxSdk::SetVerboseLogging(bool enabled) { Note(std::string("SetVerboseLogging ") + (enabled ? "on" : "off")); }

void FakeMaxSdk::SetSdkKey(const std::string& sdk_key) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back("SetSdkKey");
    // The key is stored before the throw below, so SdkKey() returns it even when the call fails.
    sdk_key_ = sdk_key;
  }
  if (!throw_on_sdk_key.empty()) throw std::runtime_error(throw_on_sdk_key);
}

void FakeMaxSdk::AddSdkInitializedHandler(std::function<void(const device::MaxSdkConfiguration&)> handler) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back("AddSdkInitializedHandler");
  started_handlers_.push_back(std::move(handler));
}

void FakeMaxSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) {
  std::string line = "SetTestDeviceAdvertisingIdentifiers";
  // Identifiers are joined by spaces, so "a" and "b" end the line with " a b"; an empty list
  // leaves the bare call name.
  for (const std::string& id : identifiers) line += " " + id;
  Note(std::move(line));
}

void FakeMaxSdk::SetHasUserConsent(bool consent) {
  Note(std::string("SetHasUserConsent ") + (consent ? "true" : "false"));
}

// Records the call and returns without running the start handlers; the test decides when the start
// completes by calling FireStarted.
void FakeMaxSdk::InitializeSdk() {
  Note("InitializeSdk");
  if (!throw_on_initialize.empty()) throw std::runtime_error(throw_on_initialize);
}

void FakeMaxSdk::Subscribe(device::MaxAdFormat format, device::MaxAdEvents events) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back("Subscribe " + std::string(device::MaxAdFormatName(format)));
  // Adds beside earlier subscriptions instead of replacing them, so an app that subscribes twice
  // for a format gets each of its events twice.
  handlers_.emplace(format, std::move(events));
}

void FakeMaxSdk::LoadInterstitial(const std::string& ad_unit) { NoteLoad("LoadInterstitial", ad_unit); }
// Leaves no line in the record, so polling for readiness does not disturb a comparison of Calls().
// The two rewarded checks share this lookup, as all three formats read one set of units.
bool FakeMaxSdk::IsInterstitialReady(const std::string& ad_unit) {
  std::lock_guard<std::mutex> hold(lock_);
  return ready_.count(ad_unit) > 0;
}
// Does not check readiness: a show of a unit that isn't ready is recorded like any other.
void FakeMaxSdk::ShowInterstitial(const std::string& ad_unit) { NoteShow("ShowInterstitial", ad_unit); }
void FakeMaxSdk::LoadRewardedAd(const std::string& ad_unit) { NoteLoad("LoadRewardedAd", ad_unit); }
bool FakeMaxSdk::IsRewardedAdReady(const std::string& ad_unit) { return IsInterstitialReady(ad_unit); }
void FakeMaxSdk::ShowRewardedAd(const std::string& ad_unit) { NoteShow("ShowRewardedAd", ad_unit); }
void FakeMaxSdk::LoadRewardedInterstitialAd(const std::string& ad_unit) {
  NoteLoad("LoadRewardedInterstitialAd", ad_unit);
}
bool FakeMaxSdk::IsRewardedInterstitialAdReady(const std::string& ad_unit) { return IsInterstitialReady(ad_unit); }
void FakeMaxSdk::ShowRewardedInterstitialAd(const std::string& ad_unit) {
  NoteShow("ShowRewardedInterstitialAd", ad_unit);
}

void FakeMaxSdk::CreateBanner(const std::string& ad_unit, device::MaxAdViewPosition position) {
  Note("CreateBanner " + ad_unit + " " + std::string(device::MaxAdViewPositionName(position)));
}
void FakeMaxSdk::SetBannerExtraParameter(const std::string& ad_unit, const std::string& key,
                                         const std::string& value) {
  Note("SetBannerExtraParameter " + ad_unit + " " + key + "=" + value);
}
void FakeMaxSdk::SetBannerWidth(const std::string& ad_unit, float width) {
  Note("SetBannerWidth " + ad_unit + " " + Number(width));
}
void FakeMaxSdk::ShowBanner(const std::string& ad_unit) { Note("ShowBanner " + ad_unit); }
void FakeMaxSdk::HideBanner(const std::string& ad_unit) { Note("HideBanner " + ad_unit); }
void FakeMaxSdk::UpdateBannerPosition(const std::string& ad_unit, device::MaxAdViewPosition position) {
  Note("UpdateBannerPosition " + ad_unit + " " + std::string(device::MaxAdViewPositionName(position)));
}
void FakeMaxSdk::UpdateBannerPosition(const std::string& ad_unit, float x, float y) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Keeps the floats unrounded, since the line below holds six digits at most. The lock is
    // released before Note, which takes it again.
    coordinates_.emplace_back(x, y);
  }
  Note("UpdateBannerPosition " + ad_unit + " (" + Number(x) + ", " + Number(y) + ")");
}
void FakeMaxSdk::CreateMRec(const std::string& ad_unit, device::MaxAdViewPosition position) {
  Note("CreateMRec " + ad_unit + " " + std::string(device::MaxAdViewPositionName(position)));
}
void FakeMaxSdk::ShowMRec(const std::string& ad_unit) { Note("ShowMRec " + ad_unit); }
void FakeMaxSdk::HideMRec(const std::string& ad_unit) { Note("HideMRec " + ad_unit); }
void FakeMaxSdk::UpdateMRecPosition(const std::string& ad_unit, device::MaxAdViewPosition position) {
  Note("UpdateMRecPosition " + ad_unit + " " + std::string(device::MaxAdViewPositionName(position)));
}
void FakeMaxSdk::UpdateMRecPosition(const std::string& ad_unit, float x, float y) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Shares one list with the banner moves, in call order; the lines in Calls() tell which kind
    // of view each pair belongs to.
    coordinates_.emplace_back(x, y);
  }
  Note("UpdateMRecPosition " + ad_unit + " (" + Number(x) + ", " + Number(y) + ")");
}

}  // namespace engine::test

#include "mediation/ads/common/full_screen_lifecycle.h"

#include <utility>

#include "mediation/ads/common/back_off.h"
#include "mediation/common/print.h"
#include "platform/engine/scene_object.h"

namespace adapter_kit {

namespace {
// The delayed steps' names, as the adapters have always had them (a test
// may ask whether one is pending).
constexpr const char* kRelease = "DisableAdsShowingBool";
constexpr const char* kGrant = "GiveReward";
}  // namespace

FullScreenLifecycle::FullScreenLifecycle(engine::Component& adapter, int32_t& failures, bool* answered,
                                         std::function<void()> load, Rules rules)
    : adapter_(adapter), failures_(failures), answered_(answered), load_(std::move(load)), rules_(rules) {}

void FullScreenLifecycle::LoadAnswered(bool filled, const Line& line) {
  if (answered_) *answered_ = true;
  if (!filled) RetryLater(adapter_, failures_, [this] { load_(); });
  if (!line.empty()) Print::Message(line);
  if (filled && rules_.success_starts_count_over) failures_ = 0;
}

ShowAnswer FullScreenLifecycle::Show(bool ready, const Line& shown, const Line& refused,
                                     const std::function<void()>& show) {
  if (!ready || (rules_.screen == ScreenTest::kWaitForScreen && FullScreenFlag::IsAdShowing)) {
    if (!refused.empty()) Print::Message(refused);
    return ready ? ShowAnswer::kScreenBusy : ShowAnswer::kNotReady;
  }
  take_ = FullScreenFlag::TakeScreen();
  Print::Message(shown);
  show();
  return ShowAnswer::kHandedOver;
}

void FullScreenLifecycle::Ended(const Line& line) {
  if (rules_.end == EndOrder::kLoadThenLog) load_();
  Print::Message(line);
  ReleaseLater();
  if (rules_.end == EndOrder::kLogThenLoad) load_();
}

void FullScreenLifecycle::Rewarded(const Line& line, std::function<void()> grant) {
  Print::Message(line);
  adapter_.Invoke(kGrant, 0.5f, std::move(grant));
  ReleaseLater();
}

void FullScreenLifecycle::ReleaseLater() {
  // The take of now: by the time the second is up, the reward's release
  // may have let this same adapter show its next advert, which is not this
  // release's to clear.
  adapter_.Invoke(kRelease, 1.0f, [take = take_] { FullScreenFlag::ReleaseScreen(take); });
}

}  // namespace adapter_kit

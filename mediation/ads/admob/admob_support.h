#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mediation/ads/common/back_off.h"
#include "mediation/common/print.h"
#include "platform/device/admob_sdk.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace engine {
class Component;
class World;
}  // namespace engine

// What only the AdMob adapters share: how they reach the SDK, the memory
// rule they test themselves and the text of values in their log lines.
// What every adapter shares (the hand-over, the back-off, the full-screen
// lifecycle, the reward grant) is in mediation/ads/common.
namespace admob {

// The platform's AdMob SDK, or null where it has none (then nothing is
// started, loaded or shown).
device::AdMobSdk* Sdk(const engine::Component& component);

// The device has 1024 MB of memory or less.
bool LowMemory(const engine::World& world);

// The log's items for a load error: message, "Response", response, "Code",
// code; an answer without an error gives empty items in their places.
std::vector<std::string> LoadErrorItems(const std::optional<device::AdMobLoadError>& error);

// The line of a failed load: `text` and the error's items.
std::vector<std::string> LoadFailedLine(const char* text, const std::optional<device::AdMobLoadError>& error);

// A double as the log shows it: the shortest text that reads back the same.
std::string Number(double value);

// The AdMob position code as the log names it.
std::string PositionName(int32_t position);


// The held advert destroyed and forgotten, before a new one is asked for.
void Forget(std::shared_ptr<device::AdMobFullScreenAd>& held);

// Asks AdMob for a full-screen advert of `format` for the adapter's ADID;
// the answer goes to Adapter::OnLoaded, which hands it over. Nothing
// without the SDK.
template <class Adapter>
void Request(Adapter& adapter, device::AdMobFormat format) {
  device::AdMobSdk* sdk = Sdk(adapter);
  if (!sdk) return;
  const engine::Ref<Adapter> self(adapter);
  sdk->Load(format, adapter.ADID,
            [self](std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error) {
              Adapter::OnLoaded(self, std::move(ad), std::move(error));
            });
}

// The events a held interstitial or rewarded advert reports to its
// adapter: closed, failed to show, paid.
template <class Adapter>
device::AdMobFullScreenAd::Events EventsFor(const engine::Ref<Adapter>& self) {
  device::AdMobFullScreenAd::Events events;
  events.closed = [self] { Adapter::OnClosed(self); };
  events.failed_to_show = [self](const device::AdMobAdError& e) { Adapter::OnOpenedFailed(self, e); };
  events.paid = [self](const device::AdMobAdValue& value) { Adapter::OnPaidEvent(self, value); };
  return events;
}

// ---- banners

// A new view for the adapter's ADID, of the size `size` gives for the SDK,
// at `position`, asking for its advert, with its events going to the
// adapter's handlers. False without the SDK or a view.
template <class Adapter, class Size>
bool RequestBanner(Adapter& adapter, std::shared_ptr<device::AdMobBannerView>& view, Size size,
                   device::AdMobAdPosition position) {
  device::AdMobSdk* sdk = Sdk(adapter);
  if (!sdk) return false;
  view = sdk->CreateBannerView(adapter.ADID, size(*sdk), position);
  if (!view) return false;
  const engine::Ref<Adapter> self(adapter);
  device::AdMobBannerView::Events events;
  events.loaded = [self] { Adapter::OnLoaded(self); };
  events.load_failed = [self](const device::AdMobLoadError& error) { Adapter::OnFailedToLoad(self, error); };
  events.paid = [self](const device::AdMobAdValue& value) { Adapter::OnPaidEvent(self, value); };
  view->SetEvents(std::move(events));
  view->LoadAd();
  return true;
}

// A banner's load answer, on the main thread: the adapter's
// `callbackreceived` set; after a load, `loaded` logged and the banner
// hidden (`hide_on_loaded`); after a failure, the load asked again after
// the back-off and `failed` logged with the error. The failed view stays
// until the retry replaces it.
template <class Adapter>
void BannerAnswered(Adapter& adapter, int32_t& failures, const std::optional<device::AdMobLoadError>& error,
                    const char* loaded, const char* failed, void (Adapter::*hide_on_loaded)()) {
  if (!error) Print::Message({std::string(Print::servercallback), loaded});
  adapter.callbackreceived = true;
  if (!error) {
    (adapter.*hide_on_loaded)();
    return;
  }
  adapter_kit::RetryLater(adapter, failures, [&adapter] { adapter.Load(); });
  Print::Message(LoadFailedLine(failed, error));
}

// A banner kind's texts: its name in the shown line, the line while it is
// up already, and the prefixes of a failed show and a failed hide.
struct BannerTexts {
  const char* name;
  const char* not_ready;
  const char* show_error;
  const char* hide_error;
};

// Shows the view at the position code, or at `fixed` (truncated to whole
// pixels) when the ads manager asks for a fixed place, and marks it shown;
// logs the kind's name, `value` and the position. Nothing in review mode,
// on a phone of 1024 MB or less or without a view; the "not ready" line
// while it is up. A failure the SDK raises is reported under the kind's
// prefix.
void ShowBanner(engine::World& world, device::AdMobBannerView* view, bool& showing, int32_t position,
                std::optional<engine::Vec2> fixed, bool value, const BannerTexts& texts);

// Hides the view; a failure the SDK raises is reported as `error_prefix`
// and its text.
void HideBanner(engine::World& world, device::AdMobBannerView& view, const char* error_prefix);

// The view destroyed and forgotten, and no longer shown.
void DestroyBanner(std::shared_ptr<device::AdMobBannerView>& view, bool& showing);

}  // namespace admob

/*
 * Does the work the AdMob adapters have in common: finding the SDK, dropping held adverts, driving
 * banner views and turning values into log text. It keeps no state of its own; views, adverts and
 * shown flags belong to the callers and are changed through references. Showing and hiding a
 * banner are guarded, so a failure raised there is reported instead of reaching the adapter.
 */
#include "mediation/ads/admob/admob_support.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "mediation/ads/ads_manager.h"
#include "mediation/common/failure_report.h"
#include "mediation/common/print.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

namespace admob {

device::AdMobSdk* Sdk(const engine::Component& component) {
  return component.GetWorld().GetServices().Get<device::AdMobSdk>();
}

// Exactly 1024 counts as low, in step with AdsManager::IsDeviceValid, which asks for more than
// 1024.
bool LowMemory(const engine::World& world) { return world.Device().system_memory_mb <= 1024; }

std::vector<std::string> LoadErrorItems(const std::optional<device::AdMobLoadError>& error) {
  if (!error) return {"", "Response", "", "Code", ""};
  return {error->message, "Response", error->response_info, "Code", Print::Text(int64_t{error->code})};
}

std::vector<std::string> LoadFailedLine(const char* text, const std::optional<device::AdMobLoadError>& error) {
  std::vector<std::string> line = {std::string(Print::servercallback), text};
  for (std::string& item : LoadErrorItems(error)) line.push_back(std::move(item));
  return line;
}

std::string Number(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  // to_chars writes no terminator, hence the end pointer: 10.0 gives 10 and 0.1 gives 0.1.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string PositionName(int32_t position) {
  return std::string(device::AdMobAdPositionName(static_cast<device::AdMobAdPosition>(position)));
}


void Forget(std::shared_ptr<device::AdMobFullScreenAd>& held) {
  if (!held) return;
  held->Destroy();
  held = nullptr;
}

void ShowBanner(engine::World& world, device::AdMobBannerView* view, bool& showing, int32_t position,
                std::optional<engine::Vec2> fixed, bool value, const BannerTexts& texts) {
  if (AdsManager::InReviewMode() || LowMemory(world) || !view) return;
  if (showing) {
    Print::Message({std::string(Print::adcall), texts.not_ready});
    return;
  }
  engine::Guarded(
      [&] {
        showing = true;
        // A fixed place is cut towards zero, so (120.7, -3.9) becomes (120, -3). The log line
        // below still names the position code.
        if (fixed)
          view->SetPosition(static_cast<int32_t>(std::trunc(fixed->x)), static_cast<int32_t>(std::trunc(fixed->y)));
        else
          view->SetPosition(static_cast<device::AdMobAdPosition>(position));
        view->Show();
        Print::Message(
            {std::string(Print::adcall), texts.name, Print::Text(value), "Position", PositionName(position)});
      },
      [&](std::string_view failure) { mediation::ReportFailure(world, texts.show_error + std::string(failure)); });
}

void DestroyBanner(std::shared_ptr<device::AdMobBannerView>& view, bool& showing) {
  if (!view) return;
  showing = false;
  view->Destroy();
  view = nullptr;
}

void HideBanner(engine::World& world, device::AdMobBannerView& view, const char* error_prefix) {
  engine::Guarded(
      [&] { view.Hide(); },
      [&](std::string_view failure) { mediation::ReportFailure(world, error_prefix + std::string(failure)); });
}

}  // namespace admob

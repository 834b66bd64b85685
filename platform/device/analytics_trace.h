#pragma once

#include <string_view>

#include "platform/device/device_trace.h"

// The trace events of the four simulated analytics services (AppMetrica,
// GameAnalytics, Firebase Analytics, Adjust) and of MAX's consent flag,
// named once for the sims that record them and the tests and conditions
// that read them. Every call the app makes is one event carrying every
// field it sent: a field the call left unset is absent, never empty;
// numbers are numbers (a revenue is the double exactly as received). A
// call the service refused is one `service_refused` event instead.
//
// What a service was handed is the app's data going out, ad unit
// identifiers included (the services are told them on purpose); the app's
// own credentials (Adjust's app token, the SDK keys) never appear. An
// Adjust event's token is how Adjust names the event, so it is recorded.
namespace device::trace::analytics {

// ---- AppMetrica
// {name, parameters}: parameters is the JSON text as the app sent it.
inline constexpr std::string_view kAppMetricaEvent = "appmetrica_event";
// {revenue, currency, [ad_type], [ad_network], [ad_unit_id], [ad_unit_name],
//  [ad_placement_id], [ad_placement_name], [precision], [payload]}
inline constexpr std::string_view kAppMetricaRevenue = "appmetrica_revenue";
// Sending the buffer is device::trace::kFlush {service, count}: count is how
// many events and revenue reports it sent.

// ---- GameAnalytics: {kind, ...}, the fields of each kind:
//   design      {event_id}
//   progression {status, progression}
//   ad          {action, ad_type, sdk_name, placement}
//   error       {severity, message}
//   business    {currency, amount, item_type, item_id, cart_type, receipt, signature}
inline constexpr std::string_view kGaEvent = "ga_event";

// ---- Firebase Analytics
// {name, parameters}: parameters is an object, in the order sent, each
// value a text, a whole number or a number with a fraction as sent.
inline constexpr std::string_view kFirebaseEvent = "firebase_event";

// ---- Adjust
// {source, revenue, currency, [network], [unit], [placement]}
inline constexpr std::string_view kAdjustRevenue = "adjust_revenue";
// {token, [revenue], [currency], [product_id], [purchase_token]}
inline constexpr std::string_view kAdjustEvent = "adjust_event";
// {[enabled], options: [{partner, key, value}, ...]}
inline constexpr std::string_view kAdjustSharing = "adjust_sharing";

// ---- MAX
// {value}: the user's consent flag as the app set it.
inline constexpr std::string_view kMaxConsent = "max_consent";

// ---- any of them
// {service, operation, message}: the call threw ServiceCallError with the
// message and nothing was sent.
inline constexpr std::string_view kRefused = "service_refused";

namespace field {
using namespace device::trace::field;
inline constexpr std::string_view kParameters = "parameters";
inline constexpr std::string_view kCount = "count";
inline constexpr std::string_view kOperation = "operation";
// AppMetrica's revenue report
inline constexpr std::string_view kRevenue = "revenue";
inline constexpr std::string_view kCurrency = "currency";
inline constexpr std::string_view kAdType = "ad_type";
inline constexpr std::string_view kAdNetwork = "ad_network";
inline constexpr std::string_view kAdUnitId = "ad_unit_id";
inline constexpr std::string_view kAdUnitName = "ad_unit_name";
inline constexpr std::string_view kAdPlacementId = "ad_placement_id";
inline constexpr std::string_view kAdPlacementName = "ad_placement_name";
inline constexpr std::string_view kPrecision = "precision";
inline constexpr std::string_view kPayload = "payload";
// GameAnalytics (kind, action, message are the shared fields)
inline constexpr std::string_view kEventId = "event_id";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kProgression = "progression";
inline constexpr std::string_view kSdkName = "sdk_name";
inline constexpr std::string_view kPlacement = "placement";
inline constexpr std::string_view kSeverity = "severity";
inline constexpr std::string_view kAmount = "amount";
inline constexpr std::string_view kItemType = "item_type";
inline constexpr std::string_view kItemId = "item_id";
inline constexpr std::string_view kCartType = "cart_type";
inline constexpr std::string_view kReceipt = "receipt";
inline constexpr std::string_view kSignature = "signature";
// Adjust (enabled is the shared field)
inline constexpr std::string_view kSource = "source";
inline constexpr std::string_view kNetwork = "network";
inline constexpr std::string_view kUnit = "unit";
inline constexpr std::string_view kToken = "token";
inline constexpr std::string_view kProductId = "product_id";
inline constexpr std::string_view kPurchaseToken = "purchase_token";
inline constexpr std::string_view kOptions = "options";
inline constexpr std::string_view kPartner = "partner";
}  // namespace field

// GameAnalytics' kinds of event (field kind).
inline constexpr std::string_view kDesign = "design";
inline constexpr std::string_view kProgressionKind = "progression";
inline constexpr std::string_view kAd = "ad";
inline constexpr std::string_view kErrorKind = "error";
inline constexpr std::string_view kBusiness = "business";

// The services' names (field service), as the other service events have them.
inline constexpr std::string_view kAppMetrica = "AppMetrica";
inline constexpr std::string_view kGameAnalytics = "GameAnalytics";
inline constexpr std::string_view kFirebase = "Firebase";
inline constexpr std::string_view kAdjust = "Adjust";

}  // namespace device::trace::analytics

/*
 * Plays three outside SDKs (AppMetrica, GameAnalytics and Adjust) for a simulated app: it checks
 * what the app reports, keeps what passes and writes it to the world's trace. The reporting calls
 * share one path: the service's fault object is asked first, then the arguments are checked, then
 * the value is stored, and the trace event comes last. A refusal leaves by exception, so a refused
 * call changes neither the stored lists nor the buffer count. GameAnalytics also needs Initialize
 * before its events, while the other two take reports at once. The small helpers at the top hold
 * the form checks and the building of optional trace fields.
 */
#include "platform/sim/sim_outside_services.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/device/analytics_trace.h"
#include "platform/device/device_trace.h"

namespace sim {

namespace {

namespace an = device::trace::analytics;
namespace af = device::trace::analytics::field;
using Fields = std::vector<engine::TraceField>;

// Adds the field only when the call set it.
void Optional(Fields& fields, std::string_view name, const std::optional<std::string>& value) {
  // An unset value leaves the field out altogether, so a reader of the trace can tell "not given"
  // from "given but empty".
  if (value) fields.push_back({name, *value});
}
void Optional(Fields& fields, std::string_view name, const std::optional<double>& value) {
  if (value) fields.push_back({name, *value});
}
// For plain strings that have no unset state: here empty counts as not given and the field is left
// out.
void NonEmpty(Fields& fields, std::string_view name, const std::string& value) {
  if (!value.empty()) fields.push_back({name, value});
}

// An ISO 4217 code as the services check it: three capital letters.
bool IsCurrencyCode(std::string_view text) {
  // Checks the form only, not the list of real currencies: "USD" and "ZZZ" pass, "usd" and "US" do
  // not.
  if (text.size() != 3) return false;
  for (char c : text)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// One part of a GameAnalytics event id: 1 to 64 letters, digits, blanks
// or - _ . ( ) ! ?
bool IsGAPart(std::string_view part) {
  if (part.empty() || part.size() > 64) return false;
  // The ranges are ASCII, so each byte of a non-ASCII UTF-8 character fails. A ':' fails too,
  // which is what keeps it free to act as the separator in IsGAId.
  for (unsigned char c : part) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.' || c == '(' || c == ')' ||
                    c == '!' || c == '?';
    if (!ok) return false;
  }
  return true;
}

// Whether the id is 1 to `most` parts joined by ':'.
bool IsGAId(std::string_view id, int most) {
  // Walks the id part by part. With most = 5, "a:b" checks "a", moves start to 2, checks "b",
  // finds no further colon and returns true. A sixth part makes the count 6 and fails.
  int parts = 0;
  for (size_t start = 0;;) {
    // After a trailing colon start equals the id's size, which substr still accepts, giving an
    // empty part. So "a:", ":a", "a::b" and an empty id are all refused by IsGAPart.
    const size_t colon = id.find(':', start);
    if (!IsGAPart(id.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start)))
      return false;
    if (++parts > most) return false;
    if (colon == std::string_view::npos) return true;
    start = colon + 1;
  }
}

std::string Q(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Records a changed setting as a verbose trace event; keeping the value is left to the caller.
void Setting(engine::World& world, const char* service, const char* setting, engine::TraceValue value) {
  world.Trace(device::trace::kVerbose, {{device::trace::field::kService, service}, {device::trace::field::kSetting, setting}, {device::trace::field::kValue, value}});
}

}  // namespace

// ---------------------------------------------------------------- AppMetrica

void SimAppMetrica::SendEventsBuffer() {
  ++flushes_;
  // The count is read before the buffer is cleared, because the trace needs it. After two events
  // and one revenue, a flush traces 3, adds 3 to the sent total and leaves 0 waiting. Flushing an
  // empty buffer still counts as a flush and traces 0. The stored events and revenues stay
  // readable afterwards.
  const int count = buffered_;
  sent_ += count;
  buffered_ = 0;
  world_.Trace(device::trace::kFlush, {{device::trace::field::kService, an::kAppMetrica}, {af::kCount, count}});
}

void SimAppMetrica::ReportEvent(const std::string& name, const std::string& json_parameters) {
  // Operations are picked by their place in the header's kOperations array, so reordering that
  // array would attach faults and refusals to the wrong calls.
  constexpr std::string_view kOp = kOperations[0];
  faults_.Check(kOp);
  if (name.empty()) faults_.Refuse(kOp, "AppMetrica refused an event without a name");
  try {
    // Parsed only to see whether it throws. The text itself is stored and traced exactly as the
    // app passed it, not rewritten by the library.
    const nlohmann::json parsed = nlohmann::json::parse(json_parameters);
    (void)parsed;
  } catch (const nlohmann::json::parse_error& e) {
    // The library's own words after its "[json.exception...] " tag.
    std::string why = e.what();
    // Cuts the library's tag, so "[json.exception.parse_error.101] parse error at..." becomes
    // "parse error at...". A message without that start is kept whole.
    if (const size_t tag = why.find("] "); why.starts_with("[json.exception") && tag != std::string::npos)
      why.erase(0, tag + 2);
    faults_.Refuse(kOp, "AppMetrica refused event " + Q(name) + ": its parameters are not JSON (" + why + ")");
  }
  events_.push_back({name, json_parameters});
  ++buffered_;
  world_.Trace(an::kAppMetricaEvent, {{af::kName, name}, {af::kParameters, json_parameters}});
}

void SimAppMetrica::ReportAdRevenue(const device::AppMetricaAdRevenue& revenue) {
  constexpr std::string_view kOp = kOperations[1];
  faults_.Check(kOp);
  // Only NaN and the infinities are stopped here; zero and negative amounts go through, unlike in
  // Adjust's checks.
  if (!std::isfinite(revenue.revenue)) faults_.Refuse(kOp, "AppMetrica refused a revenue that is not a number");
  if (!IsCurrencyCode(revenue.currency))
    faults_.Refuse(kOp, "AppMetrica refused a revenue in " + Q(revenue.currency) +
                            ": the currency is not an ISO 4217 code");
  revenues_.push_back(revenue);
  ++buffered_;
  // The revenue is already stored and counted at this point, so what a test reads back does not
  // depend on tracing. The return only saves building the fields.
  if (!world_.Tracing()) return;
  Fields fields{{af::kRevenue, revenue.revenue}, {af::kCurrency, revenue.currency}};
  if (revenue.ad_type) fields.push_back({af::kAdType, device::AppMetricaAdTypeName(*revenue.ad_type)});
  Optional(fields, af::kAdNetwork, revenue.ad_network);
  Optional(fields, af::kAdUnitId, revenue.ad_unit_id);
  Optional(fields, af::kAdUnitName, revenue.ad_unit_name);
  Optional(fields, af::kAdPlacementId, revenue.ad_placement_id);
  Optional(fields, af::kAdPlacementName, revenue.ad_placement_name);
  Optional(fields, af::kPrecision, revenue.precision);
  Optional(fields, af::kPayload, revenue.payload);
  world_.Trace(an::kAppMetricaRevenue, fields);
}

// ---------------------------------------------------------------- GameAnalytics

void SimGameAnalytics::SetInfoLogBuild(bool enabled) {
  info_build_ = enabled;
  Setting(world_, "GameAnalytics", "info_log_build", enabled);
}

void SimGameAnalytics::SetInfoLogEditor(bool enabled) {
  info_editor_ = enabled;
  Setting(world_, "GameAnalytics", "info_log_editor", enabled);
}

void SimGameAnalytics::SetVerboseLogBuild(bool enabled) {
  verbose_build_ = enabled;
  Setting(world_, "GameAnalytics", "verbose_log_build", enabled);
}

void SimGameAnalytics::Initialize() {
  // Repeated calls are accepted and each one is counted and traced; Admit needs only a count above
  // zero.
  ++starts_;
  world_.Trace(device::trace::kServiceStart, {{device::trace::field::kService, "GameAnalytics"}});
}

void SimGameAnalytics::SubscribeMaxImpressions() {
  // Sets a flag and traces the hook, nothing more: no impression events are produced here. It does
  // not pass through Admit, so it also works before Initialize.
  subscribed_ = true;
  world_.Trace(device::trace::kServiceHook, {{device::trace::field::kService, "GameAnalytics"}, {device::trace::field::kKind, "max_impressions"}});
}

void SimGameAnalytics::Admit(std::string_view operation) const {
  // The scripted fault is asked before the start check, so when both apply the scripted one is
  // reported. Each event method calls this first, ahead of its own form checks.
  faults_.Check(operation);
  if (starts_ == 0) faults_.Refuse(operation, kNotInitialised);
}

void SimGameAnalytics::NewDesignEvent(const std::string& event_id) {
  Admit(kOperations[0]);
  if (!IsGAId(event_id, 5))
    faults_.Refuse(kOperations[0], "GameAnalytics refused design event " + Q(event_id) +
                                       ": an id is 1 to 5 parts joined by ':', each 1 to 64 of A-Z a-z 0-9, "
                                       "blanks and - _ . ( ) ! ?");
  events_.emplace_back(GADesignEvent{event_id});
  world_.Trace(an::kGaEvent, {{af::kKind, an::kDesign}, {af::kEventId, event_id}});
}

void SimGameAnalytics::NewProgressionEvent(device::GAProgressionStatus status, const std::string& progression) {
  Admit(kOperations[1]);
  // A progression is a single part, so "world1:level2" is refused for its colon, although the same
  // text would pass as a design event id.
  if (!IsGAPart(progression))
    faults_.Refuse(kOperations[1], "GameAnalytics refused progression " + Q(progression) +
                                       ": a progression is 1 to 64 of A-Z a-z 0-9, blanks and - _ . ( ) ! ?");
  events_.emplace_back(GAProgressionEvent{status, progression});
  world_.Trace(an::kGaEvent, {{af::kKind, an::kProgressionKind},
                              {af::kStatus, device::GAProgressionStatusName(status)},
                              {af::kProgression, progression}});
}

void SimGameAnalytics::NewAdEvent(device::GAAdAction action, device::GAAdType type, const std::string& sdk_name,
                                  const std::string& placement) {
  Admit(kOperations[2]);
  // No form check on the names: empty ones are stored and traced as given.
  events_.emplace_back(GAAdEvent{action, type, sdk_name, placement});
  world_.Trace(an::kGaEvent, {{af::kKind, an::kAd},
                              {af::kAction, device::GAAdActionName(action)},
                              {af::kAdType, device::GAAdTypeName(type)},
                              {af::kSdkName, sdk_name},
                              {af::kPlacement, placement}});
}

void SimGameAnalytics::NewErrorEvent(device::GAErrorSeverity severity, const std::string& message) {
  Admit(kOperations[3]);
  // A message of 8192 passes and 8193 is refused whole, not shortened. The refusal quotes the
  // length instead of the text.
  if (message.size() > 8192)
    faults_.Refuse(kOperations[3], "GameAnalytics refused an error event of " + std::to_string(message.size()) +
                                       " characters: a message is at most 8192");
  events_.emplace_back(GAErrorEvent{severity, message});
  world_.Trace(an::kGaEvent, {{af::kKind, an::kErrorKind},
                              {af::kSeverity, device::GAErrorSeverityName(severity)},
                              {af::kMessage, message}});
}

void SimGameAnalytics::NewBusinessEventGooglePlay(const device::GABusinessEvent& event) {
  Admit(kOperations[4]);
  // Only the currency's form is checked; the amount, item and receipt fields are taken as they
  // come.
  if (!IsCurrencyCode(event.currency))
    faults_.Refuse(kOperations[4], "GameAnalytics refused a purchase in " + Q(event.currency) +
                                       ": the currency is not an ISO 4217 code");
  events_.push_back(event);
  world_.Trace(an::kGaEvent, {{af::kKind, an::kBusiness},
                              {af::kCurrency, event.currency},
                              {af::kAmount, event.amount},
                              {af::kItemType, event.item_type},
                              {af::kItemId, event.item_id},
                              {af::kCartType, event.cart_type},
                              {af::kReceipt, event.receipt},
                              {af::kSignature, event.signature}});
}

// ---------------------------------------------------------------- Adjust

const char* AdjustEnvironmentName(device::AdjustEnvironment environment) {
  // Any value other than Sandbox is named "production".
  return environment == device::AdjustEnvironment::Sandbox ? "sandbox" : "production";
}

const char* AdjustLogLevelName(device::AdjustLogLevel level) {
  switch (level) {
    case device::AdjustLogLevel::Verbose: return "verbose";
    case device::AdjustLogLevel::Debug: return "debug";
    case device::AdjustLogLevel::Info: return "info";
    case device::AdjustLogLevel::Warn: return "warn";
    case device::AdjustLogLevel::Error: return "error";
    case device::AdjustLogLevel::Assert: return "assert";
    case device::AdjustLogLevel::Suppress: return "suppress";
  }
  // Reached only by a value outside the named levels. With no default in the switch, compilers can
  // warn when a new level lacks a case.
  return "info";
}

void SimAdjust::InitSdk(const device::AdjustConfig& config) {
  ++starts_;
  // A later start replaces the earlier configuration, so LastConfig shows the latest one while
  // Starts counts them all.
  last_ = config;
  world_.Trace(device::trace::kServiceStart, {{device::trace::field::kService, "Adjust"},
                                              {device::trace::field::kEnvironment, AdjustEnvironmentName(config.environment)},
                                              {device::trace::field::kLogLevel, AdjustLogLevelName(config.logLevel)}});
}

void SimAdjust::TrackAdRevenue(const device::AdjustAdRevenue& revenue) {
  faults_.Check(kOperations[0]);
  if (revenue.source.empty()) faults_.Refuse(kOperations[0], "Adjust refused an ad revenue without a source");
  // The finite test is needed beside the sign test, because NaN < 0 is false and would slip
  // through. An amount of exactly 0 is accepted.
  if (!std::isfinite(revenue.revenue) || revenue.revenue < 0)
    faults_.Refuse(kOperations[0], "Adjust refused an ad revenue that is not an amount of 0 or more");
  // Only an empty currency is refused; the three-capitals rule is not applied to Adjust, so "usd"
  // passes.
  if (revenue.currency.empty()) faults_.Refuse(kOperations[0], "Adjust refused an ad revenue without a currency");
  revenues_.push_back(revenue);
  if (!world_.Tracing()) return;
  Fields fields{{af::kSource, revenue.source}, {af::kRevenue, revenue.revenue}, {af::kCurrency, revenue.currency}};
  Optional(fields, af::kNetwork, revenue.network);
  Optional(fields, af::kUnit, revenue.unit);
  Optional(fields, af::kPlacement, revenue.placement);
  world_.Trace(an::kAdjustRevenue, fields);
}

void SimAdjust::TrackEvent(const device::AdjustEvent& event) {
  faults_.Check(kOperations[1]);
  if (event.token.empty()) faults_.Refuse(kOperations[1], "Adjust refused an event without a token");
  // Revenue is optional, and an event without one skips both amount checks. A revenue of 0 still
  // counts as set, so it needs a currency.
  if (event.revenue && (!std::isfinite(*event.revenue) || *event.revenue < 0))
    faults_.Refuse(kOperations[1], "Adjust refused an event whose revenue is not an amount of 0 or more");
  if (event.revenue && event.currency.empty())
    faults_.Refuse(kOperations[1], "Adjust refused an event with a revenue but no currency");
  events_.push_back(event);
  if (!world_.Tracing()) return;
  Fields fields{{af::kToken, event.token}};
  Optional(fields, af::kRevenue, event.revenue);
  // A currency given without a revenue is accepted and still traced.
  NonEmpty(fields, af::kCurrency, event.currency);
  Optional(fields, af::kProductId, event.product_id);
  Optional(fields, af::kPurchaseToken, event.purchase_token);
  world_.Trace(an::kAdjustEvent, fields);
}

void SimAdjust::TrackThirdPartySharing(const device::AdjustThirdPartySharing& sharing) {
  faults_.Check(kOperations[2]);
  sharings_.push_back(sharing);
  if (!world_.Tracing()) return;
  // Each option is an object of its own; they live until the Trace call ends.
  std::vector<std::vector<engine::TraceField>> option_fields;
  // The spans taken in the loop point into the inner vectors' elements, so those vectors must stay
  // alive and unchanged until Trace returns. Reserving the full size also keeps the outer vector
  // from reallocating meanwhile.
  option_fields.reserve(sharing.granular_options.size());
  std::vector<engine::TraceValue> options;
  for (const auto& option : sharing.granular_options) {
    option_fields.push_back({{af::kPartner, option.partner}, {af::kKey, option.key}, {af::kValue, option.value}});
    options.emplace_back(std::span<const engine::TraceField>(option_fields.back()));
  }
  Fields fields;
  // Enabled has three states: true, false, or unset, which leaves the field out. The options list
  // is written even when it is empty.
  if (sharing.enabled) fields.push_back({af::kEnabled, *sharing.enabled});
  fields.push_back({af::kOptions, std::span<const engine::TraceValue>(options)});
  world_.Trace(an::kAdjustSharing, fields);
}

}  // namespace sim

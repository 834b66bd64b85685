/*
 * Routes a failure's text to the world's log, to the gated Print log or to the analytics manager's
 * error event.
 */
#include "mediation/common/failure_report.h"

#include <string>

#include "mediation/common/analytics_events.h"
#include "mediation/common/print.h"
#include "platform/engine/world.h"

namespace mediation {

void ReportFailure(engine::World& world, std::string_view text, ErrorEvent event) {
  // Written straight to the world, not through Print, whose closed gate would drop the line.
  world.LogCaught(std::string(Print::error) + " : " + std::string(text));
  if (event == ErrorEvent::kSend) SendErrorEvent(text);
}

void LogFailure(std::string_view text) { Print::Message({std::string(Print::error), std::string(text)}); }

void SendErrorEvent(std::string_view text) {
  if (AnalyticsEvents* analytics = AnalyticsEvents::Current.Get()) analytics->SendErrorsEvent(std::string(text));
}

}  // namespace mediation

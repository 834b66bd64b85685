#pragma once

#include <string_view>

namespace engine {
class World;
}

// The one way the mediation layer tells of a caught failure, so that the
// "Error In" line and the error event never drift apart: the line carries
// the text after its tag, the analytics manager's error event the text
// alone. The event goes only while an analytics manager exists: it is
// optional for every reporter.
namespace mediation {

enum class ErrorEvent { kSend, kNone };

// The "Error In" line, written whatever the log switch says (a crash is
// never hidden), and the error event unless `event` says otherwise.
void ReportFailure(engine::World& world, std::string_view text, ErrorEvent event = ErrorEvent::kSend);

// A failure of a device service: an "Error In" line of the tagged log,
// written only while the log is open, and no event.
void LogFailure(std::string_view text);

// The error event alone, for a failure the caller's own lines already tell.
void SendErrorEvent(std::string_view text);

}  // namespace mediation

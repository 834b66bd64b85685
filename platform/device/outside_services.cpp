#include "platform/device/outside_services.h"

namespace device {

const char* FirebaseLogLevelName(FirebaseLogLevel level) {
  switch (level) {
    case FirebaseLogLevel::Verbose: return "Verbose";
    case FirebaseLogLevel::Debug: return "Debug";
    case FirebaseLogLevel::Info: return "Info";
    case FirebaseLogLevel::Warning: return "Warning";
    case FirebaseLogLevel::Error: return "Error";
    case FirebaseLogLevel::Assert: return "Assert";
  }
  return "Unknown";
}

}  // namespace device

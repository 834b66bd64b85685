#pragma once

#include <string>

#include "platform/device/max_sdk.h"
#include "platform/engine/scene_object.h"

namespace device {

// The few operations of the outside analytics and advertising SDKs that the
// mediation layer's housekeeping needs. Each service grows its own
// operations as the parts that use it arrive.

// AppMetrica keeps events in a buffer and sends them in batches.
class AppMetrica {
 public:
  virtual ~AppMetrica() = default;
  // Sends what is buffered now instead of at the next batch.
  virtual void SendEventsBuffer() = 0;
};

class GameAnalyticsSdk {
 public:
  virtual ~GameAnalyticsSdk() = default;
  // The three logging switches of its settings object.
  virtual void SetInfoLogBuild(bool enabled) = 0;
  virtual void SetInfoLogEditor(bool enabled) = 0;
  virtual void SetVerboseLogBuild(bool enabled) = 0;
};

enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };
const char* FirebaseLogLevelName(FirebaseLogLevel level);

class FirebaseApp {
 public:
  virtual ~FirebaseApp() = default;
  virtual void SetLogLevel(FirebaseLogLevel level) = 0;
};

enum class AdjustEnvironment { Sandbox, Production };
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

// The Adjust SDK's settings component, placed in the scene beside the SDK
// manager: the app's token and how the service runs and logs. The token is
// a setting of the scene, never of the code, and is never logged.
class AdjustSettings : public engine::Component {
 public:
  std::string appToken;
  AdjustEnvironment environment = AdjustEnvironment::Production;
  AdjustLogLevel logLevel = AdjustLogLevel::Info;
};

}  // namespace device

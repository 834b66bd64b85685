#pragma once

#include <string>
#include <vector>

// The Adjust event tokens of the app's custom events, by event name: a
// per-app setting of the Adjust service (content/mediation.json), held by
// the Adjust reporter. Empty when made; the wiring fills it.
class AdjustCustomEvents {
 public:
  struct Events {
    std::string EventName;
    std::string TokkenID;
  };
  std::vector<Events> EventsNameAndTokkens;

  // What a name without a token reads as.
  static constexpr const char* kNotAvailable = "N/A";

  // The token of the first entry named exactly `Name`, or "N/A".
  const std::string& GetValue(const std::string& Name) const;
  // Gives the first entry named `Name` the token `Value`; a name not in
  // the list changes nothing.
  void SetValue(const std::string& Name, const std::string& Value);
};

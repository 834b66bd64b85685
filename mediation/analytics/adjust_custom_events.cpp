/*
 * Reads and replaces tokens by a linear, case-sensitive scan in which the first match wins.
 */
#include "mediation/analytics/adjust_custom_events.h"

const std::string& AdjustCustomEvents::GetValue(const std::string& Name) const {
  // Static because the function returns a reference.
  static const std::string kNone = kNotAvailable;
  for (const Events& entry : EventsNameAndTokkens)
    if (entry.EventName == Name) return entry.TokkenID;
  return kNone;
}

void AdjustCustomEvents::SetValue(const std::string& Name, const std::string& Value) {
  for (Events& entry : EventsNameAndTokkens)
    if (entry.EventName == Name) {
      entry = Events{Name, Value};
      return;
    }
}

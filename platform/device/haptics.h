#pragma once

#include <string_view>

namespace device {

enum class HapticImpact { Soft, Medium, Heavy };

inline std::string_view HapticName(HapticImpact kind) {
  switch (kind) {
    case HapticImpact::Soft:
      return "soft";
    case HapticImpact::Medium:
      return "medium";
    case HapticImpact::Heavy:
      return "heavy";
  }
  return "soft";
}

// The haptics package: one short pulse of a kind.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Impact(HapticImpact kind) = 0;
};

}  // namespace device

/*
 * Converts AdMob's integer micros to the reported amount and words the reason a paid impression
 * cannot be reported; an empty string means no problem was found, which is what Reportable tests
 * for.
 */
#include "mediation/analytics/paid_value.h"

#include <algorithm>
#include <cmath>

#include "mediation/common/print.h"
#include "platform/engine/shown_input.h"

namespace analytics_detail {

double AdmobRevenue(int64_t micros) {
  const float quotient = static_cast<float>(micros) / 1000000.0f;
  return static_cast<double>(quotient);
}

std::string PaidValueProblem(const device::AdMobAdValue& value) {
  if (value.value_micros < 0)
    return "AdMob paid value of " + std::to_string(value.value_micros) + " micros; expected 0 or more";
  return {};
}

std::string PaidValueProblem(const device::MaxAdInfo& info) {
  // NaN compares false with 0, so the sign test alone would let it through.
  if (!std::isfinite(info.revenue) || info.revenue < 0)
    return "MAX paid event's revenue " + Print::Text(info.revenue) +
           " is not an amount (MAX gives -1 when it does not know it); expected dollars, 0 or more";
  return {};
}

}  // namespace analytics_detail

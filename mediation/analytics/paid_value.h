#pragma once

#include <cstdint>
#include <string>

#include "platform/device/admob_sdk.h"
#include "platform/device/max_sdk.h"

// What the reporters take of a network's paid impression.
namespace analytics_detail {

// AdMob's amount in millionths, as every report carries it: the single-
// precision quotient widened to double (1234567 gives 1.2345670461654663,
// not 1.234567). The reports have always been made so, and the services'
// totals are compared with earlier ones.
double AdmobRevenue(int64_t micros);

// Why a network's answer cannot be reported as revenue, as the tail of a
// one-line error, or empty when it can: AdMob's amount must be 0 or more
// in a currency code of three capital letters; MAX's revenue a number of
// dollars, 0 or more (MAX gives -1 when it does not know it). A report of
// either would put a wrong amount into the services' totals.
std::string PaidValueProblem(const device::AdMobAdValue& value);
std::string PaidValueProblem(const device::MaxAdInfo& info);

// An answer a reporter may send: there, and without a problem.
inline bool Reportable(const device::AdMobAdValue* value) { return value && PaidValueProblem(*value).empty(); }
inline bool Reportable(const device::MaxAdInfo* info) { return info && PaidValueProblem(*info).empty(); }

}  // namespace analytics_detail

#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// What a failure that is not a std::exception is called unless the caller
// says otherwise.
inline constexpr std::string_view kUnknownFailure = "unknown error";

// Runs an outside call (a plug-in, a Java method, an SDK's callback) that
// must not take the app down: when `work` throws, `report` hears the
// failure's text (a std::exception's what(), or `unknown` for anything else
// thrown) and the throw ends here. Says whether `work` ran through. The
// caller's `report` decides where the line goes and under what text, so
// each caller's log lines stay its own.
template <class Work, class Report>
bool Guarded(Work&& work, Report&& report, std::string_view unknown = kUnknownFailure) {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (const std::exception& e) {
    report(std::string_view(e.what()));
  } catch (...) {
    report(unknown);
  }
  return false;
}

}  // namespace engine

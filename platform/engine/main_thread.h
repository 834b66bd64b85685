#pragma once

#include <string_view>
#include <thread>
#include <type_traits>

namespace engine {

// The checks on the main thread are on in debug builds and the sanitizer
// builds, and wherever ARMORY_THREAD_CHECKS is defined; a release build
// pays nothing for them.
#if !defined(NDEBUG) || defined(ARMORY_THREAD_CHECKS)
inline constexpr bool kThreadChecks = true;
#else
inline constexpr bool kThreadChecks = false;
#endif

// The thread a world was made on, which is the only one allowed to change
// its tree, run its frames and write its trace.
class MainThread {
 public:
  MainThread() : id_(std::this_thread::get_id()) {}
  bool IsCurrent() const { return std::this_thread::get_id() == id_; }

  // Stops the program, naming the operation, when called elsewhere (with
  // the checks on).
  void Check(std::string_view operation) const {
    if constexpr (kThreadChecks)
      if (!IsCurrent()) Violated(operation);
  }

 private:
  [[noreturn]] static void Violated(std::string_view operation);
  std::thread::id id_;
};

// What a small value copied everywhere (an engine::Ref, the Lifetime of
// every object) keeps of its main thread: the thread itself with the checks
// on, and nothing at all without them, so a release build carries no extra
// byte.
struct NoThreadCheck {
  void Check(std::string_view) const {}
};
using CheckedThread = std::conditional_t<kThreadChecks, MainThread, NoThreadCheck>;

}  // namespace engine

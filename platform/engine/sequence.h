#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A timed sequence: a coroutine run by a component on the main thread.
//
//   Sequence Blink() {
//     for (;;) { light->SetActive(true); co_await WaitSeconds(0.5f); ... }
//   }
//   StartSequence(Blink());
//
// It runs at once up to its first wait, then the frame loop resumes it, once
// per frame at most, in the frame pass for due sequences. Every wait lasts at
// least until the next frame. A sequence may co_await another Sequence, which
// then runs inside it to its end.
class Sequence;

namespace detail {

struct SequenceRecord;

enum class WaitKind : uint8_t { kNone, kGameSeconds, kRealSeconds, kNextFrame, kUntil };

struct WaitState {
  WaitKind kind = WaitKind::kNone;
  double until = 0;  // clock reading at or past which the wait ends
  std::function<bool()> predicate;
};

}  // namespace detail

class Sequence {
 public:
  struct promise_type {
    detail::SequenceRecord* record = nullptr;
    std::coroutine_handle<> continuation;  // the sequence waiting on this one
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a sequence runs it as a step of the awaiting one.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().record = parent.promise().record;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Registers the wait on the running sequence; defined in world.cpp, where the
// clocks are.
void BeginWait(Sequence::Handle h, WaitState wait);
}  // namespace detail

// Waits s seconds of game time (scaled by the time scale).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits s seconds of real time, whatever the time scale.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until the next frame's pass for due sequences.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until the predicate holds. It is tested at once (a condition that
// already holds does not wait) and then once per frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine

#include "mediation/services/request_time_out.h"

#include "platform/engine/world.h"

namespace {

// The engine's own timed waits end in the frame whose clock reads their end
// within this much; a timer of the same length ends in the same frame.
constexpr double kDueTolerance = 1e-5;

}  // namespace

void RequestTimeOut::Awake() {
  engine::World& world = GetWorld();
  // Our engine would keep the whole root alive for a child; the timer must
  // not decide the fate of an object that is not its own.
  if (Object().Parent()) {
    world.LogWarning("RequestTimeOut on '" + Object().Path() + "' is not a root object and will not survive loads");
    return;
  }
  world.DontDestroyOnLoad(Object());
}

void RequestTimeOut::Update() {
  if (!StartTime) return;
  // Someone who sets TimeOut by hand means it.
  if (TimeOut != static_cast<float>(left_)) left_ = TimeOut;
  left_ -= GetWorld().DeltaTime();
  TimeOut = static_cast<float>(left_);
  if (left_ > kDueTolerance) return;
  StartTime = false;
  // A callback may start the timer again; it then hears the next time-out,
  // not this one.
  const std::vector<std::function<void()>> finished = TimerFinished;
  for (const auto& call : finished)
    if (call) call();
}

void RequestTimeOut::StartTimer(int32_t _to, std::function<void()> finishedCallBack) {
  StartTime = true;
  TimeOut = static_cast<float>(_to);
  left_ = _to;
  TimerFinished.push_back(std::move(finishedCallBack));
  TimerFinished.push_back([&world = GetWorld(), self = engine::Ref<engine::GameObject>(Object())] {
    if (self) world.Destroy(*self);
  });
}

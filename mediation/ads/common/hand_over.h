#pragma once

#include <functional>
#include <utility>

#include "mediation/common/thread_dispatcher.h"
#include "platform/engine/scene_object.h"

// The one hand-over of an outside answer (an SDK's event, the consent
// form's reply) to the main thread. The SDKs call on any thread and keep
// their handlers for the run, so an answer may come after its receiver has
// gone: it travels with a weak reference, made on the main thread, which is
// read only where the dispatcher runs the body. A receiver that has gone by
// then hears nothing.
namespace adapter_kit {

// Queues `body(receiver)` for the main thread's next drain, if the
// receiver is still alive then. Safe to call on any thread: copying a Ref
// is, reading one is not, and it is read on the main thread only.
template <class Receiver, class Body>
void HandOver(const engine::Ref<Receiver>& self, Body body) {
  ThreadDispatcher::Enqueue([self, body = std::move(body)]() mutable {
    if (Receiver* receiver = self.Get()) body(*receiver);
  });
}

// An SDK handler that hands its arguments over to `handler` of the
// receiver (see HandOver), for SDKs whose handlers take their arguments by
// const reference.
template <class Receiver, class... Args>
std::function<void(const Args&...)> OnMain(Receiver& receiver, void (Receiver::*handler)(const Args&...)) {
  const engine::Ref<Receiver> self(receiver);
  return [self, handler](const Args&... args) {
    HandOver(self, [handler, args...](Receiver& target) { (target.*handler)(args...); });
  };
}

}  // namespace adapter_kit

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/device_state.h"
#include "platform/engine/inbox.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/math.h"
#include "platform/engine/ping.h"
#include "platform/engine/preferences.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_tree.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/sequence.h"
#include "platform/engine/trace.h"

namespace engine {

// The platform's services (haptics, the Java bridge, ...), looked up by
// their interface type. A component finds null when the platform has none,
// and then does without.
class Services {
 public:
  template <class T>
  void Set(T* service) {
    if (service)
      map_[std::type_index(typeid(T))] = service;
    else
      map_.erase(std::type_index(typeid(T)));
  }
  template <class T>
  T* Get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  std::map<std::type_index, void*> map_;
};

// The engine: the owner of the parts that make a running app, each with one
// job, and the one place the frame is put together.
//
//  - SceneTree (scene_tree.h): objects, components' lifecycle, update passes,
//    scenes, end-of-frame destruction;
//  - Scheduler (scheduler.h): timed sequences and delayed calls, kept per
//    owning component, delayed calls due by a heap;
//  - DeviceState (device_state.h): network, motion, screen, frame rate,
//    memory warnings, links, pings, random numbers;
//  - the clocks, the preference store, the platform's services, the log and
//    the trace, which everything above writes to.
// Components reach all of it through World's own calls below, which forward
// to the part that does the work; the parts themselves are engine-private.
//
// When lifecycle calls happen:
//  - Awake ("created") runs the first time the component's object is active
//    in the tree: at once inside AddComponent for an active object, or inside
//    the SetActive(true) that first shows it. OnEnable follows Awake and runs
//    again inside every later activation. Objects made by a scene or template
//    builder get these calls when the builder returns, in creation order, so
//    every component of the copy exists (and has its scene data) before any
//    of them wakes.
//  - Start ("first activation") runs at the start of the next frame's update
//    phase (the pending-start step), before that component's first Update. A
//    component made during a frame's updates is first updated the frame
//    after. One that is hidden again before its Start keeps it pending.
//  - Update and LateUpdate run for started, active and enabled components in
//    creation order. One shown mid-frame is updated that frame if it comes
//    later in that order than the component running.
//  - OnDisable runs inside every deactivation; hiding an object ends every
//    timed sequence of its components (and of its children's).
//  - Destroy queues the object; at the end of the frame its components get
//    OnDisable (if active) and OnDestroy (if they ever woke), their sequences
//    and delayed calls end, and the object leaves the tree. Until then it is
//    still found and still updated.
//
// One frame, always in this order (this is the one place it is written):
//  1. the clocks advance (game time capped at kMaxDeltaTime, then scaled);
//  2. input: actions posted with Post, in the order posted, then those
//     handed over from other threads with PostFromAnyThread, in the order
//     they arrived; then the frame-start listeners, in the order added (the
//     simulated services deliver what is due by now's game time here);
//  3. pending Start calls;
//  4. Update, in creation order;
//  5. due timed sequences, in the order started; then due delayed calls, in
//     the order made (a call never runs in the frame that made it);
//  6. LateUpdate, in creation order (the mediation ThreadDispatcher drains
//     its queue here);
//  7. end of frame: the scene load asked for, queued destruction,
//     preference flush;
//  8. the render hook.
//
// Threads: everything here belongs to the thread that made the world (its
// main thread); changing the tree, running frames and writing the trace are
// checked (MainThread, main_thread.h) in debug and sanitizer builds. Other
// threads have two ways in:
//  - PostFromAnyThread, or better the shared Inbox from AnyThreadInbox(),
//    for the engine's own platform callbacks (a permission answer, say): the
//    action runs at the next frame's input step, and an inbox outlives its
//    world, dropping what is posted after the world has gone;
//  - the mediation layer's ThreadDispatcher::Enqueue, for the outside
//    services' callbacks (ad networks, the consent form): drained in the
//    dispatcher's LateUpdate, after the frame's updates, in order.
class World {
 public:
  World();  // with an in-memory preference store
  explicit World(std::unique_ptr<Preferences> prefs);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- scene tree (main thread)
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy keeps the place its builder gave it, unless a position and
  // rotation are passed.
  GameObject& Instantiate(const Template& tmpl, GameObject* parent = nullptr);
  GameObject& Instantiate(const Template& tmpl, GameObject* parent, Vec3 position, Vec3 rotation);
  void Destroy(GameObject& object);
  void SetParent(GameObject& object, GameObject* parent);
  // Only top-level objects can survive; a child survives with its root.
  void DontDestroyOnLoad(GameObject& object) { tree_.DontDestroyOnLoad(object); }
  GameObject* Find(std::string_view path) const { return tree_.Find(path); }
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return tree_.Roots(); }
  // Every object, parents before children, roots in creation order.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const { tree_.ForEachObject(visit); }
  // The first component of type T in creation order; only on active objects
  // unless include_inactive. A walk over every component: for answers kept,
  // not for every frame.
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    return tree_.FindObjectOfType<T>(include_inactive);
  }

  // ---- scenes
  void RegisterScene(std::string name, std::function<void(World&)> builder) {
    tree_.RegisterScene(std::move(name), std::move(builder));
  }
  bool HasScene(std::string_view name) const { return tree_.HasScene(name); }
  std::vector<std::string> SceneNames() const { return tree_.SceneNames(); }
  // Loads at the end of the current frame (the last request of a frame wins).
  // An unknown name is logged and ignored.
  void LoadScene(std::string_view name) {
    main_thread_.Check("World::LoadScene");
    tree_.LoadScene(name);
  }
  // Builds the first scene at once, before the first frame. False (and
  // nothing launched) for a scene that is not registered.
  bool Launch(std::string_view first_scene);
  bool Launched() const { return tree_.Launched(); }
  const std::string& ActiveSceneName() const { return tree_.ActiveSceneName(); }
  int LoadedSceneCount() const { return tree_.ActiveSceneName().empty() ? 0 : 1; }
  int SceneLoads() const { return tree_.SceneLoads(); }
  int AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
    return tree_.AddSceneLoadedListener(std::move(listener));
  }
  void RemoveSceneLoadedListener(int id) { tree_.RemoveSceneLoadedListener(id); }

  // ---- the frame loop
  // Runs one frame after `real_delta` seconds of real time.
  void Frame(double real_delta);
  // Real time that passes without frames (the app is paused in the
  // background): real-time clocks move, game time does not.
  void AdvanceRealTimeWithoutFrames(double seconds);
  // Runs at the start of the next frame, in the input step. Main thread only.
  void Post(std::function<void()> action);
  // The same from any thread, while this world exists. Code that may answer
  // after the world has gone keeps AnyThreadInbox() instead.
  void PostFromAnyThread(std::function<void()> action) { inbox_->Post(std::move(action)); }
  std::shared_ptr<Inbox> AnyThreadInbox() const { return inbox_; }
  // Called in every frame's input step, after the posted actions, with the
  // frame's clocks already advanced: where a platform delivers what has
  // fallen due (a simulated network's answers, say). Main thread only.
  int AddFrameStartListener(std::function<void()> listener);
  void RemoveFrameStartListener(int id);
  void Pause(bool paused);  // OnApplicationPause to every awake, active component
  bool Paused() const { return paused_; }
  void Quit();  // OnApplicationQuit, once
  bool QuitCalled() const { return quit_called_; }
  // Called after each frame, for the renderer.
  void SetRenderHook(std::function<void(World&)> hook) { render_hook_ = std::move(hook); }
  bool InFrame() const { return in_frame_; }
  // Some shown, enabled component still waits for its Start (a screen that
  // has just loaded, or the objects its Starts made).
  bool StartsPending() const { return tree_.StartsPending(); }
  // A scene or template builder is laying objects out: what it sets is the
  // initial state, not a change worth a trace event.
  bool Building() const { return tree_.Building(); }

  // ---- threads
  // True on the thread that made this world.
  bool OnMainThread() const { return main_thread_.IsCurrent(); }
  // Stops the program, naming the operation, when called off the main
  // thread in a build with the checks on (see main_thread.h); nothing
  // otherwise.
  void CheckMainThread(std::string_view operation) const { main_thread_.Check(operation); }

  // ---- clocks, sampled once per frame
  double Time() const { return time_; }
  float TimeF() const { return static_cast<float>(time_); }  // the game's 32-bit clock
  double DeltaTime() const { return delta_; }
  double UnscaledTime() const { return unscaled_time_; }
  double UnscaledDeltaTime() const { return unscaled_delta_; }
  int64_t FrameCount() const { return frame_; }
  float TimeScale() const { return time_scale_; }
  // The device's UTC clock, in seconds since 1970: it moves with real time,
  // frames or not, from a start the platform gives (the sim starts every
  // run at the same instant; the player at the wall clock's).
  double UtcNow() const { return utc_start_ + unscaled_time_; }
  void SetUtcStart(double seconds_since_1970) { utc_start_ = seconds_since_1970; }
  // 2026-01-01T00:00:00Z, where a run starts unless told otherwise.
  static constexpr double kDefaultUtcStart = 1767225600.0;
  void SetTimeScale(float scale);
  // No more than this much real time counts into one frame's game time (a
  // stall does not fast-forward the game); the time scale applies after.
  static constexpr double kMaxDeltaTime = 1.0 / 3.0;

  // ---- device facilities (DeviceState)
  Services& GetServices() { return services_; }
  const Services& GetServices() const { return services_; }
  Preferences& Prefs() { return *prefs_; }
  const Preferences& Prefs() const { return *prefs_; }
  Vec3 Acceleration() const { return device_.Acceleration(); }
  void SetAcceleration(Vec3 a) { device_.SetAcceleration(a); }
  DeviceInfo& Device() { return device_.Device(); }
  const DeviceInfo& Device() const { return device_.Device(); }
  NetworkReachability Reachability() const { return device_.Reachability(); }
  void SetReachability(NetworkReachability r) { device_.SetReachability(r); }
  // -1 means the platform's default: 60 frames per second here. The frames
  // run at the target capped by the display's refresh rate
  // (Device().refresh_rate_hz, 60 unless the platform says otherwise).
  int TargetFrameRate() const { return device_.TargetFrameRate(); }
  int EffectiveFrameRate() const { return device_.EffectiveFrameRate(); }
  void SetTargetFrameRate(int fps) { device_.SetTargetFrameRate(fps); }
  ScreenOrientation Orientation() const { return device_.Orientation(); }
  void SetOrientation(ScreenOrientation o) { device_.SetOrientation(o); }
  void OpenURL(std::string_view url) { device_.OpenURL(url); }
  // Starts a ping of the address. How long the answer takes is the
  // platform's to say (SetPingAnswer); by default an answer comes in
  // kDefaultPingMs while the device has a network, and none without one.
  std::shared_ptr<Ping> StartPing(std::string address) { return device_.StartPing(std::move(address)); }
  static constexpr int32_t kDefaultPingMs = DeviceState::kDefaultPingMs;
  // A fixed answer time for every later ping, or none for no answer;
  // ResetPingAnswer goes back to the default.
  void SetPingAnswer(std::optional<int32_t> answer_ms) { device_.SetPingAnswer(answer_ms); }
  void ResetPingAnswer() { device_.ResetPingAnswer(); }
  int AddLowMemoryListener(std::function<void()> listener) {
    return device_.AddLowMemoryListener(std::move(listener));
  }
  void RemoveLowMemoryListener(int id) { device_.RemoveLowMemoryListener(id); }
  void NotifyLowMemory() { device_.NotifyLowMemory(); }
  // Releasing unused assets and collecting garbage: there is nothing to free
  // by hand here, so it is only recorded.
  void CollectMemory(std::string_view what) { device_.CollectMemory(what); }
  // A random integer in [min, max_exclusive); min when the range is empty.
  int RandomRange(int min, int max_exclusive) { return device_.RandomRange(min, max_exclusive); }
  void SeedRandom(uint64_t seed) { device_.SeedRandom(seed); }

  // ---- log and trace
  // With the log switched off, Log, LogWarning and LogError write nothing,
  // as the phone engine's logger does once disabled.
  void SetLogEnabled(bool enabled) { log_enabled_ = enabled; }
  bool LogEnabled() const { return log_enabled_; }
  void Log(std::string_view text);
  void LogWarning(std::string_view text);
  void LogError(std::string_view text);
  // A caught failure (a component's call that threw, a sequence that
  // failed, a scene that would not build): an error line written whatever
  // the log switch says, so switching the log off never hides a crash.
  void LogFailure(std::string_view text);
  // An outside call's failure that the app reports as an ordinary line
  // under its own text (a plug-in's exception, say): the same line as Log,
  // but written whatever the log switch says, for the same reason.
  void LogCaught(std::string_view text);
  void SetTraceSink(TraceSink* sink) { tracer_.SetSink(sink); }
  bool Tracing() const { return tracer_.On(); }
  // Records an event, stamped with the frame and both clocks; nothing
  // happens without a sink. Changes of the active state are not recorded
  // while a builder lays out a scene or a copy: the build is one step, told
  // by its `scene` event or by its caller. Main thread only.
  void Trace(std::string_view type, std::initializer_list<TraceField> fields = {}) {
    main_thread_.Check("World::Trace");
    if (tracer_.On()) Trace(type, std::span<const TraceField>(fields.begin(), fields.size()));
  }
  void Trace(std::string_view type, std::span<const TraceField> fields);

 private:
  // What only the engine's own Component and GameObject call.
  friend class Component;
  friend class GameObject;
  SequenceId StartSequence(Component& owner, Sequence sequence) {
    return scheduler_.StartSequence(owner, std::move(sequence));
  }
  void StopSequence(Component& owner, SequenceId id) { scheduler_.StopSequence(owner, id); }
  void StopAllSequences(Component& owner) { scheduler_.StopAllSequences(owner); }
  int RunningSequences(const Component& owner) const { return scheduler_.RunningSequences(owner); }
  void Invoke(Component& owner, std::string name, float seconds, std::function<void()> call) {
    scheduler_.Invoke(owner, std::move(name), seconds, std::move(call));
  }
  void CancelInvoke(Component& owner, std::string_view name) { scheduler_.CancelInvoke(owner, name); }
  bool IsInvoking(const Component& owner, std::string_view name) const { return scheduler_.IsInvoking(owner, name); }
  void ComponentAttached(Component& component);
  void SetObjectActive(GameObject& object, bool active);
  void SetComponentEnabled(Component& component, bool enabled) { tree_.SetComponentEnabled(component, enabled); }

  void EndOfFrame();

  MainThread main_thread_;
  std::unique_ptr<Preferences> prefs_;
  Services services_;
  Scheduler scheduler_{*this};
  SceneTree tree_{*this, scheduler_};
  DeviceState device_{*this};
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  std::vector<std::function<void()>> posted_;

  double time_ = 0, delta_ = 0, unscaled_time_ = 0, unscaled_delta_ = 0;
  double utc_start_ = kDefaultUtcStart;
  std::vector<std::pair<int, std::function<void()>>> frame_start_listeners_;
  int next_frame_start_listener_ = 1;
  int64_t frame_ = 0;
  float time_scale_ = 1.0f;
  bool in_frame_ = false;
  bool paused_ = false;
  bool quit_called_ = false;
  bool log_enabled_ = true;

  Tracer tracer_;
  std::function<void(World&)> render_hook_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ping.h"
#include "platform/engine/preferences.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/trace.h"

namespace engine {

enum class NetworkReachability : int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};
std::string_view ReachabilityName(NetworkReachability r);  // "none", "mobile", "local"

enum class ScreenOrientation : int32_t {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

struct DeviceInfo {
  int32_t system_memory_mb = 4096;
  std::string unique_identifier = "sim-device-0001";
  std::string package_identifier = "com.armory.weaponsimulator";
};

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

// A template ("prefab"): copying it runs its builder on a fresh root object.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};

// The engine: the scene tree, the frame loop, the clocks, timed sequences,
// delayed calls, scenes and the device facilities the components may use.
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
// One frame: posted input and due simulated events → pending Start calls →
// Update → due timed sequences, then due delayed calls → LateUpdate → end of
// frame: the scene load asked for, queued destruction, preference flush →
// render hook.
class World {
 public:
  World();  // with an in-memory preference store
  explicit World(std::unique_ptr<Preferences> prefs);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- scene tree
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy keeps the place its builder gave it, unless a position and
  // rotation are passed.
  GameObject& Instantiate(const Template& tmpl, GameObject* parent = nullptr);
  GameObject& Instantiate(const Template& tmpl, GameObject* parent, Vec3 position, Vec3 rotation);
  void Destroy(GameObject& object);
  void SetParent(GameObject& object, GameObject* parent);
  // Only top-level objects can survive; a child survives with its root.
  void DontDestroyOnLoad(GameObject& object);
  GameObject* Find(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  // Every object, parents before children, roots in creation order.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;
  // The first component of type T in creation order; only on active objects
  // unless include_inactive.
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    for (Component* c : all_components_)
      if (!c->destroyed_ && (include_inactive || c->Object().ActiveInTree()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }

  // ---- scenes
  void RegisterScene(std::string name, std::function<void(World&)> builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> SceneNames() const;
  // Loads at the end of the current frame (the last request of a frame wins).
  // An unknown name is logged and ignored.
  void LoadScene(std::string_view name);
  // Builds the first scene at once, before the first frame. False (and
  // nothing launched) for a scene that is not registered.
  bool Launch(std::string_view first_scene);
  bool Launched() const { return launched_; }
  const std::string& ActiveSceneName() const { return active_scene_; }
  int LoadedSceneCount() const { return active_scene_.empty() ? 0 : 1; }
  int SceneLoads() const { return scene_loads_; }
  int AddSceneLoadedListener(std::function<void(const std::string&)> listener);
  void RemoveSceneLoadedListener(int id);

  // ---- the frame loop
  // Runs one frame after `real_delta` seconds of real time.
  void Frame(double real_delta);
  // Real time that passes without frames (the app is paused in the
  // background): real-time clocks move, game time does not.
  void AdvanceRealTimeWithoutFrames(double seconds);
  // Runs at the start of the next frame, in the input step. Main thread only.
  void Post(std::function<void()> action);
  // The same from any thread: how platform callbacks that arrive on their
  // own threads (a permission answer, say) reach the main thread.
  void PostFromAnyThread(std::function<void()> action);
  void Pause(bool paused);  // OnApplicationPause to every awake, active component
  bool Paused() const { return paused_; }
  void Quit();  // OnApplicationQuit, once
  bool QuitCalled() const { return quit_called_; }
  // Called after each frame, for the renderer.
  void SetRenderHook(std::function<void(World&)> hook) { render_hook_ = std::move(hook); }
  bool InFrame() const { return in_frame_; }
  // Some shown, enabled component still waits for its Start (a screen that
  // has just loaded, or the objects its Starts made).
  bool StartsPending() const;
  // A scene or template builder is laying objects out: what it sets is the
  // initial state, not a change worth a trace event.
  bool Building() const { return build_depth_ > 0; }

  // ---- clocks, sampled once per frame
  double Time() const { return time_; }
  float TimeF() const { return static_cast<float>(time_); }  // the game's 32-bit clock
  double DeltaTime() const { return delta_; }
  double UnscaledTime() const { return unscaled_time_; }
  double UnscaledDeltaTime() const { return unscaled_delta_; }
  int64_t FrameCount() const { return frame_; }
  float TimeScale() const { return time_scale_; }
  void SetTimeScale(float scale);
  // No more than this much real time counts into one frame's game time (a
  // stall does not fast-forward the game); the time scale applies after.
  static constexpr double kMaxDeltaTime = 1.0 / 3.0;

  // ---- device facilities
  Services& GetServices() { return services_; }
  const Services& GetServices() const { return services_; }
  Preferences& Prefs() { return *prefs_; }
  const Preferences& Prefs() const { return *prefs_; }
  Vec3 Acceleration() const { return acceleration_; }
  void SetAcceleration(Vec3 a) { acceleration_ = a; }
  DeviceInfo& Device() { return device_; }
  const DeviceInfo& Device() const { return device_; }
  NetworkReachability Reachability() const { return reachability_; }
  void SetReachability(NetworkReachability r);
  // -1 means the platform's default: 60 frames per second here.
  int TargetFrameRate() const { return target_frame_rate_; }
  int EffectiveFrameRate() const { return target_frame_rate_ > 0 ? target_frame_rate_ : 60; }
  void SetTargetFrameRate(int fps);
  ScreenOrientation Orientation() const { return orientation_; }
  void SetOrientation(ScreenOrientation o);
  void OpenURL(std::string_view url);
  // Starts a ping of the address. How long the answer takes is the
  // platform's to say (SetPingAnswer); by default an answer comes in
  // kDefaultPingMs while the device has a network, and none without one.
  std::shared_ptr<Ping> StartPing(std::string address);
  static constexpr int32_t kDefaultPingMs = 40;
  // A fixed answer time for every later ping, or none for no answer;
  // ResetPingAnswer goes back to the default.
  void SetPingAnswer(std::optional<int32_t> answer_ms);
  void ResetPingAnswer();
  int AddLowMemoryListener(std::function<void()> listener);
  void RemoveLowMemoryListener(int id);
  void NotifyLowMemory();
  // Releasing unused assets and collecting garbage: there is nothing to free
  // by hand here, so it is only recorded.
  void CollectMemory(std::string_view what);
  // A random integer in [min, max_exclusive); min when the range is empty.
  int RandomRange(int min, int max_exclusive);
  void SeedRandom(uint64_t seed) { random_state_ = seed; }

  // ---- log and trace
  // With the log switched off, Log, LogWarning and LogError write nothing,
  // as the phone engine's logger does once disabled.
  void SetLogEnabled(bool enabled) { log_enabled_ = enabled; }
  bool LogEnabled() const { return log_enabled_; }
  void Log(std::string_view text);
  void LogWarning(std::string_view text);
  void LogError(std::string_view text);
  void SetTraceSink(TraceSink* sink) { tracer_.SetSink(sink); }
  bool Tracing() const { return tracer_.On(); }
  // Records an event, stamped with the frame and both clocks; nothing
  // happens without a sink. Changes of the active state are not recorded
  // while a builder lays out a scene or a copy: the build is one step, told
  // by its `scene` event or by its caller.
  void Trace(std::string_view type, std::initializer_list<TraceField> fields = {}) {
    if (tracer_.On()) Trace(type, std::span<const TraceField>(fields.begin(), fields.size()));
  }
  void Trace(std::string_view type, std::span<const TraceField> fields);

  // ---- used by Component and GameObject
  SequenceId StartSequence(Component& owner, Sequence sequence);
  void StopSequence(const Component& owner, SequenceId id);
  void StopAllSequences(const Component& owner);
  int RunningSequences(const Component& owner) const;
  void Invoke(Component& owner, std::string name, float seconds, std::function<void()> call);
  void CancelInvoke(const Component& owner, std::string_view name);
  bool IsInvoking(const Component& owner, std::string_view name) const;
  void ComponentAttached(Component& component);
  void SetObjectActive(GameObject& object, bool active);
  void SetComponentEnabled(Component& component, bool enabled);

  // Where a sequence's waits are registered; for the awaiters.
  void BeginWait(detail::SequenceRecord& record, detail::WaitState wait);

 private:
  struct DelayedCall {
    Component* owner;
    std::string name;
    double due;
    int64_t frame_made;
    std::function<void()> call;
    bool dead = false;
  };

  void BeginBuild();
  void EndBuild();
  void Wake(Component& c);  // Awake if needed, OnEnable if enabled
  void QueueStart(Component& c);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void RunStarts();
  void RunSequences();
  void RunDelayedCalls();
  void ResumeRecord(detail::SequenceRecord& record);
  void EndRecord(detail::SequenceRecord& record);
  void StopSequencesOf(const GameObject& object);
  void EndOfFrame();
  void LoadPendingScene();
  void DestroyQueued();
  void DestroyNow(GameObject& object);
  void ForgetComponent(Component& c);
  void Compact();
  // Runs a lifecycle call; a failure is logged and never crosses components.
  template <class F>
  void Guard(Component& c, const char* moment, F&& f);

  std::unique_ptr<Preferences> prefs_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> all_components_;  // creation order
  std::vector<Component*> updatable_;       // started, creation order
  std::vector<Component*> pending_start_;
  std::vector<Component*> deferred_wake_;  // made inside a builder
  std::vector<Ref<GameObject>> destroy_queue_;
  std::vector<std::unique_ptr<detail::SequenceRecord>> sequences_;
  std::vector<DelayedCall> delayed_;
  std::vector<std::function<void()>> posted_;
  std::mutex posted_elsewhere_lock_;
  std::vector<std::function<void()>> posted_elsewhere_;  // guarded by the lock
  std::atomic<bool> posted_elsewhere_waiting_{false};  // lets a frame skip the lock
  Services services_;
  std::map<std::string, std::function<void(World&)>, std::less<>> scenes_;
  std::map<int, std::function<void(const std::string&)>> scene_loaded_listeners_;
  int next_scene_listener_id_ = 1;
  std::map<int, std::function<void()>> low_memory_listeners_;
  int next_low_memory_id_ = 1;

  std::string active_scene_;
  std::string pending_scene_;
  int scene_loads_ = 0;
  bool launched_ = false;
  bool loading_scene_ = false;

  double time_ = 0, delta_ = 0, unscaled_time_ = 0, unscaled_delta_ = 0;
  int64_t frame_ = 0;
  float time_scale_ = 1.0f;
  bool in_frame_ = false;
  bool paused_ = false;
  bool quit_called_ = false;
  int build_depth_ = 0;
  int sequence_pass_depth_ = 0;
  uint64_t next_serial_ = 1;
  SequenceId next_sequence_id_ = 1;
  bool compact_needed_ = false;

  Vec3 acceleration_{0, 0, -1};
  DeviceInfo device_;
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  int target_frame_rate_ = -1;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  uint64_t random_state_ = 0x9E3779B97F4A7C15ull;
  bool log_enabled_ = true;
  bool ping_answer_set_ = false;
  std::optional<int32_t> ping_answer_ms_;

  Tracer tracer_;
  std::function<void(World&)> render_hook_;
};

namespace detail {
struct SequenceRecord {
  SequenceId id;
  Component* owner;
  Sequence::Handle root;
  std::coroutine_handle<> leaf;  // the innermost sequence that is waiting
  WaitState wait;
  int64_t wait_frame = 0;  // frame in which the current wait began
  World* world;
  bool running = false;
  bool dead = false;
};
}  // namespace detail

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace engine {

class World;
class Scheduler;

// A template ("prefab"): copying it runs its builder on a fresh root object.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};

// The objects, their components' lifecycle, the update passes, the scenes
// and the end-of-frame destruction, for the world that owns it. World's
// header says when each call happens; this is how.
//
// Costs: creating, showing, hiding and destroying touch only the objects
// concerned (and their own components' sequences and calls); a batch of
// destructions is swept out of the lists once, at its end, so destroying N
// objects in a frame is linear in N and in the world's size, never their
// product. Finding by path walks one name per level among siblings;
// FindObjectOfType walks the components in creation order: both linear,
// and fine at a scene's size (a few hundred objects). Only the desktop
// renderer calls one every frame (the camera, made early in every scene).
class SceneTree {
 public:
  SceneTree(World& world, Scheduler& scheduler) : world_(world), scheduler_(scheduler) {}
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // ---- objects
  GameObject& CreateObject(std::string name, GameObject* parent);
  GameObject& Instantiate(const Template& tmpl, GameObject* parent);
  GameObject& Instantiate(const Template& tmpl, GameObject* parent, Vec3 position, Vec3 rotation);
  void Destroy(GameObject& object);
  void SetParent(GameObject& object, GameObject* parent);
  void DontDestroyOnLoad(GameObject& object);
  GameObject* Find(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;
  template <class T>
  T* FindObjectOfType(bool include_inactive) const {
    for (Component* c : all_components_)
      if (!c->destroyed_ && (include_inactive || c->Object().ActiveInTree()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }

  // ---- components
  void ComponentAttached(Component& component);
  void SetObjectActive(GameObject& object, bool active);
  void SetComponentEnabled(Component& component, bool enabled);
  bool StartsPending() const;
  bool Building() const { return build_depth_ > 0; }
  // Every awake, active and enabled component, in creation order; the list
  // is taken first, so the call may add components.
  void ForEachLive(const char* moment, const std::function<void(Component&)>& call);

  // ---- scenes
  void RegisterScene(std::string name, std::function<void(World&)> builder);
  bool HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }
  std::vector<std::string> SceneNames() const;
  void LoadScene(std::string_view name);
  // Builds the first scene at once; the world then flushes what it wrote.
  bool Launch(std::string_view first_scene);
  bool Launched() const { return launched_; }
  const std::string& ActiveSceneName() const { return active_scene_; }
  int SceneLoads() const { return scene_loads_; }
  int AddSceneLoadedListener(std::function<void(const std::string&)> listener);
  void RemoveSceneLoadedListener(int id);

  // ---- the frame's passes; what most frames skip is decided here, inline
  void RunStarts() {
    if (!pending_start_.empty()) RunPendingStarts();
  }
  void RunUpdates();
  void RunLateUpdates();
  // End of frame: the scene load asked for, then queued destruction.
  void LoadPendingScene() {
    if (!pending_scene_.empty()) BuildPendingScene();
  }
  void DestroyQueued() {
    if (!destroy_queue_.empty()) DestroyBatches();
  }

  // The world is going: every object is freed without further calls.
  void Clear();

 private:
  void RunPendingStarts();
  void BuildPendingScene();
  void DestroyBatches();
  void BeginBuild() { ++build_depth_; }
  void EndBuild();
  void Wake(Component& c);  // Awake if needed, OnEnable if enabled
  void DeferWake(Component& c);
  void QueueStart(Component& c);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void DestroyNow(GameObject& object);
  void Sweep();
  template <class Call>
  void UpdatePass(const char* moment, Call call);

  World& world_;
  Scheduler& scheduler_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> all_components_;  // creation order
  std::vector<Component*> updatable_;       // started, creation order
  std::vector<Component*> pending_start_;
  std::vector<Component*> deferred_wake_;  // made inside a builder
  std::vector<Ref<GameObject>> destroy_queue_;
  // Objects whose child lists (null: the roots) hold removed objects.
  std::vector<GameObject*> sweep_;
  bool sweep_roots_ = false;
  bool sweep_components_ = false;

  std::map<std::string, std::function<void(World&)>, std::less<>> scenes_;
  std::map<int, std::function<void(const std::string&)>> scene_loaded_listeners_;
  int next_scene_listener_id_ = 1;
  std::string active_scene_;
  std::string pending_scene_;
  int scene_loads_ = 0;
  bool launched_ = false;
  bool loading_scene_ = false;
  int build_depth_ = 0;
  uint64_t next_serial_ = 1;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/main_thread.h"
#include "platform/engine/math.h"
#include "platform/engine/sequence.h"

namespace engine {

class World;
class GameObject;
class SceneTree;
class Scheduler;

namespace detail {
struct SequenceRecord;
}  // namespace detail

// Scene objects and components die at the end of a frame while others may
// still point at them (a static instance, a reference kept from a scene that
// was unloaded). Ref<T> is the pointer to keep: it reads as null once its
// target is gone, so "is it still there?" is always a safe question.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;
  std::weak_ptr<char> Token() const { return token_; }
  // The thread it was made on. Making an object and adding a component are
  // checked to be on the world's main thread, so that is this thread.
  const CheckedThread& MadeOn() const { return made_on_; }

 protected:
  // Gone for every Ref at once, while the memory may stay a moment longer.
  void EndLifetime() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
  [[no_unique_address]] CheckedThread made_on_;
};

// A Ref is read on its target's main thread only: the target dies there, at
// the end of a frame, so a read anywhere else could find it alive as it
// goes. With the thread checks on (main_thread.h) every read (Get, ->, *,
// the bool test, ==) of a Ref that points at something stops the program
// elsewhere. Copying one is allowed on any thread: an outside service's
// callback keeps a copy on its own thread and reads it once it has been
// handed back to the main one.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) : target_(target) {  // NOLINT(google-explicit-constructor)
    if (!target) return;
    life_ = target->Token();
    thread_ = target->MadeOn();
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
  // A copy, not a read: it may be made on any thread.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : target_(other.target_), life_(other.life_), thread_(other.thread_) {}

  T* Get() const {
    if (target_) thread_.Check("Ref::Get (a read of an engine::Ref)");
    return life_.expired() ? nullptr : target_;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  T* target_ = nullptr;
  std::weak_ptr<char> life_;
  [[no_unique_address]] CheckedThread thread_;
};

using SequenceId = uint64_t;

// Base of every behaviour attached to a scene object. The engine calls the
// lifecycle moments below; see World for exactly when.
class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override = default;

  // Lifecycle, in the order the engine calls them.
  virtual void Awake() {}             // created (first time its object is active)
  virtual void OnEnable() {}          // each activation
  virtual void Start() {}             // first activation, before its first Update
  virtual void Update() {}            // each frame
  virtual void LateUpdate() {}        // after each frame's updates
  virtual void OnDisable() {}         // each deactivation
  virtual void OnDestroy() {}         // destroyed
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  GameObject& Object() const { return *object_; }
  World& GetWorld() const;

  // The component's own switch; a disabled component gets no frame calls but
  // its sequences and delayed calls go on, as the object is still there.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool ActiveAndEnabled() const;

  // Timed sequences owned by this component. Starting one on a hidden object
  // does nothing (and logs why): it would be ended at once anyway.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  int RunningSequences() const;

  // Delayed calls: run once after `seconds` of game time, unless the
  // component is destroyed first. Hiding the object does not cancel them.
  void Invoke(std::string name, float seconds, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // The component's type for logs and the object tree dump.
  std::string TypeName() const;
  uint64_t Serial() const { return serial_; }

 private:
  friend class World;
  friend class GameObject;
  friend class SceneTree;
  friend class Scheduler;
  GameObject* object_ = nullptr;
  // Its own live work, so that stopping, asking and destroying look at
  // nothing else.
  std::vector<detail::SequenceRecord*> sequences_;
  std::vector<uint32_t> delayed_;  // the scheduler's slots
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awake_ = false;
  bool enable_sent_ = false;  // OnEnable delivered and no OnDisable since
  bool start_pending_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool wake_deferred_ = false;
};

// A node of the scene tree.
class GameObject : public Lifetime {
 public:
  GameObject(World& world, std::string name, GameObject* parent);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  World& GetWorld() const { return *world_; }
  GameObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  // Slash-separated names from the root, e.g. "Gameplay/Controls/FireButton".
  std::string Path() const;

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInTree() const { return active_in_tree_; }
  void SetActive(bool active);

  // Queued for the end of the frame.
  bool Destroyed() const { return destroy_queued_; }
  // Kept through scene loads (World::DontDestroyOnLoad); set on roots only.
  bool SurvivesLoads() const { return survives_loads_; }
  // Left out of the object tree a person looks at (the `tree` dump), with
  // everything under it: the engine's own housekeeping objects. Our engine
  // saves no scenes and frees no assets by reference, so "never saved" and
  // "never unloaded" need no flag of their own.
  bool HiddenFromTree() const { return hidden_from_tree_; }
  void SetHiddenFromTree(bool hidden) { hidden_from_tree_ = hidden; }

  // A child by a relative path of names ("Controls/FireButton"), or null.
  GameObject* Find(std::string_view relative_path) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // The first component of type T (or derived from it), in the order added.
  // A look through this object's few components, nothing more.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_tree_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (!child->removed_)
        if (auto* t = child->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  Transform transform;

 private:
  friend class World;
  friend class SceneTree;
  void Attach(std::unique_ptr<Component> component);

  World* world_;
  std::string name_;
  GameObject* parent_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_tree_ = false;
  bool destroy_queued_ = false;
  bool survives_loads_ = false;
  bool hidden_from_tree_ = false;
  // Destroyed and out of the tree for everyone; freed with the rest of its
  // batch at the end of the destruction step.
  bool removed_ = false;
  bool sweep_listed_ = false;  // its child list has removed entries to drop
};

// Inline: the update passes ask it of every component twice a frame.
inline bool Component::ActiveAndEnabled() const {
  return enabled_ && awake_ && !destroyed_ && object_->ActiveInTree();
}

}  // namespace engine

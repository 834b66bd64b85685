/*
 * Builds, wakes, updates and tears down a tree of objects owned through a list of roots. Creating
 * or showing an object leads to Wake, which sends Awake and OnEnable and queues Start;
 * RunPendingStarts then puts the component on the list that both update passes walk. Inside a
 * build, wakes wait until the outermost build ends. Destruction comes in stages: Destroy marks and
 * queues, DestroyBatches sends the closing callbacks, and Sweep frees the memory. The component
 * lists are raw pointers into that tree, so they stay valid through callbacks because freeing
 * comes last.
 */
#include "platform/engine/scene_tree.h"

#include <algorithm>

#include "platform/engine/guard.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/world.h"

namespace engine {

using detail::Guard;

// ---------------------------------------------------------------- objects

GameObject& SceneTree::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(world_, std::move(name), parent);
  GameObject& obj = *owned;
  if (parent) {
    obj.active_in_tree_ = parent->active_in_tree_;
    // A child made under a doomed parent is doomed too: it goes with the parent's subtree, and a
    // later Destroy on it returns at once.
    obj.destroy_queued_ = parent->destroy_queued_;
    parent->children_.push_back(std::move(owned));
  } else {
    obj.active_in_tree_ = true;
    roots_.push_back(std::move(owned));
  }
  return obj;
}

// If the builder throws, EndBuild still runs, so the build depth stays balanced and later wakes
// are not held back for ever. The half-made object stays in the tree, and the caller gets the
// exception.
GameObject& SceneTree::Instantiate(const Template& tmpl, GameObject* parent) {
  BeginBuild();
  GameObject& obj = CreateObject(tmpl.name + "(Clone)", parent);
  try {
    if (tmpl.build) tmpl.build(obj);
  } catch (...) {
    EndBuild();
    throw;
  }
  EndBuild();
  return obj;
}

GameObject& SceneTree::Instantiate(const Template& tmpl, GameObject* parent, Vec3 position, Vec3 rotation) {
  // The place is set before the copy wakes, so its Awake sees it.
  Template placed{tmpl.name, [&](GameObject& root) {
                    // The template's own builder runs first, so the place given here wins over one
                    // it set. Capturing by reference works because the wrapped builder is run
                    // before this method returns.
                    if (tmpl.build) tmpl.build(root);
                    root.transform.position = position;
                    root.transform.rotation = rotation;
                  }};
  return Instantiate(placed, parent);
}

// Builds nest: with an Instantiate inside a scene builder the depth goes 2 to 1 here and nothing
// wakes; the scene's own EndBuild takes it to 0 and wakes both lots.
void SceneTree::EndBuild() {
  if (--build_depth_ > 0) return;
  // Wake what the builder made, in creation order, now that all of it exists.
  while (!deferred_wake_.empty()) {
    std::vector<Component*> batch;
    // Swapped out because an Awake may instantiate more: that inner build fills and empties the
    // fresh list without disturbing this walk.
    batch.swap(deferred_wake_);
    // Cleared for the whole batch before any wake, so a component hidden and shown again by a
    // neighbour's callback can be deferred afresh. A second Wake does no harm, as its flags stop
    // repeats.
    for (Component* c : batch) c->wake_deferred_ = false;
    for (Component* c : batch)
      if (!c->destroyed_ && c->Object().ActiveInTree()) Wake(*c);
  }
}

void SceneTree::DeferWake(Component& c) {
  if (c.wake_deferred_) return;
  c.wake_deferred_ = true;
  deferred_wake_.push_back(&c);
}

void SceneTree::ComponentAttached(Component& c) {
  // Serials rise in the order of attachment, and RunPendingStarts sorts the update list by them.
  c.serial_ = next_serial_++;
  all_components_.push_back(&c);
  // On a hidden object nothing is sent yet; Activate wakes the component when the object is first
  // shown.
  if (!c.Object().ActiveInTree()) return;
  if (build_depth_ > 0) {
    DeferWake(c);
    return;
  }
  Wake(c);
}

// Can be called again at any time: awake_ lets Awake through once, and enable_sent_ lets OnEnable
// through once per activation. A component that is switched off still gets its Awake.
void SceneTree::Wake(Component& c) {
  if (!c.awake_) {
    c.awake_ = true;
    Guard(world_, c, "Awake", [&] { c.Awake(); });
  }
  // Awake may have switched the component off, or hidden and shown it again.
  if (c.enabled_ && !c.enable_sent_ && !c.destroyed_ && c.Object().ActiveInTree()) {
    // Set before the call, so that hiding the object from inside OnEnable finds the flag and sends
    // the matching OnDisable.
    c.enable_sent_ = true;
    Guard(world_, c, "OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
  }
}

// Counts what could start now. Hidden components also sit in the queue, but they may wait there
// indefinitely and so do not count.
bool SceneTree::StartsPending() const {
  for (const Component* c : pending_start_)
    if (!c->destroyed_ && c->ActiveAndEnabled()) return true;
  return false;
}

void SceneTree::QueueStart(Component& c) {
  // Start comes once in a component's life, however often it is hidden and shown, and the queue
  // holds it at most once.
  if (c.started_ || c.start_pending_) return;
  c.start_pending_ = true;
  pending_start_.push_back(&c);
}

void SceneTree::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // Before Awake, or on a hidden object, just the switch changes; Wake reads it when the object is
  // shown.
  if (!c.awake_ || c.destroyed_ || !c.Object().ActiveInTree()) return;
  if (enabled) {
    c.enable_sent_ = true;
    Guard(world_, c, "OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
  } else if (c.enable_sent_) {  // switched off inside its Awake: never enabled
    c.enable_sent_ = false;
    Guard(world_, c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void SceneTree::SetObjectActive(GameObject& obj, bool active) {
  if (obj.active_self_ == active) return;
  obj.active_self_ = active;
  // An object is active in the tree when its own switch and its parent's state are both on. Hiding
  // a child of a hidden parent gives false against false below, so the switch is kept and no
  // callback runs.
  bool parent_active = !obj.parent_ || obj.parent_->active_in_tree_;
  bool now = active && parent_active;
  if (now == obj.active_in_tree_) return;
  if (now)
    Activate(obj);
  else
    Deactivate(obj);
}

namespace {
// The objects of a subtree whose active-in-tree state follows the change,
// parents first, with the flag already set to the new state.
void CollectChanged(GameObject& obj, bool now, std::vector<GameObject*>& out,
                    const std::function<void(GameObject&, bool)>& set) {
  set(obj, now);
  out.push_back(&obj);
  // A child switched off by itself is skipped with all below it: its state in the tree is false
  // whichever way the parent goes.
  for (const auto& child : obj.Children())
    if (child->ActiveSelf() && child->ActiveInTree() != now) CollectChanged(*child, now, out, set);
}
}  // namespace

void SceneTree::Activate(GameObject& obj) {
  std::vector<GameObject*> changed;
  // The whole subtree is flagged before the first callback, so an Awake that looks at a sibling or
  // child already finds it active.
  CollectChanged(obj, true, changed, [](GameObject& o, bool v) { o.active_in_tree_ = v; });
  bool trace = world_.Tracing() && build_depth_ == 0;
  for (GameObject* o : changed) {
    if (trace) world_.Trace(trace::kActive, {{trace::field::kPath, o->Path()}, {trace::field::kValue, true}});
  }
  for (GameObject* o : changed) {
    // A callback before this one may have hidden it again.
    for (size_t i = 0; i < o->components_.size() && o->active_in_tree_; ++i) {
      // Walked by index, with the size read each time, because a callback may add components and
      // move the vector's storage.
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      if (build_depth_ > 0) {
        DeferWake(c);
        continue;
      }
      Wake(c);
    }
  }
}

// The mirror of Activate: flags first, then callbacks. If a callback shows an object again, the
// loop stops for it; the components not yet reached still have enable_sent_ set, so they have had
// neither an OnDisable nor a second OnEnable.
void SceneTree::Deactivate(GameObject& obj) {
  std::vector<GameObject*> changed;
  CollectChanged(obj, false, changed, [](GameObject& o, bool v) { o.active_in_tree_ = v; });
  bool trace = world_.Tracing() && build_depth_ == 0;
  for (GameObject* o : changed) {
    if (trace) world_.Trace(trace::kActive, {{trace::field::kPath, o->Path()}, {trace::field::kValue, false}});
  }
  for (GameObject* o : changed) {
    scheduler_.StopSequencesOf(*o);
    for (size_t i = 0; i < o->components_.size() && !o->active_in_tree_; ++i) {
      Component& c = *o->components_[i];
      if (c.enable_sent_ && !c.destroyed_) {
        c.enable_sent_ = false;
        Guard(world_, c, "OnDisable", [&] { c.OnDisable(); });
      }
    }
  }
}

void SceneTree::SetParent(GameObject& obj, GameObject* parent) {
  if (obj.parent_ == parent) return;
  std::vector<std::unique_ptr<GameObject>>& from = obj.parent_ ? obj.parent_->children_ : roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &obj; });
  if (it == from.end()) return;
  // Ownership is taken out before the erase, which would otherwise free the object. It then goes
  // to the end of the new list.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  obj.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(owned));
  // Moving can change visibility: an active object put under a hidden parent gives true and false,
  // so false, and is deactivated with its subtree.
  bool now = obj.active_self_ && (!parent || parent->active_in_tree_);
  if (now == obj.active_in_tree_) return;
  if (now)
    Activate(obj);
  else
    Deactivate(obj);
}

// The mark goes on the root because a scene load looks at roots alone, so keeping one child keeps
// its whole tree.
void SceneTree::DontDestroyOnLoad(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent_) root = root->parent_;
  root->survives_loads_ = true;
}

// For "Gameplay/Controls/FireButton" the slash is at 8: roots named "Gameplay" are asked for
// "Controls/FireButton". Roots may share a name, so a miss under one goes on to the next.
GameObject* SceneTree::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view root_name = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->removed_ || root->name_ != root_name) continue;
    if (slash == std::string_view::npos) return root.get();
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// Visits parents before children, hidden objects included. The lists are walked in place, so
// `visit` must not create or move objects.
void SceneTree::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    visit(o);
    for (const auto& child : o.children_)
      if (!child->removed_) walk(*child);
  };
  for (const auto& root : roots_)
    if (!root->removed_) walk(*root);
}

// No callback runs here. The subtree is marked but just its top is queued, so destroying a child
// afterwards adds nothing.
void SceneTree::Destroy(GameObject& obj) {
  if (obj.destroy_queued_) return;
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o.destroy_queued_ = true;
    for (const auto& child : o.children_) mark(*child);
  };
  mark(obj);
  destroy_queue_.emplace_back(obj);
}

// ---------------------------------------------------------------- the frame's passes

void SceneTree::RunPendingStarts() {
  std::vector<Component*> batch;
  // Starts queued from inside a Start, and hidden components put back below, land in the fresh
  // list and wait for the next call, so this loop ends.
  batch.swap(pending_start_);
  for (Component* c : batch) {
    c->start_pending_ = false;
    if (c->destroyed_ || c->started_) continue;
    if (!c->ActiveAndEnabled()) {
      // Hidden before its first frame: it starts when shown again.
      QueueStart(*c);
      continue;
    }
    c->started_ = true;
    // Nearly always the newest component: then this is a push at the end.
    auto at = std::upper_bound(updatable_.begin(), updatable_.end(), c,
                               [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    // Keeps updates in creation order even for late starters: serial 5 joining 3, 7, 9 goes in
    // before 7. It is listed before Start runs, so a Start that throws does not cost it its
    // updates.
    updatable_.insert(at, c);
    Guard(world_, *c, "Start", [c] { c->Start(); });
  }
}

// One exception region per pass rather than one per component: these two
// passes are most of an idle frame, and entering Guard around every call
// cost more than the calls. A failure is still reported through Guard, and
// the pass goes on with the next component.
template <class Call>
void SceneTree::UpdatePass(const char* moment, Call call) {
  for (size_t i = 0, n = updatable_.size(); i < n; ++i) {
    try {
      for (; i < n; ++i) {
        Component* c = updatable_[i];
        if (c->ActiveAndEnabled()) call(*c);
      }
    } catch (...) {
      // The bare throw raises the caught exception again inside Guard, which reports it against
      // this component. With five components and a throw at index 2, i is still 2 here and the
      // outer loop resumes at 3.
      Guard(world_, *updatable_[i], moment, [] { throw; });
    }
  }
}

void SceneTree::RunUpdates() {
  UpdatePass("Update", [](Component& c) { c.Update(); });
}

void SceneTree::RunLateUpdates() {
  UpdatePass("LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void SceneTree::ForEachLive(const char* moment, const std::function<void(Component&)>& call) {
  // A copy, so components attached by a call do not upset the walk; they are not called this time.
  // Each entry is checked just before its turn, as an earlier call may have hidden it.
  std::vector<Component*> snapshot = all_components_;
  for (Component* c : snapshot)
    if (!c->destroyed_ && c->ActiveAndEnabled()) Guard(world_, *c, moment, [&] { call(*c); });
}

// ---------------------------------------------------------------- scenes

void SceneTree::RegisterScene(std::string name, std::function<void(World&)> builder) {
  // Registering a name again replaces its builder.
  scenes_[std::move(name)] = std::move(builder);
}

std::vector<std::string> SceneTree::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : scenes_) names.push_back(name);
  return names;
}

void SceneTree::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    world_.LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
    return;
  }
  // Just a request: a later call replaces it, while an unknown name leaves the earlier one
  // standing.
  pending_scene_ = name;
}

bool SceneTree::Launch(std::string_view first_scene) {
  // Succeeds once. An unknown scene returns before launched_ is set, so the caller may try again
  // with another name.
  if (launched_) return false;
  if (!HasScene(first_scene)) {
    world_.LogError("Scene '" + std::string(first_scene) + "' couldn't be launched because it is not registered");
    return false;
  }
  launched_ = true;
  LoadScene(first_scene);
  LoadPendingScene();
  DestroyQueued();
  return true;
}

int SceneTree::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
  int id = next_scene_listener_id_++;
  scene_loaded_listeners_[id] = std::move(listener);
  return id;
}

void SceneTree::RemoveSceneLoadedListener(int id) { scene_loaded_listeners_.erase(id); }

void SceneTree::BuildPendingScene() {
  // The request is taken and cleared first, so a LoadScene from an Awake or a listener below is
  // kept as the next request, not wiped.
  std::string name = std::move(pending_scene_);
  pending_scene_.clear();
  // While this is set, DestroyNow leaves out its trace line for each object.
  loading_scene_ = true;
  for (auto& root : roots_)
    if (!root->survives_loads_ && !root->destroy_queued_) {
      Destroy(*root);
    }
  DestroyQueued();
  loading_scene_ = false;
  active_scene_ = name;
  ++scene_loads_;
  world_.Trace(trace::kScene, {{trace::field::kName, name}});
  // Not checked against end: LoadScene accepts registered names only.
  auto it = scenes_.find(name);
  BeginBuild();
  // A builder that fails is logged and the load goes on: what it had made is woken by EndBuild,
  // and the listeners are still told.
  Guarded([&] { it->second(world_); },
          [&](std::string_view failure) {
            world_.LogFailure("Scene '" + name + "' failed to build: " + std::string(failure));
          });
  EndBuild();
  auto listeners = scene_loaded_listeners_;  // a listener may remove itself
  for (const auto& [id, listener] : listeners) listener(name);
}

// ---------------------------------------------------------------- destruction

void SceneTree::DestroyBatches() {
  // OnDisable and OnDestroy may destroy further objects; those fill the emptied queue and are
  // taken in the next round, before anything is swept.
  while (!destroy_queue_.empty()) {
    std::vector<Ref<GameObject>> batch;
    batch.swap(destroy_queue_);
    // An object removed earlier in the batch (with a parent, say) reads as
    // gone here, as it would had it been freed already.
    for (const Ref<GameObject>& ref : batch)
      if (GameObject* obj = ref.Get()) DestroyNow(*obj);
  }
  Sweep();
}

// Goes over the subtree three times, parents first: every OnDisable, then every OnDestroy, then
// the end of lifetimes. An OnDestroy can therefore still reach the rest of the subtree through its
// Refs.
void SceneTree::DestroyNow(GameObject& obj) {
  if (!loading_scene_ && world_.Tracing()) world_.Trace(trace::kDestroy, {{trace::field::kPath, obj.Path()}});
  std::vector<GameObject*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    subtree.push_back(&o);
    for (const auto& child : o.children_)
      if (!child->removed_) collect(*child);
  };
  collect(obj);
  for (GameObject* o : subtree) {
    scheduler_.StopSequencesOf(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_ || !c.enable_sent_) continue;
      c.enable_sent_ = false;
      Guard(world_, c, "OnDisable", [&] { c.OnDisable(); });
    }
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // A component that was never shown had no Awake, so it gets no OnDestroy.
      if (c.destroyed_ || !c.awake_) continue;
      Guard(world_, c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  // OnDestroy may have queued more; those are handled by the caller's loop.
  for (GameObject* o : subtree) {
    o->active_in_tree_ = false;
    o->removed_ = true;
    o->EndLifetime();
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      c->EndLifetime();
      scheduler_.Forget(*c);
    }
  }
  sweep_components_ = true;
  // Out of the tree now for every look-up; off its parent's list, and
  // freed, when the batch is done, so that each list is swept once.
  if (GameObject* parent = obj.parent_) {
    if (!parent->sweep_listed_) {
      parent->sweep_listed_ = true;
      sweep_.push_back(parent);
    }
  } else {
    sweep_roots_ = true;
  }
}

void SceneTree::Sweep() {
  if (sweep_components_) {
    // The test reads the component itself, so the lists must be cleaned while the components'
    // memory still exists.
    auto drop = [](std::vector<Component*>& list) {
      std::erase_if(list, [](Component* c) { return c->destroyed_; });
    };
    drop(all_components_);
    drop(updatable_);
    drop(pending_start_);
    drop(deferred_wake_);
    sweep_components_ = false;
  }
  // A removed parent goes with its whole subtree: only the lists of objects
  // still in the tree are swept, and nothing is freed before all are known.
  std::vector<GameObject*> lists;
  for (GameObject* o : sweep_) {
    o->sweep_listed_ = false;
    // If a child and then its parent were destroyed, the parent is listed but removed; its child
    // list is left alone and goes when the parent is freed.
    if (!o->removed_) lists.push_back(o);
  }
  sweep_.clear();
  auto removed = [](const std::unique_ptr<GameObject>& o) { return o->removed_; };
  for (GameObject* o : lists) std::erase_if(o->children_, removed);
  if (sweep_roots_) {
    std::erase_if(roots_, removed);
    sweep_roots_ = false;
  }
}

// Frees the tree without sending OnDisable or OnDestroy from here; the raw pointer lists are
// emptied before the roots they point into.
void SceneTree::Clear() {
  all_components_.clear();
  updatable_.clear();
  pending_start_.clear();
  deferred_wake_.clear();
  sweep_.clear();
  roots_.clear();
}

}  // namespace engine

#include "platform/engine/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/app_statics.h"

namespace engine {

namespace {

// A wait of s ends in the first frame at or past s. Frame steps are summed in
// doubles and the game passes float seconds, so "at" allows for their
// rounding: 10 microseconds, far below any frame step.
constexpr double kWaitTolerance = 1e-5;

double RoundMicro(double v) { return std::round(v * 1e6) / 1e6; }

TraceValue PrefTraceValue(const std::optional<PrefValue>& v) {
  if (!v) return nullptr;
  return std::visit([](const auto& x) { return TraceValue(x); }, *v);
}

}  // namespace

std::string_view ReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "none";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "mobile";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "local";
  }
  return "none";
}

// ---------------------------------------------------------------- awaiters

namespace detail {
void BeginWait(Sequence::Handle h, WaitState wait) {
  SequenceRecord* record = h.promise().record;
  record->leaf = h;
  record->world->BeginWait(*record, std::move(wait));
}
}  // namespace detail

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  detail::BeginWait(h, {detail::WaitKind::kGameSeconds, seconds, {}});
}
void WaitRealSeconds::await_suspend(Sequence::Handle h) const {
  detail::BeginWait(h, {detail::WaitKind::kRealSeconds, seconds, {}});
}
void NextFrame::await_suspend(Sequence::Handle h) const {
  detail::BeginWait(h, {detail::WaitKind::kNextFrame, 0, {}});
}
void WaitUntil::await_suspend(Sequence::Handle h) {
  // Copied, not moved: a wait kept in a variable is awaited again.
  detail::BeginWait(h, {detail::WaitKind::kUntil, 0, predicate});
}

void World::BeginWait(detail::SequenceRecord& record, detail::WaitState wait) {
  // The awaiter passes the length of the wait; turn it into the reading of
  // the clock at which it ends.
  if (wait.kind == detail::WaitKind::kGameSeconds) wait.until = time_ + wait.until;
  if (wait.kind == detail::WaitKind::kRealSeconds) wait.until = unscaled_time_ + wait.until;
  record.wait = std::move(wait);
  record.wait_frame = frame_;
}

// ---------------------------------------------------------------- components

World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) { GetWorld().SetComponentEnabled(*this, enabled); }

bool Component::ActiveAndEnabled() const {
  return enabled_ && awake_ && !destroyed_ && object_->ActiveInTree();
}

SequenceId Component::StartSequence(Sequence sequence) {
  return GetWorld().StartSequence(*this, std::move(sequence));
}
void Component::StopSequence(SequenceId id) { GetWorld().StopSequence(*this, id); }
void Component::StopAllSequences() { GetWorld().StopAllSequences(*this); }
int Component::RunningSequences() const { return GetWorld().RunningSequences(*this); }

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
  GetWorld().Invoke(*this, std::move(name), seconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { GetWorld().CancelInvoke(*this, name); }
void Component::CancelInvoke() { GetWorld().CancelInvoke(*this, {}); }
bool Component::IsInvoking(std::string_view name) const { return GetWorld().IsInvoking(*this, name); }

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  if (name.find('<') == std::string::npos) {
    auto pos = name.rfind("::");
    if (pos != std::string::npos) name = name.substr(pos + 2);
  }
  return name;
}

// ---------------------------------------------------------------- objects

GameObject::GameObject(World& world, std::string name, GameObject* parent)
    : world_(&world), name_(std::move(name)), parent_(parent) {}

GameObject::~GameObject() {
  children_.clear();
  components_.clear();
}

std::string GameObject::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

void GameObject::SetActive(bool active) { world_->SetObjectActive(*this, active); }

GameObject* GameObject::Find(std::string_view relative_path) const {
  const GameObject* at = this;
  while (!relative_path.empty()) {
    auto slash = relative_path.find('/');
    std::string_view part = relative_path.substr(0, slash);
    relative_path = slash == std::string_view::npos ? std::string_view{} : relative_path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (const auto& child : at->children_)
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  world_->ComponentAttached(c);
}

// ---------------------------------------------------------------- world

World::World() : World(std::make_unique<Preferences>()) {}

World::World(std::unique_ptr<Preferences> prefs) : prefs_(std::move(prefs)) {
  AppStatics::WorldMade();
  prefs_->SetObserver([this](std::string_view key, const std::optional<PrefValue>& value) {
    if (Tracing()) Trace(trace::kPref, {{trace::field::kKey, key}, {trace::field::kValue, PrefTraceValue(value)}});
  });
}

World::~World() {
  // Sequence frames may refer to their components: end them first.
  for (auto& r : sequences_)
    if (r->root) {
      r->root.destroy();
      r->root = {};
    }
  sequences_.clear();
  delayed_.clear();
  all_components_.clear();
  updatable_.clear();
  pending_start_.clear();
  deferred_wake_.clear();
  roots_.clear();
  prefs_->SetObserver(nullptr);
  AppStatics::WorldGone();
}

template <class F>
void World::Guard(Component& c, const char* moment, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError(c.TypeName() + "." + moment + " failed on " + c.Object().Path() + ": " + e.what());
  } catch (...) {
    LogError(c.TypeName() + "." + moment + " failed on " + c.Object().Path() + ": unknown error");
  }
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name), parent);
  GameObject& obj = *owned;
  if (parent) {
    obj.active_in_tree_ = parent->active_in_tree_;
    obj.destroy_queued_ = parent->destroy_queued_;
    parent->children_.push_back(std::move(owned));
  } else {
    obj.active_in_tree_ = true;
    roots_.push_back(std::move(owned));
  }
  return obj;
}

GameObject& World::Instantiate(const Template& tmpl, GameObject* parent) {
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

GameObject& World::Instantiate(const Template& tmpl, GameObject* parent, Vec3 position, Vec3 rotation) {
  // The place is set before the copy wakes, so its Awake sees it.
  Template placed{tmpl.name, [&](GameObject& root) {
                    if (tmpl.build) tmpl.build(root);
                    root.transform.position = position;
                    root.transform.rotation = rotation;
                  }};
  return Instantiate(placed, parent);
}

void World::BeginBuild() { ++build_depth_; }

void World::EndBuild() {
  if (--build_depth_ > 0) return;
  // Wake what the builder made, in creation order, now that all of it exists.
  while (!deferred_wake_.empty()) {
    std::vector<Component*> batch;
    batch.swap(deferred_wake_);
    for (Component* c : batch) c->wake_deferred_ = false;
    for (Component* c : batch)
      if (!c->destroyed_ && c->Object().ActiveInTree()) Wake(*c);
  }
}

void World::ComponentAttached(Component& c) {
  c.serial_ = next_serial_++;
  all_components_.push_back(&c);
  if (!c.Object().ActiveInTree()) return;
  if (build_depth_ > 0) {
    if (!c.wake_deferred_) {
      c.wake_deferred_ = true;
      deferred_wake_.push_back(&c);
    }
    return;
  }
  Wake(c);
}

void World::Wake(Component& c) {
  if (!c.awake_) {
    c.awake_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
  }
  // Awake may have switched the component off, or hidden and shown it again.
  if (c.enabled_ && !c.enable_sent_ && !c.destroyed_ && c.Object().ActiveInTree()) {
    c.enable_sent_ = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
  }
}

bool World::StartsPending() const {
  for (const Component* c : pending_start_)
    if (!c->destroyed_ && c->ActiveAndEnabled()) return true;
  return false;
}

void World::QueueStart(Component& c) {
  if (c.started_ || c.start_pending_) return;
  c.start_pending_ = true;
  pending_start_.push_back(&c);
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.awake_ || c.destroyed_ || !c.Object().ActiveInTree()) return;
  if (enabled) {
    c.enable_sent_ = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
  } else if (c.enable_sent_) {  // switched off inside its Awake: never enabled
    c.enable_sent_ = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void World::SetObjectActive(GameObject& obj, bool active) {
  if (obj.active_self_ == active) return;
  obj.active_self_ = active;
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
  for (const auto& child : obj.Children())
    if (child->ActiveSelf() && child->ActiveInTree() != now) CollectChanged(*child, now, out, set);
}
}  // namespace

void World::Activate(GameObject& obj) {
  std::vector<GameObject*> changed;
  CollectChanged(obj, true, changed, [](GameObject& o, bool v) { o.active_in_tree_ = v; });
  bool trace = Tracing() && build_depth_ == 0;
  for (GameObject* o : changed) {
    if (trace) Trace(trace::kActive, {{trace::field::kPath, o->Path()}, {trace::field::kValue, true}});
  }
  for (GameObject* o : changed) {
    // A callback before this one may have hidden it again.
    for (size_t i = 0; i < o->components_.size() && o->active_in_tree_; ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      if (build_depth_ > 0) {
        if (!c.wake_deferred_) {
          c.wake_deferred_ = true;
          deferred_wake_.push_back(&c);
        }
        continue;
      }
      Wake(c);
    }
  }
}

void World::Deactivate(GameObject& obj) {
  std::vector<GameObject*> changed;
  CollectChanged(obj, false, changed, [](GameObject& o, bool v) { o.active_in_tree_ = v; });
  bool trace = Tracing() && build_depth_ == 0;
  for (GameObject* o : changed) {
    if (trace) Trace(trace::kActive, {{trace::field::kPath, o->Path()}, {trace::field::kValue, false}});
  }
  for (GameObject* o : changed) {
    StopSequencesOf(*o);
    for (size_t i = 0; i < o->components_.size() && !o->active_in_tree_; ++i) {
      Component& c = *o->components_[i];
      if (c.enable_sent_ && !c.destroyed_) {
        c.enable_sent_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
      }
    }
  }
}

void World::SetParent(GameObject& obj, GameObject* parent) {
  if (obj.parent_ == parent) return;
  std::vector<std::unique_ptr<GameObject>>& from = obj.parent_ ? obj.parent_->children_ : roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &obj; });
  if (it == from.end()) return;
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  obj.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(owned));
  bool now = obj.active_self_ && (!parent || parent->active_in_tree_);
  if (now == obj.active_in_tree_) return;
  if (now)
    Activate(obj);
  else
    Deactivate(obj);
}

void World::DontDestroyOnLoad(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent_) root = root->parent_;
  root->survives_loads_ = true;
}

GameObject* World::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view root_name = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name_ != root_name) continue;
    if (slash == std::string_view::npos) return root.get();
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void World::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    visit(o);
    for (const auto& child : o.children_) walk(*child);
  };
  for (const auto& root : roots_) walk(*root);
}

void World::Destroy(GameObject& obj) {
  if (obj.destroy_queued_) return;
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o.destroy_queued_ = true;
    for (const auto& child : o.children_) mark(*child);
  };
  mark(obj);
  destroy_queue_.emplace_back(obj);
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, std::function<void(World&)> builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> World::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : scenes_) names.push_back(name);
  return names;
}

void World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
    return;
  }
  pending_scene_ = name;
}

bool World::Launch(std::string_view first_scene) {
  if (launched_) return false;
  if (!HasScene(first_scene)) {
    LogError("Scene '" + std::string(first_scene) + "' couldn't be launched because it is not registered");
    return false;
  }
  launched_ = true;
  LoadScene(first_scene);
  LoadPendingScene();
  DestroyQueued();
  prefs_->Flush();
  Compact();
  return true;
}

int World::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
  int id = next_scene_listener_id_++;
  scene_loaded_listeners_[id] = std::move(listener);
  return id;
}

void World::RemoveSceneLoadedListener(int id) { scene_loaded_listeners_.erase(id); }

void World::LoadPendingScene() {
  if (pending_scene_.empty()) return;
  std::string name = std::move(pending_scene_);
  pending_scene_.clear();
  loading_scene_ = true;
  for (const auto& root : roots_)
    if (!root->survives_loads_ && !root->destroy_queued_) {
      Destroy(*root);
    }
  DestroyQueued();
  loading_scene_ = false;
  active_scene_ = name;
  ++scene_loads_;
  Trace(trace::kScene, {{trace::field::kName, name}});
  auto it = scenes_.find(name);
  BeginBuild();
  try {
    it->second(*this);
  } catch (const std::exception& e) {
    LogError("Scene '" + name + "' failed to build: " + e.what());
  }
  EndBuild();
  auto listeners = scene_loaded_listeners_;  // a listener may remove itself
  for (const auto& [id, listener] : listeners) listener(name);
}

// ---------------------------------------------------------------- destruction

void World::DestroyQueued() {
  while (!destroy_queue_.empty()) {
    std::vector<Ref<GameObject>> batch;
    batch.swap(destroy_queue_);
    for (const Ref<GameObject>& ref : batch)
      if (GameObject* obj = ref.Get()) DestroyNow(*obj);
  }
}

void World::DestroyNow(GameObject& obj) {
  if (!loading_scene_ && Tracing()) Trace(trace::kDestroy, {{trace::field::kPath, obj.Path()}});
  std::vector<GameObject*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    subtree.push_back(&o);
    for (const auto& child : o.children_) collect(*child);
  };
  collect(obj);
  for (GameObject* o : subtree) {
    StopSequencesOf(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_ || !c.enable_sent_) continue;
      c.enable_sent_ = false;
      Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_ || !c.awake_) continue;
      Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  // OnDestroy may have queued more; those are handled by the caller's loop.
  for (GameObject* o : subtree) {
    o->active_in_tree_ = false;
    for (auto& c : o->components_) ForgetComponent(*c);
  }
  auto drop = [](std::vector<Component*>& list) {
    std::erase_if(list, [](Component* c) { return c->destroyed_; });
  };
  drop(all_components_);
  drop(updatable_);
  drop(pending_start_);
  drop(deferred_wake_);
  std::vector<std::unique_ptr<GameObject>>& siblings = obj.parent_ ? obj.parent_->children_ : roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &obj; });
  if (it != siblings.end()) siblings.erase(it);
}

void World::ForgetComponent(Component& c) {
  c.destroyed_ = true;
  for (auto& r : sequences_)
    if (r->owner == &c && !r->dead) {
      if (r->root) r->root.destroy();
      r->root = {};
      r->dead = true;
    }
  for (auto& d : delayed_)
    if (d.owner == &c) d.dead = true;
  compact_needed_ = true;
}

// ---------------------------------------------------------------- sequences

SequenceId World::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence.Valid()) return 0;
  if (owner.destroyed_ || !owner.Object().ActiveInTree()) {
    LogWarning("Sequence couldn't be started because the object '" + owner.Object().Path() + "' is inactive");
    return 0;
  }
  auto record = std::make_unique<detail::SequenceRecord>();
  detail::SequenceRecord& r = *record;
  r.id = next_sequence_id_++;
  r.owner = &owner;
  r.root = sequence.Release();
  r.leaf = r.root;
  r.world = this;
  r.root.promise().record = &r;
  sequences_.push_back(std::move(record));
  ResumeRecord(r);
  return r.id;
}

void World::ResumeRecord(detail::SequenceRecord& r) {
  r.running = true;
  r.wait = {};
  r.leaf.resume();
  r.running = false;
  if (r.dead) {
    if (r.root) r.root.destroy();
    r.root = {};
    compact_needed_ = true;
  } else if (r.root.done()) {
    EndRecord(r);
  }
}

void World::EndRecord(detail::SequenceRecord& r) {
  if (r.root && r.root.promise().error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(r.root.promise().error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    LogError("Sequence of " + r.owner->TypeName() + " on " + r.owner->Object().Path() + " failed: " + what);
  }
  if (r.root) r.root.destroy();
  r.root = {};
  r.dead = true;
  compact_needed_ = true;
}

void World::StopSequence(const Component& owner, SequenceId id) {
  for (auto& r : sequences_) {
    if (r->id != id || r->owner != &owner || r->dead) continue;
    r->dead = true;
    if (!r->running) {
      if (r->root) r->root.destroy();
      r->root = {};
    }
    compact_needed_ = true;
  }
}

void World::StopAllSequences(const Component& owner) {
  for (auto& r : sequences_)
    if (r->owner == &owner && !r->dead) StopSequence(owner, r->id);
}

void World::StopSequencesOf(const GameObject& obj) {
  for (auto& r : sequences_)
    if (!r->dead && &r->owner->Object() == &obj) StopSequence(*r->owner, r->id);
}

int World::RunningSequences(const Component& owner) const {
  int n = 0;
  for (const auto& r : sequences_)
    if (r->owner == &owner && !r->dead) ++n;
  return n;
}

void World::RunSequences() {
  for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
    detail::SequenceRecord& r = *sequences_[i];
    if (r.dead || r.running || r.wait_frame == frame_) continue;
    bool due = false;
    switch (r.wait.kind) {
      case detail::WaitKind::kGameSeconds:
        due = time_ >= r.wait.until - kWaitTolerance;
        break;
      case detail::WaitKind::kRealSeconds:
        due = unscaled_time_ >= r.wait.until - kWaitTolerance;
        break;
      case detail::WaitKind::kNextFrame:
        due = true;
        break;
      case detail::WaitKind::kUntil:
        try {
          due = r.wait.predicate();
        } catch (const std::exception& e) {
          LogError("Sequence of " + r.owner->TypeName() + " on " + r.owner->Object().Path() +
                   " failed: " + e.what());
          EndRecord(r);
          continue;
        }
        break;
      case detail::WaitKind::kNone:
        break;
    }
    if (due) ResumeRecord(r);
  }
}

// ---------------------------------------------------------------- delayed calls

void World::Invoke(Component& owner, std::string name, float seconds, std::function<void()> call) {
  if (owner.destroyed_) return;
  delayed_.push_back({&owner, std::move(name), time_ + seconds, frame_, std::move(call)});
}

void World::CancelInvoke(const Component& owner, std::string_view name) {
  for (auto& d : delayed_)
    if (d.owner == &owner && (name.empty() || d.name == name)) d.dead = true;
  compact_needed_ = true;
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
  for (const auto& d : delayed_)
    if (!d.dead && d.owner == &owner && (name.empty() || d.name == name)) return true;
  return false;
}

void World::RunDelayedCalls() {
  for (size_t i = 0, n = delayed_.size(); i < n; ++i) {
    DelayedCall& d = delayed_[i];
    if (d.dead || d.frame_made == frame_ || time_ < d.due - kWaitTolerance) continue;
    d.dead = true;
    compact_needed_ = true;
    Component* owner = d.owner;
    // The call may add delayed calls, which moves the vector: keep our own.
    std::function<void()> call = std::move(d.call);
    Guard(*owner, "delayed call", call);
  }
}

// ---------------------------------------------------------------- the frame

void World::Post(std::function<void()> action) { posted_.push_back(std::move(action)); }

void World::PostFromAnyThread(std::function<void()> action) {
  std::lock_guard<std::mutex> hold(posted_elsewhere_lock_);
  posted_elsewhere_.push_back(std::move(action));
  posted_elsewhere_waiting_.store(true);
}

void World::SetTimeScale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }

void World::Frame(double real_delta) {
  if (quit_called_) return;
  in_frame_ = true;
  ++frame_;
  unscaled_delta_ = real_delta;
  unscaled_time_ += real_delta;
  delta_ = std::min(real_delta, kMaxDeltaTime) * time_scale_;
  time_ += delta_;

  if (posted_elsewhere_waiting_.load()) {
    std::lock_guard<std::mutex> hold(posted_elsewhere_lock_);
    for (auto& action : posted_elsewhere_) posted_.push_back(std::move(action));
    posted_elsewhere_.clear();
    posted_elsewhere_waiting_.store(false);
  }
  if (!posted_.empty()) {
    std::vector<std::function<void()>> actions;
    actions.swap(posted_);
    // Input reaches game code through listeners; a failure there is the
    // failing component's, not the frame's.
    for (auto& action : actions) {
      try {
        action();
      } catch (const std::exception& e) {
        LogError(std::string("Input action failed: ") + e.what());
      } catch (...) {
        LogError("Input action failed: unknown error");
      }
    }
  }
  // One exception region per pass rather than one per component: these two
  // passes are most of an idle frame, and entering Guard around every call
  // cost more than the calls. A failure is still reported through Guard, and
  // the pass goes on with the next component.
  auto update_pass = [this](const char* moment, auto call) {
    for (size_t i = 0, n = updatable_.size(); i < n; ++i) {
      try {
        for (; i < n; ++i) {
          Component* c = updatable_[i];
          if (c->ActiveAndEnabled()) call(*c);
        }
      } catch (...) {
        Guard(*updatable_[i], moment, [] { throw; });
      }
    }
  };
  RunStarts();
  update_pass("Update", [](Component& c) { c.Update(); });
  RunSequences();
  RunDelayedCalls();
  update_pass("LateUpdate", [](Component& c) { c.LateUpdate(); });
  EndOfFrame();
  in_frame_ = false;
  if (render_hook_) render_hook_(*this);
}

void World::RunStarts() {
  if (pending_start_.empty()) return;
  std::vector<Component*> batch;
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
    auto at = std::upper_bound(updatable_.begin(), updatable_.end(), c,
                               [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    updatable_.insert(at, c);
    Guard(*c, "Start", [c] { c->Start(); });
  }
}

void World::EndOfFrame() {
  // A load asked for while a scene is being built waits for the next frame.
  LoadPendingScene();
  DestroyQueued();
  prefs_->Flush();
  if (compact_needed_) Compact();
}

void World::Compact() {
  std::erase_if(sequences_, [](const auto& r) { return r->dead && !r->running; });
  std::erase_if(delayed_, [](const DelayedCall& d) { return d.dead; });
  compact_needed_ = false;
}

void World::AdvanceRealTimeWithoutFrames(double seconds) {
  if (seconds > 0) unscaled_time_ += seconds;
}

void World::Pause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  Trace(paused ? trace::kPause : trace::kResume);
  std::vector<Component*> snapshot = all_components_;
  for (Component* c : snapshot) {
    if (!c->destroyed_ && c->ActiveAndEnabled())
      Guard(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
  prefs_->Flush();
}

void World::Quit() {
  if (quit_called_) return;
  quit_called_ = true;
  Trace(trace::kQuit);
  std::vector<Component*> snapshot = all_components_;
  for (Component* c : snapshot) {
    if (!c->destroyed_ && c->ActiveAndEnabled())
      Guard(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
  }
  prefs_->Flush();
}

// ---------------------------------------------------------------- device

void World::SetReachability(NetworkReachability r) {
  if (r == reachability_) return;
  reachability_ = r;
  Trace(trace::kNetwork, {{trace::field::kReachability, ReachabilityName(r)}});
}

void World::SetTargetFrameRate(int fps) {
  if (fps == target_frame_rate_) return;
  target_frame_rate_ = fps;
  Trace(trace::kFrameRate, {{trace::field::kFps, fps}});
}

void World::SetOrientation(ScreenOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  Trace(trace::kOrientation, {{trace::field::kValue, static_cast<int>(o)}});
}

void World::OpenURL(std::string_view url) { Trace(trace::kLink, {{trace::field::kUrl, url}}); }

std::shared_ptr<Ping> World::StartPing(std::string address) {
  std::optional<int32_t> answer = ping_answer_ms_;
  if (!ping_answer_set_)
    answer = reachability_ == NetworkReachability::NotReachable ? std::nullopt : std::optional<int32_t>(kDefaultPingMs);
  Trace(trace::kPing, {{trace::field::kAddress, address},
                       {trace::field::kAnswerMs, answer ? TraceValue(*answer) : TraceValue(trace::kNone)}});
  return std::make_shared<Ping>(*this, std::move(address), answer);
}

void World::SetPingAnswer(std::optional<int32_t> answer_ms) {
  ping_answer_set_ = true;
  ping_answer_ms_ = answer_ms ? std::optional<int32_t>(std::max<int32_t>(0, *answer_ms)) : std::nullopt;
}

void World::ResetPingAnswer() {
  ping_answer_set_ = false;
  ping_answer_ms_.reset();
}

int World::AddLowMemoryListener(std::function<void()> listener) {
  int id = next_low_memory_id_++;
  low_memory_listeners_[id] = std::move(listener);
  return id;
}

void World::RemoveLowMemoryListener(int id) { low_memory_listeners_.erase(id); }

void World::NotifyLowMemory() {
  Trace(trace::kLowMemory);
  auto listeners = low_memory_listeners_;
  for (auto& [id, listener] : listeners) listener();
}

void World::CollectMemory(std::string_view what) { Trace(trace::kMemory, {{trace::field::kAction, what}}); }

int World::RandomRange(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // splitmix64: the same seed gives the same numbers on every machine.
  uint64_t z = (random_state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
  return static_cast<int>(min + static_cast<int64_t>(z % range));
}

// ---------------------------------------------------------------- log, trace

void World::Log(std::string_view text) {
  if (log_enabled_) Trace(trace::kLog, {{trace::field::kText, text}});
}
void World::LogWarning(std::string_view text) {
  if (log_enabled_) Trace(trace::kLog, {{trace::field::kLevel, trace::kWarning}, {trace::field::kText, text}});
}
void World::LogError(std::string_view text) {
  if (log_enabled_) Trace(trace::kLog, {{trace::field::kLevel, trace::kError}, {trace::field::kText, text}});
}

void World::Trace(std::string_view type, std::span<const TraceField> fields) {
  if (!tracer_.On()) return;
  tracer_.Record(TraceEvent{frame_, RoundMicro(unscaled_time_), RoundMicro(time_), type, fields});
}

}  // namespace engine

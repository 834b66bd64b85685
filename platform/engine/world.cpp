/*
 * Runs the frame and is the way components reach the object tree, the scheduler, the preferences
 * and the trace. A component's calls go through its object to the World, which hands them to the
 * tree or the scheduler. Frame advances the clocks, then runs posted actions, frame-start
 * listeners, starts, updates, sequences, delayed calls and late updates, and ends with scene
 * loading, destruction and saving. Trace stamps events from the same clocks. Frames do nothing
 * once Quit has been called.
 */
#include "platform/engine/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/app_statics.h"
#include "platform/engine/guarded.h"

namespace engine {

namespace {

// Rounds to six decimals for the trace stamps only, so a sum such as 0.30000000000000004 is
// written as 0.3. The clocks keep their full precision.
double RoundMicro(double v) { return std::round(v * 1e6) / 1e6; }

// A TraceValue only points at its text, so the visitor takes its argument by reference and the
// result must not outlive v. A copy taken in the visitor would leave a text pointing at freed
// memory. An empty optional is traced as null.
TraceValue PrefTraceValue(const std::optional<PrefValue>& v) {
  if (!v) return nullptr;
  return std::visit([](const auto& x) { return TraceValue(x); }, *v);
}

}  // namespace

// ---------------------------------------------------------------- components

World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) { GetWorld().SetComponentEnabled(*this, enabled); }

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
  // The buffer comes from malloc and is the caller's to free. When demangling fails the pointer is
  // null, the mangled name is used instead, and free does nothing.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  // Names with template arguments keep their namespaces, because the last "::" may lie inside the
  // arguments: engine::Box<game::Item> would be cut to "Item>".
  if (name.find('<') == std::string::npos) {
    auto pos = name.rfind("::");
    if (pos != std::string::npos) name = name.substr(pos + 2);
  }
  return name;
}

// ---------------------------------------------------------------- objects

GameObject::GameObject(World& world, std::string name, GameObject* parent)
    : world_(&world), name_(std::move(name)), parent_(parent) {}

// Everything below the object goes before its own components, and both go while its name and
// parent link are still there to be read.
GameObject::~GameObject() {
  children_.clear();
  components_.clear();
}

// Starts at the topmost ancestor with no leading slash, as in "Canvas/Panel/Play". Find takes
// paths below an object, so from Canvas the same button is "Panel/Play".
std::string GameObject::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

void GameObject::SetActive(bool active) { world_->SetObjectActive(*this, active); }

// Goes down one name at a time without turning back: of two children called "Panel" only the first
// not removed is searched. Inactive children are found too. An empty path gives the object itself,
// and a trailing slash changes nothing.
GameObject* GameObject::Find(std::string_view relative_path) const {
  const GameObject* at = this;
  while (!relative_path.empty()) {
    auto slash = relative_path.find('/');
    std::string_view part = relative_path.substr(0, slash);
    relative_path = slash == std::string_view::npos ? std::string_view{} : relative_path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (const auto& child : at->children_)
      if (!child->removed_ && child->name_ == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Taken before the move below empties the pointer. The owner is set and the component stored
  // before the world is told, since GetWorld works only through object_.
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  world_->ComponentAttached(c);
}

// ---------------------------------------------------------------- world

World::World() : World(std::make_unique<Preferences>()) {}

World::World(std::unique_ptr<Preferences> prefs) : prefs_(std::move(prefs)) {
  AppStatics::WorldMade();
  // The observer holds this world's address, so the destructor must take it off again.
  prefs_->SetObserver([this](std::string_view key, const std::optional<PrefValue>& value) {
    if (Tracing()) Trace(trace::kPref, {{trace::field::kKey, key}, {trace::field::kValue, PrefTraceValue(value)}});
  });
}

World::~World() {
  // An answer from another thread that comes now is dropped, not run on a
  // world being taken apart.
  inbox_->Close();
  // Sequence frames may refer to their components: end them first.
  scheduler_.EndAll();
  // Comes before the observer is removed, so a preference changed while the objects are torn down
  // can still be traced.
  tree_.Clear();
  prefs_->SetObserver(nullptr);
  AppStatics::WorldGone();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  main_thread_.Check("World::CreateObject");
  return tree_.CreateObject(std::move(name), parent);
}

GameObject& World::Instantiate(const Template& tmpl, GameObject* parent) {
  main_thread_.Check("World::Instantiate");
  return tree_.Instantiate(tmpl, parent);
}

GameObject& World::Instantiate(const Template& tmpl, GameObject* parent, Vec3 position, Vec3 rotation) {
  main_thread_.Check("World::Instantiate");
  return tree_.Instantiate(tmpl, parent, position, rotation);
}

void World::Destroy(GameObject& object) {
  main_thread_.Check("World::Destroy");
  tree_.Destroy(object);
}

void World::SetParent(GameObject& object, GameObject* parent) {
  main_thread_.Check("World::SetParent");
  tree_.SetParent(object, parent);
}

void World::ComponentAttached(Component& component) {
  main_thread_.Check("GameObject::AddComponent");
  tree_.ComponentAttached(component);
}

void World::SetObjectActive(GameObject& object, bool active) {
  main_thread_.Check("GameObject::SetActive");
  tree_.SetObjectActive(object, active);
}

bool World::Launch(std::string_view first_scene) {
  main_thread_.Check("World::Launch");
  // A failed launch returns before anything is saved. After a successful one, the flush and
  // compaction that EndOfFrame otherwise does are done here, as no frame is running.
  if (!tree_.Launch(first_scene)) return false;
  prefs_->Flush();
  scheduler_.Compact();
  return true;
}

// ---------------------------------------------------------------- the frame

void World::Post(std::function<void()> action) {
  // Other threads have PostFromAnyThread; this queue is not locked.
  main_thread_.Check("World::Post");
  posted_.push_back(std::move(action));
}

void World::SetTimeScale(float scale) {
  main_thread_.Check("World::SetTimeScale");
  // A negative scale becomes 0, which holds game time still while unscaled time goes on. A change
  // made during a frame counts from the next one, as delta_ is worked out at the start of Frame.
  time_scale_ = scale < 0 ? 0 : scale;
}

void World::Frame(double real_delta) {
  if (quit_called_) return;
  main_thread_.Check("World::Frame");
  in_frame_ = true;
  ++frame_;
  unscaled_delta_ = real_delta;
  unscaled_time_ += real_delta;
  // Capped before scaling, so a long stall moves game time by at most kMaxDeltaTime times the
  // scale: at 0.5 by half of it, at 2 by twice. Unscaled time takes the whole delta.
  delta_ = std::min(real_delta, kMaxDeltaTime) * time_scale_;
  time_ += delta_;

  // Work from other threads joins the main thread's own posts here, so both run in the guarded
  // loop below.
  inbox_->TakeInto(posted_);
  if (!posted_.empty()) {
    std::vector<std::function<void()>> actions;
    // The queue is emptied before the actions run, so one that posts another leaves it for the
    // next frame and cannot disturb this loop.
    actions.swap(posted_);
    // Input reaches game code through listeners; a failure there is the
    // failing component's, not the frame's.
    for (auto& action : actions)
      Guarded(action, [this](std::string_view failure) { LogFailure("Input action failed: " + std::string(failure)); });
  }
  // By index: a listener may add or remove listeners.
  for (size_t i = 0; i < frame_start_listeners_.size(); ++i) {
    // A copy, because a listener that adds or removes entries may move or destroy the stored
    // function while it runs. One added during the loop runs in this same frame.
    auto listener = frame_start_listeners_[i].second;
    Guarded(listener, [this](std::string_view failure) { LogFailure("Frame-start listener failed: " + std::string(failure)); });
  }
  tree_.RunStarts();
  tree_.RunUpdates();
  scheduler_.RunSequences();
  scheduler_.RunDelayedCalls();
  // After updates, sequences and delayed calls, so a late update such as ScrollView's can correct
  // what they placed before the frame is drawn.
  tree_.RunLateUpdates();
  EndOfFrame();
  in_frame_ = false;
  // Comes after EndOfFrame, so the hook sees the tree once queued objects are destroyed and any
  // pending scene is dealt with.
  if (render_hook_) render_hook_(*this);
}

int World::AddFrameStartListener(std::function<void()> listener) {
  main_thread_.Check("World::AddFrameStartListener");
  int id = next_frame_start_listener_++;
  frame_start_listeners_.emplace_back(id, std::move(listener));
  return id;
}

void World::RemoveFrameStartListener(int id) {
  std::erase_if(frame_start_listeners_, [id](const auto& entry) { return entry.first == id; });
}

void World::EndOfFrame() {
  // A load asked for while a scene is being built waits for the next frame.
  tree_.LoadPendingScene();
  // Before the flush, so preferences changed by objects as they go are saved in the same frame.
  tree_.DestroyQueued();
  prefs_->Flush();
  scheduler_.Compact();
}

void World::AdvanceRealTimeWithoutFrames(double seconds) {
  // Moves real time alone; the frame number and game time stay put. Zero and negative values are
  // ignored, so the clock cannot run backwards.
  if (seconds > 0) unscaled_time_ += seconds;
}

void World::Pause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // Recorded before the components hear of it, so the events they cause follow it in the trace.
  // The flush comes after them, to save what they change in response.
  Trace(paused ? trace::kPause : trace::kResume);
  tree_.ForEachLive("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
  prefs_->Flush();
}

void World::Quit() {
  if (quit_called_) return;
  // Set before the components are told, so a Quit called from OnApplicationQuit returns at once.
  quit_called_ = true;
  tree_.ForEachLive("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
  prefs_->Flush();
  // Recorded once the app has heard it, as an input is: what quitting made
  // the app do (a service's buffer sent) comes just before it, and nothing
  // after it.
  Trace(trace::kQuit);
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
// LogCaught and LogFailure ignore log_enabled_, so caught errors and failed listeners reach the
// trace even with the ordinary log turned off.
void World::LogCaught(std::string_view text) { Trace(trace::kLog, {{trace::field::kText, text}}); }
void World::LogFailure(std::string_view text) {
  Trace(trace::kLog, {{trace::field::kLevel, trace::kError}, {trace::field::kText, text}});
}

void World::Trace(std::string_view type, std::span<const TraceField> fields) {
  // Checked ahead of the sink test, so the thread rule holds for calls made with no sink attached
  // as well.
  main_thread_.Check("World::Trace");
  if (!tracer_.On()) return;
  tracer_.Record(TraceEvent{frame_, RoundMicro(unscaled_time_), RoundMicro(time_), type, fields});
}

}  // namespace engine

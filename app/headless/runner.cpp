#include "app/headless/runner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/app_scenes.h"
#include "app/demo/demo_scenario.h"
#include "app/headless/nearest_paths.h"
#include "app/headless/scenario.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/engine/sqlite_prefs.h"
#include "platform/engine/widgets.h"
#include "platform/sim/device_profile.h"
#include "platform/sim/frame_driver.h"
#include "platform/sim/sensors.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_trace.h"
#include "platform/sim/trace_writer.h"

namespace armory::headless {

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
namespace trace = sim::trace;

// How long `start gameplay` lets the app take through its opening screens.
constexpr double kStartGameplaySeconds = 10;

// The trace as the writer prints it, with the log lines kept for `log`
// conditions.
class RunTrace : public engine::TraceSink {
 public:
  RunTrace(std::ostream* json_lines, std::ostream* readable) : writer_(json_lines, readable) {}
  void Record(const engine::TraceEvent& event) override {
    if (event.type == engine::trace::kLog) logs_.emplace_back(event.Text(engine::trace::field::kText));
    writer_.Record(event);
  }
  const std::vector<std::string>& Logs() const { return logs_; }

 private:
  sim::TraceWriter writer_;
  std::vector<std::string> logs_;
};

struct Verdict {
  bool holds = false;
  std::string found;
};

template <class T>
bool Compare(const T& a, CompareOp op, const T& b) {
  switch (op) {
    case CompareOp::kEq:
      return a == b;
    case CompareOp::kNe:
      return a != b;
    case CompareOp::kLt:
      return a < b;
    case CompareOp::kLe:
      return a <= b;
    case CompareOp::kGt:
      return a > b;
    case CompareOp::kGe:
      return a >= b;
  }
  return false;
}

// Why an object is not active in the tree: itself, or the first hidden parent.
std::string HiddenBecause(const GameObject& object) {
  if (!object.ActiveSelf()) return "it is hidden";
  for (const GameObject* p = object.Parent(); p; p = p->Parent())
    if (!p->ActiveSelf()) return "it is hidden with " + p->Path();
  return "it is inactive";
}

// A number as the trace and the messages show it: the shortest text that
// reads back as the same float.
std::string FloatText(float value) { return engine::FormatPrefValue(engine::PrefValue(value)); }

class ScenarioRun {
 public:
  ScenarioRun(const Scenario& scenario, const AppDefinition& app, engine::World& world, sim::SimPlatform& platform,
              RunTrace& trace, std::ostream& err)
      : scenario_(scenario),
        app_(app),
        world_(world),
        platform_(platform),
        trace_(trace),
        err_(err),
        driver_(world) {
    driver_.SetBeforeFrame([this](double frame_time) { sensors_.BeforeFrame(world_, frame_time); });
  }

  int Run() {
    for (size_t i = 0; i < scenario_.steps.size(); ++i) {
      const Step& step = scenario_.steps[i];
      world_.Trace(trace::kStep, {{trace::field::kLine, step.line}, {trace::field::kText, step.text}});
      if (int code = Do(step); code >= 0) return code;
      if (world_.QuitCalled() && i + 1 < scenario_.steps.size()) {
        err_ << scenario_.name << ':' << step.line << ": the app quit during this step; the steps after it "
             << "did not run\n";
        return kExitFailed;
      }
    }
    return kExitOk;
  }

 private:
  // -1: go on with the next step; otherwise the run ends with this code.
  int Do(const Step& step) {
    using Kind = Step::Kind;
    switch (step.kind) {
      case Kind::kDevice:
        for (const auto& [field, value] : step.settings) profile_.Set(field, value);
        return -1;
      case Kind::kPref:
        SetPref(step.key, step.value);
        return -1;
      case Kind::kLaunch:
        profile_.ApplyTo(world_);
        world_.Launch(step.scene.empty() ? std::string_view(app_.first_scene) : std::string_view(step.scene));
        return -1;
      case Kind::kStart:
        return StartGameplay(step);
      case Kind::kRun:
        driver_.RunFor(step.seconds);
        return -1;
      case Kind::kUntil: {
        const bool done = driver_.RunUntil([&] { return Evaluate(step.condition, true, false).holds; }, step.seconds);
        if (done) return -1;
        err_ << scenario_.name << ':' << step.line << ": timed out after " << step.seconds_text << " s waiting for "
             << step.condition.written << " (" << Evaluate(step.condition, true).found << ")\n";
        return kExitFailed;
      }
      case Kind::kTap:
      case Kind::kPress:
      case Kind::kRelease:
      case Kind::kHold:
        return Touch(step);
      case Kind::kShake:
        sensors_.Shake(driver_.Now(), step.g, step.seconds);
        driver_.RunFor(step.seconds);
        return -1;
      case Kind::kNetwork:
        world_.SetReachability(step.network);
        return -1;
      case Kind::kPause:
        world_.Pause(true);
        return -1;
      case Kind::kResume:
        world_.Pause(false);
        return -1;
      case Kind::kQuit:
        world_.Quit();
        return kExitOk;
      case Kind::kTree:
        Tree();
        return -1;
      case Kind::kExpect: {
        Verdict v = Evaluate(step.condition, false);
        if (v.holds) return -1;
        err_ << scenario_.name << ':' << step.line << ": expectation failed: " << step.condition.written << " ("
             << v.found << ")\n";
        return kExitFailed;
      }
      case Kind::kPermission:
        return Permission(step);
      case Kind::kJava:
        JavaFault(step);
        return -1;
      case Kind::kSlide:
        return Slide(step);
      case Kind::kDialog:
        return PressDialog(step);
      case Kind::kPing:
        if (step.ping_default)
          world_.ResetPingAnswer();
        else
          world_.SetPingAnswer(step.ping_ms);
        return -1;
    }
    return -1;
  }

  // The person presses a button of the dialog on top; Android calls its
  // listener on the main thread between frames.
  int PressDialog(const Step& step) {
    const std::string problem = platform_.Java().PressDialogButton(step.button);
    if (problem.empty()) return -1;
    err_ << LineError(scenario_.name, step.line, "dialog press " + step.button + ", but " + problem,
                      "a dialog with that button on screen (its dialog event with action show)")
         << '\n';
    return kExitFailed;
  }

  int StartGameplay(const Step& step) {
    profile_.ApplyTo(world_);
    world_.Launch(app_.first_scene);
    // Up means the scene is loaded and everything on it has started, the
    // weapon its manager makes included, so the next step can fire at once.
    const bool reached = driver_.RunUntil(
        [&] {
          return (world_.ActiveSceneName() == app_.gameplay_scene && !world_.StartsPending()) || world_.QuitCalled();
        },
        kStartGameplaySeconds);
    if (world_.QuitCalled()) {
      err_ << scenario_.name << ':' << step.line << ": the app quit before reaching the gameplay scene "
           << app_.gameplay_scene << '\n';
      return kExitFailed;
    }
    if (reached) return -1;
    const std::string& scene = world_.ActiveSceneName();
    err_ << scenario_.name << ':' << step.line << ": timed out after " << kStartGameplaySeconds
         << " s waiting for the gameplay scene " << app_.gameplay_scene << " ("
         << (scene.empty() ? std::string("no scene is loaded") : "the scene is " + scene) << ")\n";
    return kExitFailed;
  }

  int Permission(const Step& step) {
    using Answer = sim::SimPermissions::Answer;
    sim::SimPermissions& permissions = platform_.Permissions();
    const Answer answer = step.answer == "grant" ? Answer::kGrant : Answer::kRefuse;
    if (step.automatic) {
      permissions.SetAutoAnswer(step.answer == "off" ? std::nullopt : std::optional<Answer>(answer));
      return -1;
    }
    if (permissions.AnswerOldest(answer)) return -1;
    err_ << LineError(scenario_.name, step.line, "permission " + step.answer + " with no permission request open",
                      "the app to ask first (its request is a permission event without an answer), or permission auto " +
                          step.answer + " before it asks")
         << '\n';
    return kExitFailed;
  }

  void JavaFault(const Step& step) {
    sim::SimJavaBridge& java = platform_.Java();
    switch (step.java_fault) {
      case Step::JavaFault::kMissing:
        java.MakeMissing(step.java_class, step.java_member);
        break;
      case Step::JavaFault::kThrow:
        java.MakeThrow(step.java_class, step.java_member, step.message);
        break;
      case Step::JavaFault::kRestore:
        java.Restore(step.java_class, step.java_member);
        break;
    }
  }

  // The value reaches the slider at the start of the next frame, as a drag
  // would, and is recorded with what it did.
  int Slide(const Step& step) {
    GameObject* target = Target(step);
    if (!target) return kExitBadInput;
    engine::Ref<GameObject> ref(target);
    world_.Post([this, ref, path = step.path, value = step.number] {
      std::string_view result = trace::kGone;
      if (GameObject* object = ref.Get())
        result = engine::Input::ResultName(engine::Input::SetSlider(*object, static_cast<float>(value)));
      world_.Trace(trace::kInput, {{trace::field::kAction, "slide"},
                                   {trace::field::kPath, path},
                                   {trace::field::kValue, value},
                                   {trace::field::kResult, result}});
    });
    driver_.Step();
    return -1;
  }

  // The object a step acts on; null, with the bad line written, when there
  // is none.
  GameObject* Target(const Step& step) {
    GameObject* target = world_.Find(step.path);
    if (!target)
      err_ << LineError(scenario_.name, step.line, "no object at " + step.path,
                        "an existing path (" + NearestPathsText(world_, step.path) + ")")
           << '\n';
    return target;
  }

  // A preset is written to the store at once, as if an earlier session had
  // saved it.
  void SetPref(const std::string& key, const engine::PrefValue& value) {
    engine::Preferences& prefs = world_.Prefs();
    if (auto* i = std::get_if<int32_t>(&value)) prefs.SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) prefs.SetString(key, *s);
    prefs.Flush();
  }

  int Touch(const Step& step) {
    GameObject* target = Target(step);
    if (!target) return kExitBadInput;
    engine::Ref<GameObject> ref(target);
    const bool down = step.kind != Step::Kind::kRelease;
    const bool up = step.kind != Step::Kind::kPress;
    if (down) {
      PostInput(ref, step.path, {"down"});
      driver_.Step();
    }
    if (step.kind == Step::Kind::kHold) driver_.RunFor(step.seconds);
    if (up) {
      if (step.kind == Step::Kind::kTap)
        PostInput(ref, step.path, {"up", "click"});
      else
        PostInput(ref, step.path, {"up"});
      driver_.Step();
    }
    return -1;
  }

  // The actions reach the object at the start of the next frame, in its
  // input step, and each is recorded with what it did.
  void PostInput(engine::Ref<GameObject> target, const std::string& path, std::vector<std::string> actions) {
    world_.Post([this, target, path, actions = std::move(actions)] {
      for (const std::string& action : actions) {
        std::string_view result = trace::kGone;  // destroyed before the input reached it
        if (GameObject* object = target.Get()) {
          engine::Input::Result r = action == "down" ? engine::Input::PointerDown(*object)
                                    : action == "up" ? engine::Input::PointerUp(*object)
                                                     : engine::Input::Click(*object);
          result = engine::Input::ResultName(r);
        }
        world_.Trace(trace::kInput,
                     {{trace::field::kAction, action}, {trace::field::kPath, path}, {trace::field::kResult, result}});
      }
    });
  }

  void Tree() {
    // The event only views its texts and lists: every one is made and kept
    // here first, and the views are laid over them once none will move.
    struct Entry {
      std::string path;
      bool active;
      std::vector<std::string> components;
    };
    std::vector<Entry> entries;
    world_.ForEachObject([&](GameObject& object) {
      for (const GameObject* o = &object; o; o = o->Parent())
        if (o->HiddenFromTree()) return;
      Entry entry{object.Path(), object.ActiveInTree(), {}};
      for (const auto& c : object.Components()) entry.components.push_back(c->TypeName());
      entries.push_back(std::move(entry));
    });
    std::vector<std::vector<engine::TraceValue>> components(entries.size());
    std::vector<std::array<engine::TraceField, 3>> fields(entries.size());
    std::vector<engine::TraceValue> objects(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      components[i].assign(entries[i].components.begin(), entries[i].components.end());
      fields[i] = {{{trace::field::kPath, entries[i].path},
                    {trace::field::kActive, entries[i].active},
                    {trace::field::kComponents, std::span<const engine::TraceValue>(components[i])}}};
      objects[i] = std::span<const engine::TraceField>(fields[i]);
    }
    world_.Trace(trace::kTree, {{trace::field::kObjects, std::span<const engine::TraceValue>(objects)}});
  }

  // `explain`: also say what was found (a failure's message); an until's
  // test in every frame does without.
  Verdict Evaluate(const Condition& c, bool for_until, bool explain = true) const {
    using CKind = Condition::Kind;
    switch (c.kind) {
      case CKind::kScene: {
        const std::string& scene = world_.ActiveSceneName();
        return {scene == c.subject, scene.empty() ? "no scene is loaded" : "the scene is " + scene};
      }
      case CKind::kActive:
      case CKind::kInactive: {
        const bool want_active = c.kind == CKind::kActive;
        const GameObject* object = world_.Find(c.subject);
        if (!object) {
          // Waiting for something to go away may see it destroyed; a check
          // now of a path that is not there is a mistake worth naming.
          const bool holds = for_until && !want_active;
          if (!explain) return {holds, {}};
          return {holds, "no object at " + c.subject + "; " + NearestPathsText(world_, c.subject)};
        }
        const bool active = object->ActiveInTree();
        return {active == want_active, active ? "it is active" : HiddenBecause(*object)};
      }
      case CKind::kPref:
        return ComparePref(c);
      case CKind::kMissing: {
        const engine::PrefValue* v = world_.Prefs().Find(c.subject);
        return {v == nullptr, v ? c.subject + " is " + engine::FormatPrefValue(*v) : std::string()};
      }
      case CKind::kLog: {
        const auto& logs = trace_.Logs();
        for (const std::string& line : logs)
          if (line.find(c.subject) != std::string::npos) return {true, {}};
        return {false, "none of the " + std::to_string(logs.size()) + " log lines contains it"};
      }
      case CKind::kTorch: {
        const bool on = platform_.Java().TorchOn();
        return {on == (c.subject == "on"), on ? "the torch is on" : "the torch is off"};
      }
      case CKind::kText:
      case CKind::kFill:
      case CKind::kOpacity:
        return CompareWidget(c, explain);
    }
    return {};
  }

  // A widget's text, fill or opacity. An object that is not there never
  // holds: an until goes on waiting for it, an expect names the nearest.
  Verdict CompareWidget(const Condition& c, bool explain) const {
    using CKind = Condition::Kind;
    const GameObject* object = world_.Find(c.subject);
    if (!object) {
      if (!explain) return {false, {}};
      return {false, "no object at " + c.subject + "; " + NearestPathsText(world_, c.subject)};
    }
    if (c.kind == CKind::kText) {
      const auto* text = object->GetComponent<engine::Text>();
      if (!text) return {false, "it has no Text"};
      return {Compare(text->Value(), c.op, c.text), "the text is " + engine::FormatPrefValue(text->Value())};
    }
    float value = 0;
    std::string what;
    if (c.kind == CKind::kFill) {
      const auto* image = object->GetComponent<engine::Image>();
      if (!image) return {false, "it has no Image"};
      value = image->FillAmount();
      what = "the fill is ";
    } else {
      const auto* group = object->GetComponent<engine::CanvasGroup>();
      if (!group) return {false, "it has no CanvasGroup"};
      value = group->Alpha();
      what = "the opacity is ";
    }
    // Compared as floats, as the widget keeps it, so 0.1 equals a fill of 0.1.
    return {Compare(static_cast<double>(value), c.op, static_cast<double>(static_cast<float>(c.number))),
            what + FloatText(value)};
  }

  Verdict ComparePref(const Condition& c) const {
    const engine::PrefValue* v = world_.Prefs().Find(c.subject);
    if (!v) return {c.op == CompareOp::kNe, c.subject + " is missing"};
    std::string found = c.subject + " is " + engine::FormatPrefValue(*v);
    if (const std::string* s = std::get_if<std::string>(v)) {
      if (!c.text_value) return {false, found + ", text, not a number"};
      return {Compare(*s, c.op, c.text), found};
    }
    if (c.text_value) return {false, found + ", a number, not text"};
    if (const float* f = std::get_if<float>(v)) {
      // A stored float meets the number as the float it would be stored as,
      // so 0.1 equals a stored 0.1.
      return {Compare(static_cast<double>(*f), c.op, static_cast<double>(static_cast<float>(c.number))), found};
    }
    return {Compare(static_cast<double>(std::get<int32_t>(*v)), c.op, c.number), found};
  }

  const Scenario& scenario_;
  const AppDefinition& app_;
  engine::World& world_;
  sim::SimPlatform& platform_;
  RunTrace& trace_;
  std::ostream& err_;
  sim::FrameDriver driver_;
  sim::Sensors sensors_;
  sim::DeviceProfile profile_;
};

// Saves the screen at the game times asked for, after the frame that
// reaches each; the font is looked for at the first picture, so runs without
// screenshots never touch it.
class Screenshots {
 public:
  Screenshots(std::vector<Screenshot> shots, std::ostream& err) : shots_(std::move(shots)), err_(err) {}

  // One line for the first picture that could not go where it was asked;
  // puts them in the order they fall due.
  bool Prepare() { return desktop::PrepareScreenshots(shots_, err_); }

  void AfterFrame(const engine::World& world) {
    // Frame times are sums of steps: 0.1 may come out a hair under itself.
    constexpr double kSlack = 1e-9;
    while (next_ < shots_.size() && world.Time() + kSlack >= shots_[next_].game_time) Take(world, shots_[next_++]);
  }

  // Says which pictures the run ended before; true when every one was saved.
  bool Finish(const engine::World& world) {
    for (; next_ < shots_.size(); ++next_)
      err_ << "armory: --screenshot " << shots_[next_].path << ": the run ended at game time " << world.Time()
           << " s, before " << shots_[next_].game_time << " s; no picture saved\n";
    return !failed_;
  }

 private:
  void Take(const engine::World& world, const Screenshot& shot) {
    if (!text_tried_) {
      text_tried_ = true;
      std::string problem;
      text_ = desktop::TextRenderer::Open(&problem);
      if (!text_) err_ << "armory: " << problem << '\n';
    }
    std::string problem;
    if (!desktop::SaveScreenshot(world, desktop::ArtLibrary::BuiltIn(), text_.get(), shot.path, &problem)) {
      err_ << "armory: --screenshot: " << problem << '\n';
      failed_ = true;
    }
  }

  std::vector<Screenshot> shots_;
  std::ostream& err_;
  size_t next_ = 0;
  bool failed_ = false;
  bool text_tried_ = false;
  std::unique_ptr<desktop::TextRenderer> text_;
};

bool ReadFile(const std::string& path, std::string& text, std::string& reason) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    reason = "it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    reason = "read error";
    return false;
  }
  text = buffer.str();
  return true;
}

// The store for the run: the durable one in data_dir, or a fresh one in
// memory so that a scenario's trace is the same on every run.
std::unique_ptr<engine::Preferences> OpenStore(const std::string& data_dir, std::ostream& err, bool& usable) {
  usable = true;
  if (data_dir.empty()) return std::make_unique<engine::Preferences>();
  std::error_code ec;
  const bool is_file = fs::exists(data_dir, ec) && !fs::is_directory(data_dir, ec);
  if (!is_file) fs::create_directories(data_dir, ec);
  if (is_file || ec || !fs::is_directory(data_dir, ec)) {
    err << "armory: --data-dir " << data_dir << ": "
        << (is_file ? std::string("it is a file") : "cannot create it (" + ec.message() + ")")
        << "; expected a folder that exists or can be created\n";
    usable = false;
    return nullptr;
  }
  engine::SqlitePrefsOpen open = engine::OpenSqlitePrefs(data_dir);
  if (!open.problem.empty()) err << open.problem << '\n';
  return std::make_unique<engine::Preferences>(std::move(open.backend));
}

}  // namespace

AppDefinition ArmoryApp() {
  return {RegisterAppScenes, std::string(FirstScene()), std::string(GameplayScene())};
}

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  if (options.scenario_path.empty())
    return RunScenarioText(demo::kScenarioName, demo::ScenarioText(), options, out, err);
  std::string text, reason;
  if (!ReadFile(options.scenario_path, text, reason)) {
    err << "armory: cannot read the scenario " << options.scenario_path << " (" << reason
        << "); expected a readable scenario file\n";
    return kExitBadInput;
  }
  return RunScenarioText(options.scenario_path, text, options, out, err);
}

int RunScenarioText(std::string_view name, std::string_view text, const RunOptions& options, std::ostream& out,
                    std::ostream& err) {
  const AppDefinition app = options.app ? *options.app : ArmoryApp();
  std::vector<std::string> scenes;
  {
    engine::World scratch;
    app.register_scenes(scratch);
    scenes = scratch.SceneNames();
  }
  // The whole file is checked first, so a slip on its last line costs no run.
  ParsedScenario parsed = ParseScenario(std::string(name), text, scenes, app.gameplay_scene);
  if (!parsed.error.empty()) {
    err << parsed.error << '\n';
    return kExitBadInput;
  }

  Screenshots screenshots(options.screenshots, err);
  if (!screenshots.Prepare()) return kExitBadInput;

  std::ofstream json_file;
  std::ostream* json = options.json_lines;
  if (!options.trace_path.empty()) {
    json_file.open(options.trace_path, std::ios::binary | std::ios::trunc);
    if (!json_file) {
      err << "armory: cannot write the trace to " << options.trace_path << " (" << std::strerror(errno)
          << "); expected a file that can be created\n";
      return kExitBadInput;
    }
    json = &json_file;
  }

  bool store_usable = true;
  std::unique_ptr<engine::Preferences> prefs = OpenStore(options.data_dir, err, store_usable);
  if (!store_usable) return kExitBadInput;

  // The sink outlives the world, which may still log while it is torn down.
  RunTrace trace(json, &out);
  int code = kExitOk;
  {
    engine::World world(std::move(prefs));
    app.register_scenes(world);
    world.SetTraceSink(&trace);
    world.SetRenderHook([&screenshots](engine::World& w) { screenshots.AfterFrame(w); });
    {
      // One simulated phone per run, gone before its world is.
      sim::SimPlatform platform(world);
      code = ScenarioRun(parsed.scenario, app, world, platform, trace, err).Run();
    }
    // A picture that could not be written is a bad path, whatever the run.
    if (!screenshots.Finish(world)) code = kExitBadInput;
    world.SetRenderHook(nullptr);
    world.SetTraceSink(nullptr);
  }
  out.flush();
  if (json) json->flush();
  return code;
}

}  // namespace armory::headless

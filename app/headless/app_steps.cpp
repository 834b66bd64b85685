// The app's own scenario steps: launching and relaunching it, time, touch,
// its life (pause, resume, quit), the object tree and expectations.
#include <array>
#include <charconv>
#include <cmath>
#include <span>

#include "app/headless/app_words.h"
#include "app/headless/nearest_paths.h"
#include "platform/engine/widgets.h"
#include "platform/sim/device_profile.h"
#include "platform/sim/frame_driver.h"
#include "platform/sim/sim_trace.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;
using engine::GameObject;
namespace trace = sim::trace;

// How long `start gameplay` lets the app take through its opening screens:
// the splash waits for the start-up, which may wait 8 s for the consent
// service and a second more for the loading bar, and then for the start-up
// advert; 30 s leaves room for a person answering a consent form too.
constexpr double kStartGameplaySeconds = 30;

StepPtr Action(ActionStep::Action action) { return std::make_unique<ActionStep>(std::move(action)); }

// ---------------------------------------------------------------- before the app

MaybeProblem ParsePrefValue(std::string_view kind, const Word& word, engine::PrefValue& out) {
  // The type put into out matters as much as the value, since ParsePref picks the setter by it:
  // "int 1" and "float 1" are stored as different kinds.
  const std::string& t = word.text;
  const char* end = t.data() + t.size();
  if (kind == "int") {
    int32_t v = 0;
    // The whole word must be used up and fit: "12abc" stops early, and 2147483648 is one past the
    // largest 32-bit value, so both are refused.
    auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || ptr != end)
      return Problem{Quoted(t) + " is not a 32-bit whole number", "pref KEY int N, such as pref Coins int 100"};
    out = v;
  } else if (kind == "float") {
    float v = 0;
    // from_chars also reads "inf" and "nan", which are turned away by the isfinite test.
    auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
      return Problem{Quoted(t) + " is not a number", "pref KEY float X, such as pref Volume float 0.5"};
    out = v;
  } else if (kind == "string") {
    out = t;
  } else {
    return Problem{"unknown kind " + Quoted(std::string(kind)), "pref KEY int|float|string VALUE"};
  }
  return std::nullopt;
}

// A preset is written to the store at once, as if an earlier session had
// saved it.
MaybeProblem ParsePref(const LineInput& in, StepPtr& out) {
  engine::PrefValue value;
  if (MaybeProblem p = ParsePrefValue(in.Value(1).text, in.Value(2), value)) return p;
  out = Action([key = in.Value(0).text, value](RunContext& run, const ActionStep&) {
    engine::Preferences& prefs = run.World().Prefs();
    // The value holds exactly one of the three kinds, so just one of these setters runs.
    if (auto* i = std::get_if<int32_t>(&value)) prefs.SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) prefs.SetString(key, *s);
    // Written out now, so that the preset does not depend on a later flush by the app.
    prefs.Flush();
    return kGoOn;
  });
  return std::nullopt;
}

MaybeProblem ParseLaunch(const LineInput& in, StepPtr& out) {
  std::string scene;
  if (in.Values() == 1) {
    scene = in.Value(0).text;
    // Only a scene that was named is checked. Without one the string stays empty, and the step
    // asks the run for its first scene.
    if (MaybeProblem p = KnownScene(scene, in.scenes)) return p;
  }
  out = Action([scene](RunContext& run, const ActionStep&) {
    // The device profile goes on before the launch, so that the first scene is already built on
    // the device the scenario describes. StartGameplay keeps the same order.
    run.Profile().ApplyTo(run.World());
    run.World().Launch(scene.empty() ? run.FirstScene() : std::string_view(scene));
    return kGoOn;
  });
  return std::nullopt;
}

MaybeProblem LaunchOnce(OrderState& order, const Step& step) {
  // A launch_line of 0 means not launched yet. The start word uses the same field, so launch and
  // start gameplay shut each other out.
  if (order.launch_line)
    return Problem{"second launch (the app was launched at line " + std::to_string(order.launch_line) + ")",
                   "launch exactly once"};
  order.launch_line = step.line;
  return std::nullopt;
}

int StartGameplay(RunContext& run, const ActionStep& step) {
  engine::World& world = run.World();
  run.Profile().ApplyTo(world);
  world.Launch(run.FirstScene());
  const std::string gameplay(run.GameplayScene());
  // Up means the scene is loaded, its gameplay screen shown (a scene that
  // opens on its menu is switched, as touching an owned weapon would) and
  // everything on it has started, the weapon its manager makes included, so
  // the next step can fire at once.
  const bool reached = run.Driver().RunUntil(
      [&] {
        if (world.QuitCalled()) return true;
        if (world.ActiveSceneName() != gameplay || world.StartsPending()) return false;
        return !run.OpenGameplay();
      },
      kStartGameplaySeconds);
  if (world.QuitCalled()) {
    run.Err() << run.ScenarioName() << ':' << step.line << ": the app quit before reaching the gameplay scene "
              << gameplay << '\n';
    return kFailed;
  }
  if (reached) return kGoOn;
  const std::string& scene = world.ActiveSceneName();
  run.Err() << run.ScenarioName() << ':' << step.line << ": timed out after " << kStartGameplaySeconds
            << " s waiting for the gameplay scene " << gameplay << " ("
            << (scene.empty() ? std::string("no scene is loaded") : "the scene is " + scene) << ")\n";
  return kFailed;
}

MaybeProblem ParseStart(const LineInput& in, StepPtr& out) {
  if (in.Value(0).text != "gameplay") return Problem{"unknown start " + Quoted(in.Value(0).text), "start gameplay"};
  // Settled at parse time: an app with no gameplay scene, or with one missing from its scene list,
  // gets a bad line at once in place of a 30-second wait that could not succeed.
  const bool known = !in.gameplay_scene.empty() &&
                     std::find(in.scenes.begin(), in.scenes.end(), in.gameplay_scene) != in.scenes.end();
  if (!known)
    return Problem{"start gameplay, but the app has no scene " + Quoted(std::string(in.gameplay_scene)) + " to reach",
                   "launch [SCENE] with a scene of the app: " + OneOf(in.scenes)};
  out = Action(StartGameplay);
  return std::nullopt;
}

// ---------------------------------------------------------------- the app's life

class RelaunchStep : public ActionStep {
 public:
  // A class of its own because it overrides RunsAfterQuit: a relaunch may follow a quit, which
  // otherwise ends the app's part of the scenario.
  RelaunchStep()
      : ActionStep([](RunContext& run, const ActionStep&) {
          run.Relaunch();
          return kGoOn;
        }) {}
  bool RunsAfterQuit() const override { return true; }
};

// ---------------------------------------------------------------- touch

// The object a step acts on; null, with the bad line written, when there
// is none.
GameObject* Target(RunContext& run, int line, const std::string& path) {
  // An absent target is bad input, not a failed expectation. The nearest paths are put in the
  // message to help with a misspelling.
  GameObject* target = run.World().Find(path);
  if (!target)
    run.Fail(line, "no object at " + ShownInput(path), "an existing path (" + NearestPathsText(run.World(), path) + ")",
             kBadInput);
  return target;
}

// The actions reach the object at the start of the next frame, in its
// input step, and each is recorded with what it did.
void PostInput(engine::World& world, engine::Ref<GameObject> target, const std::string& path,
               std::vector<std::string_view> actions) {
  // The actions are the trace's own names, which live as long as the program.
  world.Post([&world, target, path, actions = std::move(actions)] {
    // The reference is asked again before each action, because the one before may have destroyed
    // the object. If the up of a tap does so, the click is recorded as gone, and the trace still
    // shows both.
    for (std::string_view action : actions) {
      std::string_view result = trace::kGone;  // destroyed before the input reached it
      if (GameObject* object = target.Get()) {
        // Anything other than down or up is played as a click, so a new action needs a branch
        // here.
        engine::Input::Result r = action == engine::trace::kDown ? engine::Input::PointerDown(*object)
                                  : action == engine::trace::kUp ? engine::Input::PointerUp(*object)
                                                   : engine::Input::Click(*object);
        result = engine::Input::ResultName(r);
      }
      world.Trace(trace::kInput,
                  {{trace::field::kAction, action}, {trace::field::kPath, path}, {trace::field::kResult, result}});
    }
  });
}

enum class Touch { kTap, kPress, kRelease, kHold };

// A press is the down alone and a release the up alone; a tap is down, one frame, then up and
// click together, and one more frame. A hold runs the given time between down and up and sends no
// click. Each post is followed by a Step, since the input is only delivered in the next frame.
StepPtr TouchStep(Touch kind, std::string path, double seconds) {
  return Action([kind, path, seconds](RunContext& run, const ActionStep& step) {
    GameObject* target = Target(run, step.line, path);
    if (!target) return kBadInput;
    // Frames pass between the down and the up, and the object may be destroyed in them, so a plain
    // pointer could dangle. The path is not looked up again: the up goes to the object that got
    // the down, even if another has taken its path since.
    engine::Ref<GameObject> ref(target);
    const bool down = kind != Touch::kRelease;
    const bool up = kind != Touch::kPress;
    if (down) {
      PostInput(run.World(), ref, path, {engine::trace::kDown});
      run.Driver().Step();
    }
    // This time is on top of the frame that delivered the down, so "hold Canvas/Fire 0.5" runs one
    // frame, half a second, and then the frame of the up.
    if (kind == Touch::kHold) run.Driver().RunFor(seconds);
    if (up) {
      if (kind == Touch::kTap)
        PostInput(run.World(), ref, path, {engine::trace::kUp, engine::trace::kClick});
      else
        PostInput(run.World(), ref, path, {engine::trace::kUp});
      run.Driver().Step();
    }
    return kGoOn;
  });
}

std::function<MaybeProblem(const LineInput&, StepPtr&)> ParseTouch(Touch kind) {
  return [kind](const LineInput& in, StepPtr& out) -> MaybeProblem {
    double seconds = 0;
    // Only a hold has a second value to read. For the other touches seconds stays 0 and is not
    // used.
    if (kind == Touch::kHold)
      if (MaybeProblem p = Seconds(in.Value(1), "hold PATH SECONDS", seconds)) return p;
    out = TouchStep(kind, in.Value(0).text, seconds);
    return std::nullopt;
  };
}

// The list on PATH scrolls by DY reference pixels (its content moves up) at
// the start of the next frame, as a drag or the wheel would; recorded with
// what it did.
MaybeProblem ParseScroll(const LineInput& in, StepPtr& out) {
  double dy = 0;
  if (in.Value(1).quoted || !ParseDouble(in.Value(1).text, dy) || !std::isfinite(dy))
    return Problem{Quoted(in.Value(1).text) + " is not a number",
                   "scroll PATH DY, such as scroll Home/List 300 (negative scrolls back up)"};
  out = Action([path = in.Value(0).text, dy](RunContext& run, const ActionStep& step) {
    GameObject* target = Target(run, step.line, path);
    if (!target) return kBadInput;
    engine::Ref<GameObject> ref(target);
    engine::World& world = run.World();
    world.Post([&world, ref, path, dy] {
      std::string_view result = trace::kGone;
      if (GameObject* object = ref.Get())
        result = engine::Input::ResultName(engine::Input::Scroll(*object, static_cast<float>(dy)));
      world.Trace(trace::kInput, {{trace::field::kAction, engine::trace::kScroll},
                                  {trace::field::kPath, path},
                                  {trace::field::kValue, dy},
                                  {trace::field::kResult, result}});
    });
    run.Driver().Step();
    return kGoOn;
  });
  return std::nullopt;
}

// Shows or hides the object at once, as another component of the app would
// (a panel opening itself, a dialogue closed by code): nothing is touched
// and no frame runs.
StepPtr ShowStep(std::string path, bool shown) {
  return Action([path = std::move(path), shown](RunContext& run, const ActionStep& step) {
    GameObject* target = Target(run, step.line, path);
    if (!target) return kBadInput;
    target->SetActive(shown);
    return kGoOn;
  });
}

// The value reaches the slider at the start of the next frame, as a drag
// would, and is recorded with what it did.
MaybeProblem ParseSlide(const LineInput& in, StepPtr& out) {
  double number = 0;
  // Refused at parse time, so a quoted or malformed number never reaches the slider.
  if (in.Value(1).quoted || !ParseDouble(in.Value(1).text, number))
    return Problem{Quoted(in.Value(1).text) + " is not a number", "slide PATH VALUE, such as slide Canvas/Volume 0.5"};
  out = Action([path = in.Value(0).text, number](RunContext& run, const ActionStep& step) {
    GameObject* target = Target(run, step.line, path);
    if (!target) return kBadInput;
    engine::Ref<GameObject> ref(target);
    engine::World& world = run.World();
    world.Post([&world, ref, path, number] {
      // Stays as gone if the slider was destroyed between the post and the frame; the event is
      // recorded either way. It carries the number as the scenario gave it, while the slider is
      // set to that number as a float.
      std::string_view result = trace::kGone;
      if (GameObject* object = ref.Get())
        result = engine::Input::ResultName(engine::Input::SetSlider(*object, static_cast<float>(number)));
      world.Trace(trace::kInput, {{trace::field::kAction, engine::trace::kSlide},
                                  {trace::field::kPath, path},
                                  {trace::field::kValue, number},
                                  {trace::field::kResult, result}});
    });
    // Runs the frame that delivers the value, so the next step already sees its effect.
    run.Driver().Step();
    return kGoOn;
  });
  return std::nullopt;
}

// ---------------------------------------------------------------- looking

void Tree(engine::World& world) {
  // The event only views its texts and lists: every one is made and kept
  // here first, and the views are laid over them once none will move.
  struct Entry {
    std::string path;
    bool active;
    std::vector<std::string> components;
  };
  std::vector<Entry> entries;
  world.ForEachObject([&](GameObject& object) {
    // An object is left out if it or any parent is marked as hidden from the tree, so hiding a
    // parent takes its whole branch out. This has nothing to do with being active: inactive
    // objects are listed, with active false.
    for (const GameObject* o = &object; o; o = o->Parent())
      if (o->HiddenFromTree()) return;
    Entry entry{object.Path(), object.ActiveInTree(), {}};
    for (const auto& c : object.Components()) entry.components.push_back(c->TypeName());
    entries.push_back(std::move(entry));
  });
  // All three lists get their full size here, before any view is taken. Growing one while filling
  // it could move its elements and leave the earlier spans pointing at freed memory.
  std::vector<std::vector<engine::TraceValue>> components(entries.size());
  std::vector<std::array<engine::TraceField, 3>> fields(entries.size());
  std::vector<engine::TraceValue> objects(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // The layers build on each other: the component values view the strings in entries, the fields
    // view the component values, and each object is a span over its three fields. Entries must
    // therefore stay unchanged from here on.
    components[i].assign(entries[i].components.begin(), entries[i].components.end());
    fields[i] = {{{trace::field::kPath, entries[i].path},
                  {trace::field::kActive, entries[i].active},
                  {trace::field::kComponents, std::span<const engine::TraceValue>(components[i])}}};
    objects[i] = std::span<const engine::TraceField>(fields[i]);
  }
  // Everything viewed is local to this function, so the event is good only for the length of this
  // call.
  world.Trace(trace::kTree, {{trace::field::kObjects, std::span<const engine::TraceValue>(objects)}});
}

// `expect` and `until`: a step around a condition.
class ConditionStep : public Step {
 public:
  // The seconds are kept as a number for waiting and as the text written, so that a timeout of
  // 2.50 is reported as 2.50.
  ConditionStep(ConditionPtr condition, bool wait, double seconds, std::string seconds_text)
      : condition_(std::move(condition)), wait_(wait), seconds_(seconds), seconds_text_(std::move(seconds_text)) {}

  int Do(RunContext& run) const override {
    const Condition& c = *condition_;
    if (!wait_) {
      // Tested once, now, and with the explanation, since a failure is reported from this same
      // verdict.
      const Condition::Verdict v = c.Evaluate(run, false, true);
      if (v.holds) return kGoOn;
      run.Err() << run.ScenarioName() << ':' << line << ": expectation failed: " << c.written << " (" << v.found
                << ")\n";
      return kFailed;
    }
    // Waits without explanations, which would be wasted on every test but the last. Only after a
    // timeout is the condition tested once more, with explain on, to say what was found. Passing
    // true for for_until is what lets "inactive" accept an object that has been destroyed.
    if (run.Driver().RunUntil([&] { return c.Evaluate(run, true, false).holds; }, seconds_)) return kGoOn;
    run.Err() << run.ScenarioName() << ':' << line << ": timed out after " << seconds_text_ << " s waiting for "
              << c.written << " (" << c.Evaluate(run, true, true).found << ")\n";
    return kFailed;
  }
  // A stored value can be checked before launch; the rest is about the app.
  std::optional<bool> NeedsApp() const override {
    // An until gives no answer of its own, and its word is registered as needing the app. An
    // expect passes the question on: one on pref may stand before the launch, one on scene may
    // not.
    if (wait_) return std::nullopt;
    return condition_->NeedsApp();
  }
  const Condition* GetCondition() const override { return condition_.get(); }

 private:
  ConditionPtr condition_;
  bool wait_;
  double seconds_;
  std::string seconds_text_;
};

MaybeProblem ParseExpect(const LineInput& in, StepPtr& out) {
  ConditionPtr condition;
  // Word 0 is the step's own name, so the condition starts at 1 and takes the rest of the line.
  if (MaybeProblem p = in.registry.ParseCondition(in, 1, in.words.size(), condition)) return p;
  out = std::make_unique<ConditionStep>(std::move(condition), false, 0, "");
  return std::nullopt;
}

MaybeProblem ParseUntil(const LineInput& in, StepPtr& out) {
  const Word& last = in.words.back();
  constexpr std::string_view kUsage = "until CONDITION timeout=SECONDS";
  // The timeout must be the last word and bare. Quoted, it would be part of the condition, such as
  // a log text that happens to start the same way.
  if (!last.text.starts_with("timeout=") || last.quoted)
    return Problem{"until without a timeout at its end", std::string(kUsage)};
  Word seconds_word = last;
  // Cuts off the 8 characters of "timeout=", so "timeout=2.5" leaves 2.5. The rest of the word is
  // copied, so Seconds gets it as it would any other.
  seconds_word.text = last.text.substr(8);
  double seconds = 0;
  if (MaybeProblem p = Seconds(seconds_word, "timeout=SECONDS", seconds)) return p;
  ConditionPtr condition;
  // The range ends one short of the last word, which keeps the timeout out of the condition's word
  // count.
  if (MaybeProblem p = in.registry.ParseCondition(in, 1, in.words.size() - 1, condition)) return p;
  out = std::make_unique<ConditionStep>(std::move(condition), true, seconds, seconds_word.text);
  return std::nullopt;
}

// For steps that take no values: the line is ignored, as the registered maximum of 0 values has
// ruled out any. The action's return value becomes the step's result.
template <class F>
std::function<MaybeProblem(const LineInput&, StepPtr&)> Plain(F action) {
  return [action](const LineInput&, StepPtr& out) -> MaybeProblem {
    out = Action([action](RunContext& run, const ActionStep&) { return action(run); });
    return std::nullopt;
  };
}

}  // namespace

void AddAppSteps(ScenarioWords& words) {
  words.AddStep({.word = "pref", .usage = "pref KEY int|float|string VALUE", .min_values = 3, .max_values = 3,
                 .parse = ParsePref});
  words.AddStep({.word = "launch", .usage = "launch [SCENE]", .min_values = 0, .max_values = 1, .parse = ParseLaunch,
                 .order = LaunchOnce});
  // Launches the app itself, so it stands where launch would.
  words.AddStep({.word = "start",
                 .usage = "start gameplay",
                 .min_values = 1,
                 .max_values = 1,
                 .parse = ParseStart,
                 .order = [](OrderState& order, const Step& step) -> MaybeProblem {
                   if (order.launch_line)
                     return Problem{"start gameplay after the launch at line " + std::to_string(order.launch_line),
                                    "launch or start gameplay, once: start gameplay launches the app itself"};
                   order.launch_line = step.line;
                   return std::nullopt;
                 }});
  // The person (or the phone) ends the app and opens it again; a paused app
  // may be ended too, and comes back in the foreground.
  words.AddStep({.word = "relaunch",
                 .usage = "relaunch",
                 .min_values = 0,
                 .max_values = 0,
                 .needs_app = true,
                 .parse = [](const LineInput&, StepPtr& out) -> MaybeProblem {
                   out = std::make_unique<RelaunchStep>();
                   return std::nullopt;
                 },
                 .order = [](OrderState& order, const Step&) -> MaybeProblem {
                   order.pause_line = 0;
                   return std::nullopt;
                 }});
  words.AddStep({.word = "run", .usage = "run SECONDS", .min_values = 1, .max_values = 1, .needs_app = true,
                 .parse = [](const LineInput& in, StepPtr& out) -> MaybeProblem {
                   double seconds = 0;
                   if (MaybeProblem p = Seconds(in.Value(0), "run SECONDS", seconds)) return p;
                   out = Action([seconds](RunContext& run, const ActionStep&) {
                     run.Driver().RunFor(seconds);
                     return kGoOn;
                   });
                   return std::nullopt;
                 }});
  // The engine's time scale, as a screen of the game may set it: game time
  // (timed sequences, delayed calls) runs at SCALE times real time, while
  // real waits and `run`, which counts real seconds, do not. Recorded in
  // the trace, so a reader sees why game time stood still.
  words.AddStep({.word = "timescale", .usage = "timescale SCALE", .min_values = 1, .max_values = 1,
                 .needs_app = true,
                 .parse = [](const LineInput& in, StepPtr& out) -> MaybeProblem {
                   constexpr std::string_view kUsage = "timescale SCALE, a number from 0 (stopped) to 100";
                   double scale = 0;
                   if (!ParseDouble(in.Value(0).text, scale) || !std::isfinite(scale))
                     return Problem{Quoted(in.Value(0).text) + " is not a time scale", std::string(kUsage)};
                   if (scale < 0 || scale > 100)
                     return Problem{"time scale " + ShownInput(in.Value(0).text) + " is out of range",
                                    std::string(kUsage)};
                   out = Action([scale](RunContext& run, const ActionStep&) {
                     run.World().SetTimeScale(static_cast<float>(scale));
                     run.World().Trace(trace::kTimeScale, {{trace::field::kScale, scale}});
                     return kGoOn;
                   });
                   return std::nullopt;
                 }});
  words.AddStep({.word = "until", .usage = "until CONDITION timeout=SECONDS", .min_values = 2, .max_values = -1,
                 .needs_app = true, .needs_frames = true, .parse = ParseUntil});
  words.AddStep({.word = "tap", .usage = "tap PATH", .min_values = 1, .max_values = 1, .needs_app = true,
                 .needs_frames = true, .parse = ParseTouch(Touch::kTap)});
  words.AddStep({.word = "press", .usage = "press PATH", .min_values = 1, .max_values = 1, .needs_app = true,
                 .needs_frames = true, .parse = ParseTouch(Touch::kPress)});
  words.AddStep({.word = "release", .usage = "release PATH", .min_values = 1, .max_values = 1, .needs_app = true,
                 .needs_frames = true, .parse = ParseTouch(Touch::kRelease)});
  words.AddStep({.word = "hold", .usage = "hold PATH SECONDS", .min_values = 2, .max_values = 2, .needs_app = true,
                 .needs_frames = true, .parse = ParseTouch(Touch::kHold)});
  words.AddStep({.word = "scroll", .usage = "scroll PATH DY", .min_values = 2, .max_values = 2, .needs_app = true,
                 .needs_frames = true, .parse = ParseScroll});
  for (const bool shown : {true, false})
    words.AddStep({.word = shown ? "show" : "hide", .usage = shown ? "show PATH" : "hide PATH", .min_values = 1,
                   .max_values = 1, .needs_app = true,
                   .parse = [shown](const LineInput& in, StepPtr& out) -> MaybeProblem {
                     out = ShowStep(in.Value(0).text, shown);
                     return std::nullopt;
                   }});
  words.AddStep({.word = "slide", .usage = "slide PATH VALUE", .min_values = 2, .max_values = 2, .needs_app = true,
                 .needs_frames = true, .parse = ParseSlide});
  words.AddStep({.word = "pause", .usage = "pause", .min_values = 0, .max_values = 0, .needs_app = true,
                 .parse = Plain([](RunContext& run) {
                   run.World().Pause(true);
                   return kGoOn;
                 }),
                 .order = [](OrderState& order, const Step& step) -> MaybeProblem {
                   if (order.pause_line)
                     return Problem{"pause while paused since line " + std::to_string(order.pause_line),
                                    "resume before pausing again"};
                   order.pause_line = step.line;
                   return std::nullopt;
                 }});
  words.AddStep({.word = "resume", .usage = "resume", .min_values = 0, .max_values = 0, .needs_app = true,
                 .parse = Plain([](RunContext& run) {
                   run.World().Pause(false);
                   return kGoOn;
                 }),
                 .order = [](OrderState& order, const Step&) -> MaybeProblem {
                   if (!order.pause_line) return Problem{"resume while the app is not paused", "pause before resume"};
                   order.pause_line = 0;
                   return std::nullopt;
                 }});
  words.AddStep({.word = "quit", .usage = "quit", .min_values = 0, .max_values = 0, .needs_app = true,
                 .parse = Plain([](RunContext& run) {
                   run.World().Quit();
                   return 0;  // the run ends here, well
                 }),
                 .order = [](OrderState& order, const Step& step) -> MaybeProblem {
                   order.quit_line = step.line;
                   return std::nullopt;
                 }});
  words.AddStep({.word = "tree", .usage = "tree", .min_values = 0, .max_values = 0, .needs_app = true,
                 .parse = Plain([](RunContext& run) {
                   Tree(run.World());
                   return kGoOn;
                 })});
  words.AddStep({.word = "expect", .usage = "expect CONDITION", .min_values = 1, .max_values = -1,
                 .parse = ParseExpect});
}

}  // namespace armory::headless

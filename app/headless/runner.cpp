#include "app/headless/runner.h"

#include "app/session/stop_signal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <sstream>
#include <vector>

#include "app/app_scenes.h"
#include "app/demo/demo_scenario.h"
#include "app/headless/nearest_paths.h"
#include "app/headless/run_summary.h"
#include "app/headless/scenario.h"
#include "platform/engine/shown_input.h"
#ifdef ARMORY_HAS_DESKTOP
#include "platform/desktop/render/scene_renderer.h"
#endif
#include "platform/sim/device_profile.h"
#include "platform/sim/frame_driver.h"
#include "platform/sim/sensors.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_trace.h"
#include "platform/sim/trace_writer.h"

namespace armory::headless {

namespace {

namespace fs = std::filesystem;
namespace scn = sim::scenario;

static_assert(scn::kFailed == kExitFailed && scn::kBadInput == kExitBadInput && scn::kGoOn < 0);

// One value as the conditions compare it: a number, or anything else as its
// text (a string's own text, JSON for the rest). The fields inside an
// object or a list follow it, each named by its path from the event's field
// ("parameters.value", "options.0.key"), so a condition can test one of them.
void ReadField(std::string key, const engine::TraceValue& value, std::vector<scn::TraceField>& out) {
  scn::TraceField field;
  field.key = std::move(key);
  using Kind = engine::TraceValue::Kind;
  switch (value.GetKind()) {
    case Kind::kInt:
      field.is_number = true;
      field.number = static_cast<double>(value.Int());
      break;
    case Kind::kDouble:
      field.is_number = true;
      field.number = value.Double();
      break;
    case Kind::kText:
      field.text = std::string(value.Text());
      break;
    default:  // null, true, false, lists and objects: as their JSON
      field.text = engine::TraceJson(value);
      break;
  }
  const std::string prefix = field.key + '.';
  out.push_back(std::move(field));
  if (value.GetKind() == Kind::kObject)
    for (const engine::TraceField& inner : value.Fields()) ReadField(prefix + std::string(inner.name), inner.value, out);
  if (value.GetKind() == Kind::kList) {
    size_t i = 0;
    for (const engine::TraceValue& item : value.List()) ReadField(prefix + std::to_string(i++), item, out);
  }
}

// The conditions' view of one event: its type and fields as the JSON lines
// hold them (the stamp included, a field named like the stamp with its "_"),
// so the rest of the run's code never looks into the trace's own form.
scn::TraceRecord ReadEvent(const engine::TraceEvent& event, double game_time_offset) {
  scn::TraceRecord record;
  record.type = std::string(event.type);
  record.run_game_t = game_time_offset + event.game_t;
  auto number = [&](std::string_view key, double value) {
    record.fields.push_back({std::string(key), true, value, {}});
  };
  number(engine::trace::field::kFrame, static_cast<double>(event.frame));
  number(engine::trace::field::kT, event.t);
  number(engine::trace::field::kGameT, event.game_t);
  for (const engine::TraceField& f : event.fields) {
    std::string key(f.name);
    if (engine::IsTraceHeaderName(f.name)) key += '_';
    ReadField(std::move(key), f.value, record.fields);
  }
  return record;
}

// The trace as the writer prints it, with the events the scenario's
// conditions read kept for them.
class RunTrace : public engine::TraceSink, public scn::TraceLog {
 public:
  RunTrace(std::ostream* json_lines, std::ostream* readable, const std::set<std::string>& kept, RunSummary* summary)
      : writer_(json_lines, readable), summary_(summary) {
    for (const std::string& type : kept) kept_[type];
  }
  void Record(const engine::TraceEvent& event) override {
    if (summary_) summary_->Record(event);
    if (!kept_.empty()) {
      auto it = kept_.find(event.type);
      if (it != kept_.end()) it->second.push_back(ReadEvent(event, offset_));
    }
    writer_.Record(event);
  }

  const std::vector<scn::TraceRecord>& Events(std::string_view type) const override {
    static const std::vector<scn::TraceRecord> kNone;
    auto it = kept_.find(type);
    return it == kept_.end() ? kNone : it->second;
  }
  double RunGameTime() const override { return offset_ + (world_ ? world_->Time() : 0); }

  void Follow(const engine::World* world) { world_ = world; }
  // A relaunched app's clock starts again; the run's goes on from where the
  // last app's stopped.
  void AppEnded() {
    if (world_) offset_ += world_->Time();
    world_ = nullptr;
  }

 private:
  sim::TraceWriter writer_;
  RunSummary* summary_;
  std::map<std::string, std::vector<scn::TraceRecord>, std::less<>> kept_;
  const engine::World* world_ = nullptr;
  double offset_ = 0;
};

// Saves the screen at the game times asked for, after the frame that
// reaches each; the font is looked for at the first picture, so runs without
// screenshots never touch it.
class Screenshots {
 public:
  Screenshots(const std::vector<Screenshot>& shots, std::ostream& err) : shots_(shots), err_(err) {}

  // `run_time`: the game time of the run, counted on over relaunches.
  void AfterFrame(const engine::World& world, double run_time) {
    // Frame times are sums of steps: 0.1 may come out a hair under itself.
    constexpr double kSlack = 1e-9;
    while (next_ < shots_.size() && run_time + kSlack >= shots_[next_].game_time) Take(world, shots_[next_++]);
  }

  // Says which pictures the run ended before; true when every one was saved.
  // A picture asked for and never taken is an argument the run could not
  // honour, however well the rest went.
  bool Finish(double run_time) {
    for (; next_ < shots_.size(); ++next_) {
      err_ << "armory: --screenshot " << engine::ShownInput(shots_[next_].path) << ": the run ended at game time "
           << run_time << " s, before " << shots_[next_].game_time << " s; no picture saved\n";
      failed_ = true;
    }
    return !failed_;
  }

 private:
  void Take(const engine::World& world, const Screenshot& shot) {
#ifdef ARMORY_HAS_DESKTOP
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
#else
    (void)world;
    (void)shot;
    failed_ = true;
#endif
  }

  const std::vector<Screenshot>& shots_;
  std::ostream& err_;
  size_t next_ = 0;
  bool failed_ = false;
#ifdef ARMORY_HAS_DESKTOP
  bool text_tried_ = false;
  std::unique_ptr<desktop::TextRenderer> text_;
#endif
};

// A build without the desktop renderer cannot draw any picture.
bool ScreenshotsPossible(const std::vector<Screenshot>& shots, std::ostream& err) {
#ifdef ARMORY_HAS_DESKTOP
  (void)shots;
  (void)err;
  return true;
#else
  if (shots.empty()) return true;
  err << "armory: --screenshot " << engine::ShownInput(shots.front().path)
      << ": screenshots need the desktop renderer, which this build does not have; expected a build with SDL2 "
         "and SDL2_ttf\n";
  return false;
#endif
}

// How far a long run has got, on a terminal: the game time reached and how
// much faster than real time it goes, one line rewritten in place. Runs of
// under a minute of game time never show it, so most runs print nothing.
class Progress {
 public:
  Progress(std::ostream* out, std::function<double()> clock) : out_(out), clock_(std::move(clock)) {
    if (!out_) return;
    if (!clock_)
      clock_ = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      };
    start_ = clock_();
  }
  ~Progress() { Clear(); }

  void Frame(double game_time) {
    // The clock is read only every few frames: a fast run stays fast.
    if (!out_ || game_time < kQuietSeconds || ++frames_ % 32 != 0) return;
    const double now = clock_();
    // A run that is over in a blink is spared a line that flickers.
    if (shown_ ? now - last_ < 0.25 : now - start_ < 0.5) return;
    last_ = now;
    const double wall = now - start_;
    std::ostringstream line;
    line << "armory: game time " << Clock(game_time);
    if (wall > 0) line << ", " << static_cast<long long>(game_time / wall) << "x real time";
    std::string text = line.str();
    if (text.size() < width_) text.append(width_ - text.size(), ' ');
    width_ = text.size();
    *out_ << '\r' << text << std::flush;
    shown_ = true;
  }

  // Leaves the terminal's line as it found it, for the lines that follow.
  void Clear() {
    if (!shown_) return;
    *out_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    shown_ = false;
  }

 private:
  static constexpr double kQuietSeconds = 60;

  static std::string Clock(double seconds) {
    const long long s = static_cast<long long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
  }

  std::ostream* out_;
  std::function<double()> clock_;
  double start_ = 0, last_ = 0;
  long long frames_ = 0;
  bool shown_ = false;
  size_t width_ = 0;
};

// Thrown between frames once the trace file took a write it could not keep,
// so even a step of hours ends there; caught by the run's own loop.
struct TraceWriteFailed {};
// Thrown between frames once Ctrl-C or SIGTERM asked the run to stop.
struct StopAsked {
  int signal;
};

// One scenario played on one session: the app's world of the moment, its
// phone, and the virtual clock that drives it.
class ScenarioRun : public scn::RunContext {
 public:
  ScenarioRun(const Scenario& scenario, AppSession& session, RunTrace& trace, Screenshots& screenshots,
              Progress& progress, std::ostream& err)
      : scenario_(scenario),
        session_(session),
        trace_(trace),
        screenshots_(screenshots),
        progress_(progress),
        err_(err) {
    StartWorld();
  }

  int Run() {
    try {
      return RunSteps();
    } catch (const TraceWriteFailed&) {
      return TraceFailed();
    } catch (const StopAsked& stop) {
      progress_.Clear();
      err_ << "armory: stopped by " << StopSignalName(stop.signal) << " at game time " << trace_.RunGameTime()
           << " s; the trace and the store hold everything up to then\n";
      return 128 + stop.signal;
    }
  }

  // Once: the run stopped because the trace could not be written.
  int TraceFailed() {
    if (!trace_reported_) {
      progress_.Clear();
      err_ << session_.TraceProblem() << '\n';
      trace_reported_ = true;
    }
    return kExitBadInput;
  }

  // Every picture asked for, or a line for each the run ended before.
  bool FinishScreenshots() { return screenshots_.Finish(trace_.RunGameTime()); }

  engine::World& World() override { return *world_; }
  bool TraceReported() const { return trace_reported_; }
  const engine::World& World() const override { return *world_; }
  sim::SimPlatform& Platform() override { return *session_.Platform(); }
  sim::FrameDriver& Driver() override { return *driver_; }
  sim::Sensors& Motion() override { return sensors_; }
  sim::DeviceProfile& Profile() override { return profile_; }
  const scn::TraceLog& Trace() const override { return trace_; }
  std::string_view FirstScene() const override { return session_.App().first_scene; }
  std::string_view GameplayScene() const override { return session_.App().gameplay_scene; }
  bool OpenGameplay() override {
    const auto& open = session_.App().open_gameplay;
    return open && open(World());
  }
  std::string_view ScenarioName() const override { return scenario_.name; }
  std::ostream& Err() override { return err_; }

  void KeepForRelaunch(std::function<void(sim::SimPlatform&, engine::World&)> apply) override {
    apply(Platform(), World());
    kept_.push_back(std::move(apply));
  }

  // The app quits as it would when the person ends it, and the phone opens
  // it again: a new world on the same store, with the phone as the scenario
  // left it, launched on the app's first scene.
  void Relaunch() override {
    if (!world_->QuitCalled()) world_->Quit();
    world_->Prefs().Flush();
    trace_.AppEnded();
    // The phone's notification schedule outlives the app.
    sim::SimNotifications::Kept notifications = Platform().Notifications().Keep();
    driver_.reset();
    session_.EndWorld();
    StartWorld();
    Platform().Notifications().Restore(std::move(notifications));
    profile_.ApplyTo(World());
    for (const auto& apply : kept_) apply(Platform(), World());
    World().Launch(FirstScene());
  }

 private:
  int RunSteps() {
    const auto& steps = scenario_.steps;
    for (size_t i = 0; i < steps.size(); ++i) {
      const scn::Step& step = *steps[i];
      World().Trace(sim::trace::kStep, {{sim::trace::field::kLine, step.line}, {sim::trace::field::kText, step.text}});
      const int code = step.Do(*this);
      if (session_.TraceFailed()) return TraceFailed();
      if (code >= 0) return code;
      if (World().QuitCalled() && i + 1 < steps.size() && !steps[i + 1]->RunsAfterQuit()) {
        err_ << scenario_.name << ':' << step.line << ": the app quit during this step; the steps after it "
             << "did not run\n";
        return kExitFailed;
      }
    }
    return kExitOk;
  }

  void StartWorld() {
    world_ = &session_.StartWorld(&trace_);
    trace_.Follow(world_);
    world_->SetRenderHook([this](engine::World& w) { screenshots_.AfterFrame(w, trace_.RunGameTime()); });
    driver_ = std::make_unique<sim::FrameDriver>(*world_);
    driver_->SetBeforeFrame([this](double frame_time) {
      // Between frames, outside the app's own code: the one place a step
      // of any length can be left.
      if (session_.TraceFailed()) throw TraceWriteFailed{};
      if (const int signal = StopSignal()) throw StopAsked{signal};
      progress_.Frame(trace_.RunGameTime());
      sensors_.BeforeFrame(*world_, frame_time);
    });
  }

  const Scenario& scenario_;
  AppSession& session_;
  RunTrace& trace_;
  Screenshots& screenshots_;
  Progress& progress_;
  std::ostream& err_;
  bool trace_reported_ = false;
  engine::World* world_ = nullptr;
  std::unique_ptr<sim::FrameDriver> driver_;
  sim::Sensors sensors_;
  sim::DeviceProfile profile_;
  std::vector<std::function<void(sim::SimPlatform&, engine::World&)>> kept_;
};

bool ReadFile(const std::string& path, std::string& text, std::string& reason, bool& too_large) {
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
  // Read in pieces up to one byte past the limit: /dev/zero, or a video
  // given by mistake, must cost no more memory than a scenario would.
  std::string buffer;
  char piece[64 * 1024];
  while (buffer.size() <= kMaxScenarioBytes && in.read(piece, sizeof piece).gcount() > 0)
    buffer.append(piece, static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    reason = std::strerror(errno);
    return false;
  }
  if (buffer.size() > kMaxScenarioBytes) {
    too_large = true;
    return false;
  }
  text = std::move(buffer);
  return true;
}

}  // namespace

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  if (options.scenario_path.empty()) {
    // The demo stores a weapon and grants the camera: a person's own store
    // is no place for that. Only a scenario they chose plays into it.
    RunOptions demo_options = options;
    if (!options.data_dir.empty()) {
      err << "armory: the demo plays on a store in memory and leaves --data-dir "
          << engine::ShownInput(options.data_dir) << " alone; give --scenario FILE to play into it\n";
      demo_options.data_dir.clear();
    }
    return RunScenarioText(demo::kScenarioName, demo::ScenarioText(), demo_options, out, err);
  }
  std::string text, reason;
  bool too_large = false;
  if (!ReadFile(options.scenario_path, text, reason, too_large)) {
    if (too_large)
      err << "armory: the scenario " << engine::ShownInput(options.scenario_path) << " is larger than "
          << kMaxScenarioBytes / (1024 * 1024) << " MB; expected a scenario file of at most "
          << kMaxScenarioBytes / (1024 * 1024) << " MB, one step a line\n";
    else
      err << "armory: cannot read the scenario " << engine::ShownInput(options.scenario_path) << " (" << reason
          << "); expected a readable scenario file\n";
    return kExitBadInput;
  }
  return RunScenarioText(options.scenario_path, text, options, out, err);
}

int RunScenarioText(std::string_view name, std::string_view text, const RunOptions& options, std::ostream& out,
                    std::ostream& err) {
  AppDefinition app = options.app ? *options.app : ArmoryApp();
  if (!options.first_scene.empty()) app.first_scene = options.first_scene;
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

  AppSession session(app);
  SessionOptions session_options;
  session_options.data_dir = options.data_dir;
  session_options.trace_path = options.trace_path;
  session_options.json_lines = options.json_lines;
  session_options.screenshots = options.screenshots;
  session_options.remote_values_path = options.remote_values_path;
  if (!ScreenshotsPossible(options.screenshots, err) || !session.Open(session_options, err)) return kExitBadInput;
  Screenshots screenshots(session.Screenshots(), err);

  // The sink outlives every world of the session.
  std::optional<RunSummary> summary;
  if (options.summary) summary.emplace();
  RunTrace trace(session.JsonLines(), summary ? nullptr : &out, parsed.scenario.trace_types,
                 summary ? &*summary : nullptr);
  int code = kExitOk;
  {
    Progress progress(options.progress, options.wall_clock);
    ScenarioRun run(parsed.scenario, session, trace, screenshots, progress, err);
    code = run.Run();
    progress.Clear();
    // A picture that could not be written is a bad path, whatever the run.
    if (!run.FinishScreenshots()) code = kExitBadInput;
    const double game_seconds = trace.RunGameTime();
    session.EndWorld();
    if (summary) out << summary->Text(game_seconds);
    out.flush();
    // The last lines reach the file only now.
    if (std::ostream* json = session.JsonLines()) json->flush();
    if (session.TraceFailed()) code = run.TraceFailed();
  }
  return code;
}

}  // namespace armory::headless

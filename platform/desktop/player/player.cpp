#include "platform/desktop/player/player.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/desktop/audio/sound_player.h"
#include "platform/desktop/player/feel.h"
#include "platform/desktop/player/frame_timing.h"
#include "platform/desktop/player/overlays.h"
#include "platform/desktop/player/player_input.h"
#include "platform/desktop/player/player_settings.h"
#include "platform/desktop/player/pointer_input.h"
#include "platform/desktop/player/player_trace.h"
#include "platform/desktop/player/shake_input.h"
#include "platform/desktop/player/viewport.h"
#include "platform/desktop/render/art.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/render/text_renderer.h"
#include "platform/device/ad_screen.h"
#include "platform/device/service_prompts.h"
#include "platform/engine/shown_input.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  void operator()(SDL_Sensor* s) const { SDL_SensorClose(s); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

class Player {
 public:
  Player(PlayerSession& session, const PlayerApp& app, const PlayerOptions& options, std::ostream& err)
      : session_(session), app_(app), options_(options), err_(err) {}
  ~Player() {
    // SDL's objects go before what made them: a texture before its renderer,
    // the renderer before its window, all before their subsystems.
    controllers_.clear();
    accelerometer_.reset();
    texture_.reset();
    renderer_.reset();
    window_.reset();
    SDL_QuitSubSystem(subsystems_);
  }

  // -1 when no window could be opened and nothing was played.
  int Run();

 private:
  bool OpenWindow();
  void OpenSensors();
  void OpenController(int device_index);
  std::optional<engine::Vec3> ReadAccelerometer() const;
  void HandleDevice(const SDL_Event& event);
  void Present(const engine::World& world, bool in_background);
  void Screenshots(const engine::World& world);
  void Haptic(device::HapticImpact kind);
  // Writes the player's settings when the person has changed them.
  void KeepSettings();
  // Whether the trace could not be written; says why, once. A trace cut
  // short must not end as if it were whole.
  bool TraceFailed();

  PlayerSession& session_;
  const PlayerApp& app_;
  const PlayerOptions& options_;
  std::ostream& err_;
  uint32_t subsystems_ = 0;

  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> texture_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<SceneRenderer> scene_renderer_;
  SdlPtr<SDL_Sensor> accelerometer_;
  std::vector<SdlPtr<SDL_GameController>> controllers_;

  std::unique_ptr<PlayerInput> input_;
  AccelerationFeed acceleration_;
  Feel feel_;
  FramePacer pacer_;
  FrameStats stats_;
  PlayerTrace* trace_ = nullptr;

  bool quit_ = false;  // the player's own reason to stop: the window's picture is gone
  std::vector<ScreenshotAt> screenshots_;  // by game time
  size_t next_screenshot_ = 0;
  bool screenshot_failed_ = false;
  bool trace_failed_ = false;
  double render_seconds_ = 0;
  fs::path data_dir_;
  PlayerSettings settings_;
};

void Player::KeepSettings() {
  if (input_->ReduceFlashing() == settings_.reduce_flashing) return;
  settings_.reduce_flashing = input_->ReduceFlashing();
  std::string problem;
  if (!SavePlayerSettings(data_dir_, settings_, &problem)) err_ << problem << '\n';
}

bool Player::TraceFailed() {
  if (trace_failed_) return true;
  const std::string problem = session_.TraceProblem();
  if (problem.empty()) return false;
  err_ << problem << '\n';
  trace_failed_ = true;
  return true;
}

bool Player::OpenWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    err_ << "armory: cannot start the display (" << SDL_GetError() << ")\n";
    return false;
  }
  subsystems_ |= SDL_INIT_VIDEO;
  window_.reset(SDL_CreateWindow("Armory - F1 for the keys", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options_.window_width, options_.window_height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    err_ << "armory: cannot open a window (" << SDL_GetError() << ")\n";
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), 180, 320);
  // Every pixel is drawn into our own canvas; the window only has to take a
  // copy of it. SDL's software renderer does that through the X server's
  // shared memory, where a GPU renderer would load a GL driver (some 80 MB)
  // to gain nothing. Frames keep the app's own rate, so no vsync either.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) {
    err_ << "armory: cannot draw in the window (" << SDL_GetError() << ")\n";
    return false;
  }
  return true;
}

void Player::OpenSensors() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    subsystems_ |= SDL_INIT_GAMECONTROLLER;
    // Controllers already attached arrive as "added" events too, and are
    // opened there.
  }
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    subsystems_ |= SDL_INIT_SENSOR;
    for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_.reset(SDL_SensorOpen(i));
  }
  if (!accelerometer_)
    err_ << "armory: no accelerometer; hold S or shake the mouse hard to shake the phone\n";
}

void Player::OpenController(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SdlPtr<SDL_GameController> controller(SDL_GameControllerOpen(device_index));
  if (!controller) return;
  if (SDL_GameControllerHasSensor(controller.get(), SDL_SENSOR_ACCEL))
    SDL_GameControllerSetSensorEnabled(controller.get(), SDL_SENSOR_ACCEL, SDL_TRUE);
  controllers_.push_back(std::move(controller));
}

std::optional<engine::Vec3> Player::ReadAccelerometer() const {
  float reading[3] = {0, 0, 0};
  if (accelerometer_ && SDL_SensorGetData(accelerometer_.get(), reading, 3) == 0) return SensorToEngine(reading);
  // A controller held in the hand is the next best thing to the phone.
  for (const auto& c : controllers_)
    if (SDL_GameControllerIsSensorEnabled(c.get(), SDL_SENSOR_ACCEL) &&
        SDL_GameControllerGetSensorData(c.get(), SDL_SENSOR_ACCEL, reading, 3) == 0)
      return SensorToEngine(reading);
  return std::nullopt;
}

void Player::Haptic(device::HapticImpact kind) {
  const PulseShape shape = ShapeOf(kind);
  bool rumbled = false;
  for (const auto& c : controllers_)
    if (SDL_GameControllerHasRumble(c.get()) &&
        SDL_GameControllerRumble(c.get(), shape.rumble_low, shape.rumble_high, shape.rumble_ms) == 0)
      rumbled = true;
  if (!rumbled) feel_.Haptic(kind, Seconds());
}

void Player::HandleDevice(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) OpenController(event.cdevice.which);
  if (event.type == SDL_CONTROLLERDEVICEREMOVED)
    std::erase_if(controllers_, [&](const SdlPtr<SDL_GameController>& c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == event.cdevice.which;
    });
}

void Player::Present(const engine::World& world, bool in_background) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
  const Viewport v = FitReference(out_w, out_h);
  if (v.width <= 0 || v.height <= 0) return;
  if (!canvas_ || canvas_->Width() != v.width || canvas_->Height() != v.height) {
    canvas_ = std::make_unique<Canvas>(v.width, v.height);
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, v.width,
                                     v.height));
    if (!texture_) {
      err_ << "armory: cannot make the window's picture (" << SDL_GetError() << ")\n";
      quit_ = true;
      return;
    }
  }
  Overlays overlays = feel_.At(Seconds(), v.scale);
  overlays.reduce_flashing = input_->ReduceFlashing();
  overlays.consent = input_->ServicePrompts().Consent();
  overlays.prompt_pressed = input_->ServicePrompts().Pressed();
  scene_renderer_->Render(world, *canvas_, overlays);
  PanelsDue due;
  due.help = input_->HelpShown();
  due.permission = !trace_->OpenQuestions().empty();
  due.in_background = in_background;
  due.note = input_->NoteWaiting();
  due.dialogue = due.note && DialogueShown(world);
  const Panel panel = PanelToDraw(due);
  // The frame times keep to their corner, over anything but the help.
  if (input_->StatsShown() && panel != Panel::kHelp) DrawStatsOverlay(*canvas_, text_.get(), stats_);
  const std::string_view note = input_->Note(Seconds(), panel != Panel::kNote);
  switch (panel) {
    case Panel::kHelp:
      DrawHelpOverlay(*canvas_, text_.get());
      break;
    case Panel::kPermission:
      DrawPermissionPrompt(*canvas_, text_.get(), trace_->OpenQuestions().front(), input_->PromptPressed());
      break;
    case Panel::kBackground:
      DrawNotice(*canvas_, text_.get(), input_->BackgroundNotice());
      break;
    case Panel::kNote:
      if (!note.empty()) DrawNotice(*canvas_, text_.get(), note);
      break;
    case Panel::kNone:
      break;
  }

  SDL_UpdateTexture(texture_.get(), nullptr, canvas_->Pixels().data(), canvas_->Width() * 4);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  const SDL_Rect where{v.x, v.y, v.width, v.height};
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &where);
  SDL_RenderPresent(renderer_.get());
}

void Player::Screenshots(const engine::World& world) {
  while (next_screenshot_ < screenshots_.size() && world.Time() >= screenshots_[next_screenshot_].game_time) {
    const ScreenshotAt& shot = screenshots_[next_screenshot_++];
    std::string problem;
    // What the phone shows, without the player's own panels, at the size a
    // headless screenshot has, so the two can be compared.
    const float scale = static_cast<float>(kScreenshotWidth) / engine::kReferenceWidth;
    Overlays overlays = feel_.At(Seconds(), scale);
    // The services' dialogs are the phone's, so they are in the picture, on
    // the page the person has them on.
    if (input_) overlays.consent = input_->ServicePrompts().Consent();
    if (!SaveScreenshot(world, ArtLibrary::BuiltIn(), text_.get(), shot.path, &problem, overlays)) {
      err_ << "armory: --screenshot: " << problem << '\n';
      screenshot_failed_ = true;
    }
  }
}

int Player::Run() {
  screenshots_ = session_.Screenshots();
  data_dir_ = session_.DataDir();
  {
    std::string problem;
    settings_ = LoadPlayerSettings(data_dir_, &problem);
    if (!problem.empty()) err_ << problem << '\n';
  }
  if (!OpenWindow()) return -1;

  std::string problem;
  text_ = TextRenderer::Open(&problem);
  if (!text_) err_ << "armory: " << problem << '\n';
  scene_renderer_ = std::make_unique<SceneRenderer>(ArtLibrary::BuiltIn(), text_.get());
  OpenSensors();

  // The sink outlives the world, which may still log while it is torn down.
  PlayerTrace trace(session_.JsonLines());
  trace_ = &trace;
  trace.on_haptic = [this](device::HapticImpact kind) { Haptic(kind); };
  trace.on_torch = [this](bool on) { feel_.Torch(on, Seconds()); };
  {
    engine::World& world = session_.StartWorld(trace);
    // The adverts wait for the person at the window: no script closes them.
    if (device::AdScreen* ads = world.GetServices().Get<device::AdScreen>()) ads->SetPersonActs(true);
    // So does the consent form, which an EEA user is asked to answer.
    if (auto* form = world.GetServices().Get<device::ConsentFormScreen>()) form->SetPersonAnswers(true);
    {
      std::string where_problem;
      session_.PlaceConsentUser(ConsentUserInEea(std::getenv(kConsentUserSetting), &where_problem));
      if (!where_problem.empty()) err_ << where_problem << '\n';
    }
    {
      // The session's simulated services stand in for the phone's, as
      // headless; sound, which a person hears, is real.
      SoundSystem sound(world, &trace, app_.clip_names, err_);
      world.SetRenderHook([this](engine::World& w) {
        const double began = Seconds();
        Screenshots(w);
        Present(w, false);
        render_seconds_ = Seconds() - began;
      });
      session_.Launch();

      input_ = std::make_unique<PlayerInput>(world, session_.Permissions(), settings_.reduce_flashing);
      double last_begin = Seconds();
      while (!quit_ && !input_->QuitAsked() && !world.QuitCalled()) {
        int window_w = 0, window_h = 0;
        SDL_GetWindowSize(window_.get(), &window_w, &window_h);
        for (SDL_Event event; SDL_PollEvent(&event);) {
          HandleDevice(event);
          input_->Handle(event, window_w, window_h, Seconds());
        }
        if (input_->QuitAsked()) break;
        KeepSettings();
        const int fps = world.EffectiveFrameRate();
        if (input_->InBackground()) {
          // Off the screen no frames run; real time still passes for the app.
          world.AdvanceRealTimeWithoutFrames(pacer_.BeginFrame(Seconds(), fps));
          if (!(SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED)) Present(world, true);
          SDL_WaitEventTimeout(nullptr, 100);
          continue;
        }
        const double begin = Seconds();
        input_->Adverts().Frame();
        acceleration_.SetSensorReading(ReadAccelerometer());
        world.SetAcceleration(acceleration_.Next(input_->Shaking(begin)));
        render_seconds_ = 0;
        world.Frame(pacer_.BeginFrame(begin, fps));
        if (TraceFailed()) break;
        const double end = Seconds();
        stats_.Add(std::max(0.0, end - begin - render_seconds_), render_seconds_, begin - last_begin);
        last_begin = begin;
        const double wait = pacer_.WaitBeforeNext(Seconds(), fps);
        if (wait > 0) SDL_Delay(static_cast<uint32_t>(std::lround(wait * 1000)));
      }
      if (!world.QuitCalled()) world.Quit();
      // What the last frame and the quit wrote must reach the file.
      world.Prefs().Flush();
      world.SetRenderHook(nullptr);
      input_.reset();
    }
    session_.EndWorld();
  }
  trace_ = nullptr;
  if (std::ostream* json = session_.JsonLines()) json->flush();
  TraceFailed();
  if (next_screenshot_ < screenshots_.size()) {
    const ScreenshotAt& left = screenshots_[next_screenshot_];
    err_ << "armory: --screenshot " << engine::ShownInput(left.path) << ": the app quit before game time " << left.game_time
         << " s, so it was not taken\n";
  }
  return screenshot_failed_ || trace_failed_ ? kExitBadInput : kExitOk;
}

}  // namespace

bool ConsentUserInEea(const char* setting, std::string* problem) {
  if (!setting || !*setting) return true;
  const std::string_view value(setting);
  if (value == "eea") return true;
  if (value == "elsewhere") return false;
  if (problem)
    *problem = std::string("armory: ") + kConsentUserSetting + "=" + engine::ShownInput(value) +
               "; expected eea or elsewhere (the EEA it is)";
  return true;
}

namespace {

// A Wayland display is a socket: WAYLAND_DISPLAY itself when it is a path,
// otherwise that name in XDG_RUNTIME_DIR. Looked for first, so a name with
// no socket behind it is not handed to the Wayland library, which complains
// on stderr.
bool WaylandSocketExists() {
  if (!Named("WAYLAND_DISPLAY")) return false;
  fs::path socket = std::getenv("WAYLAND_DISPLAY");
  if (socket.is_relative()) {
    if (!Named("XDG_RUNTIME_DIR")) return false;
    socket = fs::path(std::getenv("XDG_RUNTIME_DIR")) / socket;
  }
  std::error_code ec;
  return fs::exists(socket, ec);
}

}  // namespace

bool DisplayAvailable() {
  const bool x11 = Named("DISPLAY"), wayland = WaylandSocketExists();
  if (!x11 && !wayland) return false;
  // SDL's video asks the session bus for the screen saver and the input
  // method. With no bus named, libdbus would try to launch one of its own
  // through the X display; none is better than a stray one, and SDL does
  // without.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", /*overwrite=*/0);
  if (!Named("SDL_VIDEODRIVER")) {
    // Left to itself SDL also tries drivers that need no named display (the
    // console's, say), which would open a "window" nobody can see.
    const char* drivers = x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // All of SDL goes, with what the failed start left behind (its session
    // bus connection), before the app plays headless.
    SDL_Quit();
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int RunPlayer(PlayerSession& session, const PlayerApp& app, const PlayerOptions& options, std::ostream& err) {
  int code = 0;
  {
    Player player(session, app, options, err);
    code = player.Run();
  }
  SDL_Quit();
  return code;
}

}  // namespace desktop

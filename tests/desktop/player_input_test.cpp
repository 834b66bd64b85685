/*
 * Feeds hand-made SDL events to PlayerInput and checks what comes out in the engine world. The
 * helpers take points in the 1080 x 1920 reference frame and turn them into what SDL would report
 * for a 450 x 800 window. Switches such as the help, quitting and the background can be read from
 * the input as soon as it has handled the event, while presses and releases reach the controls in
 * the next world frame, so the tests run a frame before they look at what was heard. Time is
 * passed in with each event, so shakes and passing notes are tested without waiting.
 */
#include "platform/desktop/player/player_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mediation/ads_phone.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/sim/sim_permissions.h"

namespace desktop {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a at x 0,
// width 10, and b at x 10, the test 10 < 10 fails.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The window of a fresh start: 450 x 800, the reference frame at 450/1080.
constexpr int kWindowW = 450, kWindowH = 800;
// One factor serves both axes because the window keeps the frame's shape: 450 / 1080 and 800 /
// 1920 are both about 0.4167. A window size of another shape would need an offset as well.
constexpr float kScale = 450.0f / 1080.0f;

// A press or release at a point of the reference frame, by default from an ordinary mouse's left
// button. The event type picks which of the two it is.
SDL_Event Mouse(Uint32 type, float ref_x, float ref_y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  // SDL gives mouse positions in whole window pixels, so the cast drops the fraction: 1600 becomes
  // 666, which is 1598.4 back in the reference frame. Points within about 2.4 units of a control's
  // edge may therefore land on its other side.
  e.button.x = static_cast<Sint32>(ref_x * kScale);
  e.button.y = static_cast<Sint32>(ref_y * kScale);
  return e;
}

// The position is given in the reference frame, but xrel and yrel are the movement in window
// pixels and go in unscaled. The two are independent here, so a test can report movement while the
// position stays put.
SDL_Event Motion(float ref_x, float ref_y, int xrel, int yrel = 0, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = static_cast<Sint32>(ref_x * kScale);
  e.motion.y = static_cast<Sint32>(ref_y * kScale);
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

// The id tells fingers held at the same time apart, so a finger's down and up must carry the same
// one.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float ref_x, float ref_y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = ref_x / 1080.0f;  // a fraction of the window, which the frame fills
  e.tfinger.y = ref_y / 1920.0f;
  return e;
}

// A held key sends further key-down events with repeat set; passing true stands for one of those
// and not for a second press.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Window events share one SDL type, and what happened to the window is in the event field, which
// is why this takes no type.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// The fire button and a button, as the gameplay screen has them, with a
// pause listener; what each heard, in order.
class PlayerInputEvents : public ::testing::Test {
 protected:
  // The fire button covers x 100 to 980 and y 1460 to 1740, the home button 60 to 180 both ways,
  // so (540, 1600) and (120, 120) are well inside them and the two never overlap. The fire button
  // reports down and up separately, the home button only a finished click.
  PlayerInputEvents() : permissions_(world_), prompts_(permissions_), input_(world_, &prompts_) {
    GameObject& screen = world_.CreateObject("Screen");
    screen.AddComponent<engine::RectTransform>(engine::Rect{0, 0, 1080, 1920});
    GameObject& fire = world_.CreateObject("Fire", &screen);
    fire.AddComponent<engine::RectTransform>(engine::Rect{100, 1460, 880, 280});
    auto& events = fire.AddComponent<engine::PointerEvents>();
    events.onPointerDown.AddListener([this] { heard_.push_back("fire down"); });
    events.onPointerUp.AddListener([this] { heard_.push_back("fire up"); });
    GameObject& home = world_.CreateObject("Home", &screen);
    home.AddComponent<engine::RectTransform>(engine::Rect{60, 60, 120, 120});
    home.AddComponent<engine::Button>().onClick.AddListener([this] { heard_.push_back("home"); });
  }

  // Time stands at zero unless a test passes it, which matters only to what depends on time, such
  // as mouse shakes and notes.
  void Send(const SDL_Event& e, double now = 0) { input_.Handle(e, kWindowW, kWindowH, now); }
  // Steps the world by a sixtieth of a second; touches sent since the last frame are heard during
  // it.
  void Frame() { world_.Frame(1.0 / 60); }

  engine::World world_;
  // The window answers the simulated phone's dialogs, as the app wires it.
  struct Prompts : PermissionPrompts {
    explicit Prompts(sim::SimPermissions& p) : p(p) {}
    size_t Pending() const override { return p.Pending(); }
    // The window knows only yes or no, so a no becomes a plain refusal and the "denied for good"
    // callback is not the one R reaches.
    void AnswerOldest(bool grant) override {
      p.AnswerOldest(grant ? sim::SimPermissions::Answer::kGrant : sim::SimPermissions::Answer::kRefuse);
    }
    sim::SimPermissions& p;
  };
  // Members are built in the order they are declared: the permissions need the world, the prompts
  // refer to the permissions, and the input takes the address of the prompts. Keep this order when
  // adding members.
  sim::SimPermissions permissions_;
  Prompts prompts_;
  PlayerInput input_;
  std::vector<std::string> heard_;
};

// The trigger stays down over a frame with no new event, until the release. The home button then
// gets its press and release within one frame, which must still count as a click.
TEST_F(PlayerInputEvents, TheMouseHoldsTheFireButtonAndClicksButtons) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 1600));
  EXPECT_THAT(heard_, IsEmpty()) << "input waits for the frame's input step";
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down"));
  Frame();
  Send(Mouse(SDL_MOUSEBUTTONUP, 540, 1600));
  Frame();
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 120, 120));
  Send(Mouse(SDL_MOUSEBUTTONUP, 120, 120));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up", "home"));
}

// SDL_TOUCH_MOUSEID marks the mouse events SDL makes up from a touch. The finger events already
// report that touch, so counting both would press twice.
TEST_F(PlayerInputEvents, OnlyTheLeftButtonAndRealMiceTouch) {
  for (const SDL_Event& e : {Mouse(SDL_MOUSEBUTTONDOWN, 540, 1600, 0, SDL_BUTTON_RIGHT),
                             Mouse(SDL_MOUSEBUTTONDOWN, 540, 1600, SDL_TOUCH_MOUSEID)})
    Send(e);
  Frame();
  EXPECT_THAT(heard_, IsEmpty());
}

// Finger 4 taps the home button while finger 3 holds the trigger, and its release must not let the
// trigger go. It lifts at (125, 118), a little off where it pressed but still on the button, so
// the click counts.
TEST_F(PlayerInputEvents, FingersPressWhereTheyTouch) {
  Send(Finger(SDL_FINGERDOWN, 3, 540, 1600));
  Send(Finger(SDL_FINGERDOWN, 4, 120, 120));
  Frame();
  Send(Finger(SDL_FINGERUP, 4, 125, 118));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down", "home"));
  Send(Finger(SDL_FINGERUP, 3, 540, 1600));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down", "home", "fire up"));
}

// No mouse or key release is sent: the loss of focus alone has to end both the press and the
// shake, since a release made in another window never arrives here.
TEST_F(PlayerInputEvents, LosingTheWindowLetsGoOfTheTrigger) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 1600));
  Send(Key(SDL_KEYDOWN, SDLK_s));
  Frame();
  EXPECT_TRUE(input_.Shaking(0));
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up"));
  EXPECT_FALSE(input_.Shaking(0)) << "the S key's release went elsewhere";
}

// F1 toggles, so if the repeat counted, the help would be closed again by the time it is checked.
TEST_F(PlayerInputEvents, KeysSwitchThePlayersOwnPanelsAndQuit) {
  EXPECT_FALSE(input_.HelpShown());
  Send(Key(SDL_KEYDOWN, SDLK_F1));
  Send(Key(SDL_KEYDOWN, SDLK_F1, /*repeat=*/true));  // held down: no flicker
  EXPECT_TRUE(input_.HelpShown());
  Send(Key(SDL_KEYDOWN, SDLK_F2));
  EXPECT_TRUE(input_.StatsShown());
  Send(Key(SDL_KEYDOWN, SDLK_F1));
  EXPECT_FALSE(input_.HelpShown());
  EXPECT_FALSE(input_.QuitAsked());
  Send(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  EXPECT_TRUE(input_.QuitAsked());

  // An input without permission prompts is allowed, and it starts with its own state, so the
  // Escape sent to the other one does not count here.
  PlayerInput closed(world_, nullptr);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  closed.Handle(quit, kWindowW, kWindowH, 0);
  EXPECT_TRUE(closed.QuitAsked()) << "closing the window quits too";
}

// Touches made under the help are dropped, not kept for later: after it closes, a single new click
// gives exactly one "home", though a mouse click and a finger tap were made meanwhile.
TEST_F(PlayerInputEvents, TheHelpHidesTheScreenSoNothingIsPressedThroughIt) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 1600));
  Frame();
  Send(Key(SDL_KEYDOWN, SDLK_F1));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up")) << "the trigger let go as the help came";
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 120, 120));
  Send(Mouse(SDL_MOUSEBUTTONUP, 120, 120));
  Send(Finger(SDL_FINGERDOWN, 3, 120, 120));
  Send(Finger(SDL_FINGERUP, 3, 120, 120));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up"));
  Send(Key(SDL_KEYDOWN, SDLK_F1));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 120, 120));
  Send(Mouse(SDL_MOUSEBUTTONUP, 120, 120));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up", "home")) << "the screen's again once it is closed";
}

// The repeat must neither end nor restart the shake, and time alone does not end it: it still
// holds at second 5 and stops with the key's release.
TEST_F(PlayerInputEvents, TheShakeKeyShakesWhileHeld) {
  Send(Key(SDL_KEYDOWN, SDLK_s));
  EXPECT_TRUE(input_.Shaking(0));
  Send(Key(SDL_KEYDOWN, SDLK_s, /*repeat=*/true));
  EXPECT_TRUE(input_.Shaking(5));
  Send(Key(SDL_KEYUP, SDLK_s));
  EXPECT_FALSE(input_.Shaking(5));
}

TEST_F(PlayerInputEvents, ShakingTheMouseHardShakesThePhone) {
  // Strokes of 200 window px (480 reference px) every 50 ms, back and forth.
  double now = 0;
  // Each stroke is five steps of 40 pixels, 10 ms apart, and odd strokes go the other way. The
  // last event comes at 0.25 s, so the second check below looks at 1.25 s, a full second after the
  // mouse stopped.
  for (int stroke = 0; stroke < 5; ++stroke) {
    const int dx = stroke % 2 ? -40 : 40;
    for (int step = 0; step < 5; ++step) Send(Motion(540, 900, dx), now += 0.01);
  }
  EXPECT_TRUE(input_.Shaking(now));
  EXPECT_FALSE(input_.Shaking(now + 1)) << "a shake dies down once the mouse is still";
  Frame();
  EXPECT_THAT(heard_, IsEmpty()) << "moving the mouse presses nothing";
}

TEST_F(PlayerInputEvents, TheBackgroundPausesTheAppAndLetsGo) {
  struct Way {
    const char* name;
    SDL_Event away, back;
    const char* notice;
  };
  // P goes both ways with the same event, while the window's ways come in pairs of different
  // events. The notice has to name the way back that works for each.
  const Way ways[] = {
      {"P", Key(SDL_KEYDOWN, SDLK_p), Key(SDL_KEYDOWN, SDLK_p), "In the background - P to come back"},
      {"minimised and restored", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
       "In the background - click the window to come back"},
      {"another window in front", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
       "In the background - click the window to come back"},
  };
  // Every way starts from a held trigger and an emptied record, so a second "fire up" from the
  // late mouse release would show as an extra entry.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    heard_.clear();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 1600));
    Frame();
    Send(way.away);
    EXPECT_TRUE(input_.InBackground());
    EXPECT_TRUE(world_.Paused());
    EXPECT_EQ(input_.BackgroundNotice(), way.notice);
    Send(way.back);
    EXPECT_FALSE(input_.InBackground());
    EXPECT_FALSE(world_.Paused());
    Send(Mouse(SDL_MOUSEBUTTONUP, 540, 1600));  // the release of a press already let go
    Frame();
    EXPECT_THAT(heard_, ElementsAre("fire down", "fire up")) << "the trigger let go as the app went";
  }

  // Each way away is undone by its own way back only.
  Send(Key(SDL_KEYDOWN, SDLK_p));
  // While P holds the app away, a full minimise and restore and a full loss and return of focus
  // each cancel themselves out, leaving P as the one reason still standing.
  Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Send(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(world_.Paused()) << "the window coming back does not undo P";
  Send(Key(SDL_KEYDOWN, SDLK_p));
  EXPECT_FALSE(world_.Paused());
  // Minimising takes the focus too; restored without it, the app stays away
  // until the window has it again.
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  // Two reasons now hold at once, lost focus and minimised. Restoring clears only the second, so
  // the world stays paused until focus returns and clears the first.
  Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Send(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(world_.Paused());
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(world_.Paused());
}

// The window's trips away reach the app as the phone's do: AppMetrica's
// buffer goes out as it leaves and as it comes back, and the return may
// bring the rewarded interstitial's notice.
TEST(PlayerBackground, EachTripAwayFlushesAppMetricaAndTheReturnOffersTheRewardedInterstitial) {
  mediation_test::NetworkPhone phone;
  phone.Start(AdNetworks::AdMob);
  phone.LoadAdMob();
  phone.facade->SetSeassionNumber(2);
  phone.facade->RewardedInterTimer = 0;
  PlayerInput input(phone.world, nullptr);
  const engine::GameObject* notice = phone.world.Find("KelvrinMediation/ApplicationPauseAD/BeforeRIPanel");
  ASSERT_NE(notice, nullptr);
  struct Way {
    const char* name;
    Uint8 away, back;
  };
  const Way ways[] = {
      {"another window in front", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimised and restored", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The count is read afresh for each way, so only the flushes of this trip matter: one on
    // leaving and one more on returning.
    const int flushes = phone.platform.AppMetrica().Flushes();
    input.Handle(WindowEvent(way.away), kWindowW, kWindowH, 0);
    EXPECT_EQ(phone.platform.AppMetrica().Flushes(), flushes + 1);
    EXPECT_FALSE(notice->ActiveSelf());
    // No frame runs between the return and the checks, so both the flush and the notice must come
    // from handling the event itself.
    input.Handle(WindowEvent(way.back), kWindowW, kWindowH, 0);
    EXPECT_EQ(phone.platform.AppMetrica().Flushes(), flushes + 2);
    EXPECT_TRUE(notice->ActiveSelf());
    // The notice, the advert, its reward and the thank-you.
    phone.Seconds(12);
    // The notice has to be gone again before the next way begins, as that one also expects it
    // hidden while the app is away.
    EXPECT_FALSE(notice->ActiveSelf());
  }
  EXPECT_THAT(phone.Requests(), ElementsAre("rewarded_interstitial OnAppPauseReward: shown / admob",
                                            "rewarded_interstitial OnAppPauseReward: shown / admob"));
}

TEST_F(PlayerInputEvents, GAndRAnswerThePermissionDialogOldestFirst) {
  std::vector<std::string> answers;
  // The callbacks run after this lambda has returned, so each holds its own copy of the name; the
  // list of answers outlives them and is held by reference.
  auto ask = [&](std::string name) {
    permissions_.RequestUserPermission(
        name, {[&answers, name](const std::string&) { answers.push_back(name + " granted"); },
               [&answers, name](const std::string&) { answers.push_back(name + " denied"); },
               [&answers, name](const std::string&) { answers.push_back(name + " denied for good"); }});
  };
  ask("android.permission.CAMERA");
  ask("android.permission.RECORD_AUDIO");
  // The keys name no request: R goes to the camera, asked first, and G to the microphone, then the
  // oldest left. The second G finds none pending and must add no answer.
  Send(Key(SDL_KEYDOWN, SDLK_r));
  Send(Key(SDL_KEYDOWN, SDLK_g));
  Send(Key(SDL_KEYDOWN, SDLK_g));  // nothing left to answer
  Frame();
  EXPECT_EQ(permissions_.Pending(), 0u);
  EXPECT_THAT(answers, ElementsAre("android.permission.CAMERA denied", "android.permission.RECORD_AUDIO granted"));
}

// The dialog takes every touch while it is up: a click on Allow or Deny
// answers it (pressed and let go on the same button), a click elsewhere
// reaches nothing, and the keys still answer it.
TEST_F(PlayerInputEvents, ClicksOnThePermissionDialogsButtonsAnswerIt) {
  std::vector<std::string> answers;
  auto ask = [&] {
    permissions_.RequestUserPermission(
        "android.permission.CAMERA", {[&answers](const std::string&) { answers.push_back("granted"); },
                                      [&answers](const std::string&) { answers.push_back("denied"); },
                                      [&answers](const std::string&) { answers.push_back("denied for good"); }});
  };
  // The layout is in reference frame units like the test's other points, so the button centres can
  // go straight to the event helpers.
  const PromptLayout at = PermissionPromptLayout();
  auto centre = [](const engine::Rect& r) { return std::pair{r.x + r.width / 2, r.y + r.height / 2}; };
  const auto [allow_x, allow_y] = centre(at.allow);
  const auto [deny_x, deny_y] = centre(at.deny);
  // If the two buttons shared any area, a release meant for one could count for the other and the
  // checks below would prove little.
  EXPECT_FALSE(Overlap(at.allow, at.deny));

  ask();
  EXPECT_TRUE(input_.PromptOpen());
  // Over the fire button and the home button, behind the dialog: nothing.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 500, 1600));
  Send(Mouse(SDL_MOUSEBUTTONUP, 500, 1600));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  Send(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
  // Pressed on Allow, let go on Deny: no answer.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, allow_x, allow_y));
  // The pressed button is known at once, before any frame, but the answer waits for the release on
  // that same button. Letting go over Deny gives neither answer, and the request stays pending.
  EXPECT_EQ(input_.PromptPressed(), PromptButton::kAllow);
  Send(Mouse(SDL_MOUSEBUTTONUP, deny_x, deny_y));
  Frame();
  EXPECT_EQ(permissions_.Pending(), 1u);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, allow_x, allow_y));
  Send(Mouse(SDL_MOUSEBUTTONUP, allow_x, allow_y));
  Frame();
  EXPECT_EQ(permissions_.Pending(), 0u);
  EXPECT_FALSE(input_.PromptOpen());

  ask();
  // Fingers go through the same dialog as the mouse, and after each answer a new request opens it
  // again.
  Send(Finger(SDL_FINGERDOWN, 7, deny_x, deny_y));
  Send(Finger(SDL_FINGERUP, 7, deny_x, deny_y));
  Frame();
  ask();
  Send(Key(SDL_KEYDOWN, SDLK_g));
  Frame();
  EXPECT_THAT(answers, ElementsAre("granted", "denied", "granted"));
  EXPECT_THAT(heard_, IsEmpty()) << "nothing behind the dialog heard a touch";
  // The same point was clicked while the dialog was up, so a single "home" shows that the earlier
  // click was swallowed and not held back.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  Send(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
  Frame();
  EXPECT_THAT(heard_, ElementsAre("home")) << "the app's controls again once it is answered";
}

// The note goes by the time of the key press: pressed at 0 it is there at 0.5 and gone by 2.1, and
// the press at 3 starts a new one. The repeat must not switch the setting back.
TEST_F(PlayerInputEvents, FSwitchesReducedFlashing) {
  EXPECT_FALSE(input_.ReduceFlashing());
  Send(Key(SDL_KEYDOWN, SDLK_f));
  Send(Key(SDL_KEYDOWN, SDLK_f, /*repeat=*/true));
  EXPECT_TRUE(input_.ReduceFlashing());
  EXPECT_EQ(input_.Note(0.5), "Reduced flashing on") << "said on the screen for a moment";
  EXPECT_TRUE(input_.Note(2.1).empty());
  Send(Key(SDL_KEYDOWN, SDLK_f), 3);
  EXPECT_FALSE(input_.ReduceFlashing());
  EXPECT_EQ(input_.Note(3.1), "Reduced flashing off");
  PlayerInput kept(world_, nullptr, /*reduce_flashing=*/true);
  EXPECT_TRUE(kept.ReduceFlashing()) << "starts as the settings say";
}

// Coming back puts the phone on the local network, not on mobile data.
TEST_F(PlayerInputEvents, NTakesThePhoneOffTheNetworkAndBack) {
  Send(Key(SDL_KEYDOWN, SDLK_n));
  EXPECT_EQ(world_.Reachability(), engine::NetworkReachability::NotReachable);
  Send(Key(SDL_KEYDOWN, SDLK_n));
  EXPECT_EQ(world_.Reachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
}  // namespace desktop

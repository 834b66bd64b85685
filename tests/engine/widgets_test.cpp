/*
 * Drives toggles, sliders, pointer input, audio sources, animations and scroll views in small
 * worlds, and checks both their state and what they report. A test builds its objects in a World
 * of its own or gets them from a fixture made anew for it, acts through a component or through
 * Input, and runs frames where time matters. Reports come by two routes: listeners that append to
 * a list, and a TraceKeeper set as the world's trace sink before the events of interest. Some
 * tests clear the list half way, so that only the later acts are judged.
 */
#include "platform/engine/widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/world.h"
#include "support/recorder.h"

namespace engine {
namespace {

using test::Journal;
using test::RunFrames;
using test::TraceKeeper;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---------------------------------------------------------------- toggles

// The four firing-mode toggles of the gameplay screen, in one group; every
// change any of them hears is written "Name=on|off".
class ToggleGroups : public ::testing::Test {
 protected:
  ToggleGroups() {
    GameObject& panel = world_.CreateObject("Modes");
    group_ = &panel.AddComponent<ToggleGroup>();
    for (const char* name : {"Single", "Burst", "Auto", "Shake"}) {
      auto& t = world_.CreateObject(name, &panel).AddComponent<Toggle>();
      // The group is set by hand here; the test of toggles outside the group does the same for its
      // own panel.
      t.group = group_;
      // The name is copied into the listener, because the loop variable is gone by the time a
      // toggle changes.
      t.onValueChanged.AddListener([this, name = std::string(name)](bool on) {
        heard_.push_back(name + (on ? "=on" : "=off"));
      });
      toggles_.push_back(&t);
    }
  }
  // In the order of creation: Single, Burst, Auto, Shake, which are also the indices 0 to 3 used
  // below.
  std::vector<bool> States() const {
    std::vector<bool> out;
    for (Toggle* t : toggles_) out.push_back(t->IsOn());
    return out;
  }

  World world_;
  ToggleGroup* group_;
  std::vector<Toggle*> toggles_;
  Journal heard_;
};

TEST_F(ToggleGroups, TurningOneOnTurnsTheOthersOffFirst) {
  toggles_[0]->SetIsOn(true);
  EXPECT_THAT(heard_, ElementsAre("Single=on"));
  heard_.clear();

  toggles_[2]->SetIsOn(true);
  // The order matters to listeners: the old mode is heard going off before the new one comes on,
  // so at no point have they been told of two modes on.
  EXPECT_THAT(heard_, ElementsAre("Single=off", "Auto=on"));
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(ToggleGroups, TheLastOneOnStaysOnUnlessTheGroupAllowsNone) {
  for (bool allow_switch_off : {false, true}) {
    SCOPED_TRACE(allow_switch_off ? "switch off allowed" : "switch off not allowed");
    // Both passes use the same toggles, and the flag is changed on the live group, which obeys it
    // from the next request on.
    group_->allow_switch_off = allow_switch_off;
    toggles_[1]->SetIsOn(true);
    heard_.clear();

    toggles_[1]->SetIsOn(false);
    EXPECT_EQ(toggles_[1]->IsOn(), !allow_switch_off);
    // A refused request is silent: the toggle stays on and no listener hears an off followed by an
    // on.
    EXPECT_EQ(heard_, allow_switch_off ? Journal{"Burst=off"} : Journal{});
    // A click on the one that is on is the same request.
    toggles_[1]->SetIsOnWithoutNotify(true);
    heard_.clear();
    // The click counts as handled even when the group keeps the toggle on. The result says that
    // the control took the input, not that its state changed.
    EXPECT_EQ(Input::Click(toggles_[1]->Object()), Input::Result::kHandled);
    EXPECT_EQ(toggles_[1]->IsOn(), !allow_switch_off);
    toggles_[1]->SetIsOnWithoutNotify(false);
  }
}

TEST_F(ToggleGroups, OneOfTwoThatAreOnCanBeTurnedOffAsItIsNotTheLast) {
  // Scene data may start a group with two on; only the last one on is held.
  toggles_[0]->SetIsOnWithoutNotify(true);
  // Setting without notice also skips the group's rule that one turns the others off, which is how
  // two can be on at once.
  toggles_[3]->SetIsOnWithoutNotify(true);
  EXPECT_THAT(heard_, IsEmpty());
  toggles_[0]->SetIsOn(false);
  EXPECT_THAT(heard_, ElementsAre("Single=off"));
  toggles_[3]->SetIsOn(false);
  // Still the one entry from before: Shake is now the last one on, so turning it off is refused
  // and nothing is added.
  EXPECT_THAT(heard_, ElementsAre("Single=off"));
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(ToggleGroups, AHiddenToggleLeavesItsGroupUntilShown) {
  toggles_[0]->SetIsOn(true);
  toggles_[0]->Object().SetActive(false);
  // With the only other one on hidden, the last one on in the group is held.
  toggles_[2]->SetIsOn(true);
  // Turning Auto on did not reach the hidden toggle, which keeps the state it had.
  EXPECT_TRUE(toggles_[0]->IsOn());
  heard_.clear();
  toggles_[2]->SetIsOn(false);
  // Single is still on but does not count while hidden, so Auto is the last one on and is held.
  EXPECT_TRUE(toggles_[2]->IsOn());
  EXPECT_THAT(heard_, IsEmpty());

  // Shown again, Single is back under the group's rule, so turning Burst on switches off both
  // Single and Auto.
  toggles_[0]->Object().SetActive(true);
  toggles_[1]->SetIsOn(true);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(ToggleGroups, TogglesOutsideTheGroupAreLeftAlone) {
  auto& free_toggle = world_.CreateObject("Free").AddComponent<Toggle>();
  GameObject& other_panel = world_.CreateObject("Weather");
  auto& other_group = other_panel.AddComponent<ToggleGroup>();
  auto& other = world_.CreateObject("Rain", &other_panel).AddComponent<Toggle>();
  // Membership is this pointer. Rain has a group of its own and must not be touched by a change in
  // the first one.
  other.group = &other_group;
  free_toggle.SetIsOn(true);
  other.SetIsOn(true);

  toggles_[0]->SetIsOn(true);
  EXPECT_TRUE(free_toggle.IsOn());
  EXPECT_TRUE(other.IsOn());
  // An ungrouped toggle switches off freely.
  free_toggle.SetIsOn(false);
  EXPECT_FALSE(free_toggle.IsOn());
}

TEST(WidgetTrace, TextOpacityAndTracedColoursAreRecordedOnChangeButNotWhileBuilt) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  // The builder runs inside Launch, with the sink already set. The setters it calls are the same
  // ones used further down, so the empty lists after Launch show that it is the building that
  // keeps them quiet.
  world.RegisterScene("Screen", [](World& w) {
    GameObject& flash = w.CreateObject("Flash");
    // This gives the type of the event that a colour change is recorded under; the alpha arrives
    // in its field "a".
    flash.AddComponent<Image>().trace_color_as = "flash";
    flash.GetComponent<Image>()->SetColor({1, 0, 0, 0});
    flash.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    flash.AddComponent<Text>().SetText("00:05");
  });
  world.Launch("Screen");
  EXPECT_THAT(trace.OfType("flash"), IsEmpty());
  EXPECT_THAT(trace.OfType("opacity"), IsEmpty());
  EXPECT_THAT(trace.OfType("text"), IsEmpty());

  GameObject& flash = *world.Find("Flash");
  flash.GetComponent<Image>()->SetColor({1, 0, 0, 255});
  flash.GetComponent<Image>()->SetColor({1, 0, 0, 255});  // no change, no event
  flash.GetComponent<CanvasGroup>()->SetAlpha(1);
  flash.GetComponent<Text>()->SetText("00:04");
  // One event for two calls, since the second asked for the colour already there.
  ASSERT_EQ(trace.OfType("flash").size(), 1u);
  EXPECT_EQ(trace.OfType("flash")[0]["a"], 255.0);
  EXPECT_EQ(trace.OfType("flash")[0]["path"], "Flash");
  ASSERT_EQ(trace.OfType("opacity").size(), 1u);
  EXPECT_EQ(trace.OfType("opacity")[0]["value"], 1.0);
  ASSERT_EQ(trace.OfType("text").size(), 1u);
  EXPECT_EQ(trace.OfType("text")[0]["value"], "00:04");
}

TEST(WidgetTrace, APictureChangeIsRecordedOnceItIsNewsButNotWhileBuilt) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  world.RegisterScene("Screen", [](World& w) {
    GameObject& panel = w.CreateObject("Panel");
    // The picture is changed from focus_off to focus_on during the build itself, the case that
    // must leave no event.
    w.CreateObject("Focus", &panel).AddComponent<Image>("focus_off").SetSprite("focus_on");
  });
  // A second way to build: a template made into objects after the scene is up. Its picture change
  // is part of laying out as well, so it must be just as quiet.
  const Template badge{"Badge", [](GameObject& root) { root.AddComponent<Image>("star").SetSprite("star_gold"); }};
  world.Launch("Screen");
  world.Instantiate(badge);
  EXPECT_THAT(trace.OfType("picture"), IsEmpty()) << "what a build lays out is no change";

  auto& focus = *world.Find("Panel/Focus")->GetComponent<Image>();
  EXPECT_EQ(focus.Sprite(), "focus_on");
  focus.SetSprite("focus_off");
  focus.SetSprite("focus_off");  // the same picture: nothing changed
  focus.SetSprite("focus_on");
  auto pictures = trace.OfType("picture");
  // Three calls give two events: the repeated focus_off is dropped, while going back to focus_on
  // counts as a change again.
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0]["path"], "Panel/Focus");
  EXPECT_EQ(pictures[0]["value"], "focus_off");
  EXPECT_EQ(pictures[1]["value"], "focus_on");
  EXPECT_EQ(focus.Sprite(), "focus_on");

  world.SetTraceSink(nullptr);
  focus.SetSprite("focus_off");
  EXPECT_EQ(focus.Sprite(), "focus_off") << "with no sink the picture still changes";
  EXPECT_EQ(trace.OfType("picture").size(), 2u);
}


TEST(Sliders, AValueIsClampedToTheRangeAndRoundedForWholeNumbers) {
  struct Case {
    float min, max;
    bool whole;
    float asked, got;
  };
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding up at one half
  // would give 3 for the first. Without whole numbers, a value is only clamped, so 0.25 stays as
  // it is.
  const Case cases[] = {
      {0, 1530, false, 300, 300},  {0, 1530, false, -5, 0},   {0, 1530, false, 2000, 1530},
      {0, 1530, true, 2.4f, 2},    {0, 1530, true, 2.6f, 3},  {0, 1530, true, 1530.4f, 1530},
      {0, 1530, true, 2.5f, 2},    {0, 1530, true, 3.5f, 4},
      {0, 1, false, 0.25f, 0.25f}, {-1, 1, false, -3, -1},   {0, 10, true, -0.4f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.asked << " in " << c.min << ".." << c.max << (c.whole ? " whole" : ""));
    World world;
    auto& s = world.CreateObject("Slider").AddComponent<Slider>();
    s.min_value = c.min;
    s.max_value = c.max;
    s.whole_numbers = c.whole;
    s.SetValue(c.asked);
    EXPECT_EQ(s.Value(), c.got);
    // The quiet setter must clamp and round too, or a value out of range could get in through it.
    s.SetValueWithoutNotify(c.asked);
    EXPECT_EQ(s.Value(), c.got);
  }
}

TEST(Sliders, ListenersHearOfAChangeOnly) {
  World world;
  auto& s = world.CreateObject("ColderSilder").AddComponent<Slider>();
  s.max_value = 1530;
  std::vector<float> heard;
  s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  s.SetValue(300);
  s.SetValue(300);
  s.SetValue(5000);
  s.SetValue(1600);  // clamps to the value it already has
  s.SetValueWithoutNotify(10);
  EXPECT_EQ(s.Value(), 10);
  // The value is already 10 from the quiet call, so this is no change and nothing is heard.
  s.SetValue(10);
  // Of the five notifying calls only two changed the value: 0 to 300, and 300 to 1530 after 5000
  // was clamped.
  EXPECT_THAT(heard, ElementsAre(300, 1530));
}

// ---------------------------------------------------------------- input

// One control on a small tree: Canvas / Panel / Control.
struct Screen {
  // The world has to stay the first member: members are initialised in the order they are
  // declared, and each reference below is made from what stands above it.
  World world;
  GameObject& canvas = world.CreateObject("Canvas");
  GameObject& panel = world.CreateObject("Panel", &canvas);
  GameObject& control = world.CreateObject("Control", &panel);
};

TEST(InputResults, EachReasonARefusedPointerGivesIsReportedAndNothingFires) {
  struct Case {
    const char* what;
    void (*arrange)(Screen&);
    Input::Result result;
  };
  // The arrange functions capture nothing, so they convert to the plain function pointers in Case.
  // A group that lets the pointer through is reported as not interactable, the same as one that is
  // switched off.
  const Case cases[] = {
      {"shown and interactable", [](Screen&) {}, Input::Result::kHandled},
      {"object hidden", [](Screen& s) { s.control.SetActive(false); }, Input::Result::kHidden},
      {"parent hidden", [](Screen& s) { s.panel.SetActive(false); }, Input::Result::kHidden},
      {"button not interactable", [](Screen& s) { s.control.GetComponent<Button>()->interactable = false; },
       Input::Result::kNotInteractable},
      {"group above not interactable", [](Screen& s) { s.canvas.AddComponent<CanvasGroup>().interactable = false; },
       Input::Result::kNotInteractable},
      {"group on the object not interactable",
       [](Screen& s) { s.control.AddComponent<CanvasGroup>().interactable = false; },
       Input::Result::kNotInteractable},
      {"group above lets the pointer through",
       [](Screen& s) { s.panel.AddComponent<CanvasGroup>().blocks_raycasts = false; },
       Input::Result::kNotInteractable},
      {"interactable group above", [](Screen& s) { s.canvas.AddComponent<CanvasGroup>(); }, Input::Result::kHandled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, so that a group or a hidden panel from one row cannot affect the
    // next.
    Screen s;
    auto& button = s.control.AddComponent<Button>();
    auto& events = s.control.AddComponent<PointerEvents>();
    Journal fired;
    button.onClick.AddListener([&] { fired.push_back("click"); });
    events.onPointerDown.AddListener([&] { fired.push_back("down"); });
    // Must come after the components are added: one case looks up the Button on the control and
    // would get none before that.
    c.arrange(s);
    bool handled = c.result == Input::Result::kHandled;

    // Click fires only the button's onClick and PointerDown only the pointer binding, so a handled
    // case leaves exactly "click" and then "down".
    EXPECT_EQ(Input::Click(s.control), c.result);
    EXPECT_EQ(Input::PointerDown(s.control), c.result);
    // A refused press must not leave the button looking pressed.
    EXPECT_EQ(button.Pressed(), handled);
    EXPECT_EQ(fired, handled ? (Journal{"click", "down"}) : Journal{});
    // The separate query has to agree with the results given above in all the cases.
    EXPECT_EQ(Interactable(s.control), handled);
  }
}

TEST(InputResults, AnObjectWithoutAControlSaysSo) {
  Screen s;
  // An Image draws but takes no input, so an object with nothing else has no control for any of
  // the four calls.
  s.control.AddComponent<Image>("background");
  EXPECT_EQ(Input::Click(s.control), Input::Result::kNoControl);
  EXPECT_EQ(Input::PointerDown(s.control), Input::Result::kNoControl);
  EXPECT_EQ(Input::PointerUp(s.control), Input::Result::kNoControl);
  EXPECT_EQ(Input::SetSlider(s.control, 1), Input::Result::kNoControl);
  EXPECT_STREQ(Input::ResultName(Input::Result::kNoControl), "no control");
  EXPECT_STREQ(Input::ResultName(Input::Result::kHandled), "handled");
  EXPECT_STREQ(Input::ResultName(Input::Result::kHidden), "hidden");
  EXPECT_STREQ(Input::ResultName(Input::Result::kNotInteractable), "not interactable");
}

TEST(InputResults, ADisabledButtonDoesNotClick) {
  Screen s;
  auto& button = s.control.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // This disables the component and not its object, so the answer is not interactable and not
  // hidden.
  button.SetEnabled(false);
  EXPECT_EQ(Input::Click(s.control), Input::Result::kNotInteractable);
  EXPECT_EQ(clicks, 0);
}

TEST(InputResults, ClickingAToggleTogglesItUnlessItIsNotInteractable) {
  Screen s;
  auto& toggle = s.control.AddComponent<Toggle>();
  EXPECT_EQ(Input::Click(s.control), Input::Result::kHandled);
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(Input::Click(s.control), Input::Result::kHandled);
  // The toggle has no group here, so a second click can turn it off.
  EXPECT_FALSE(toggle.IsOn());
  toggle.interactable = false;
  EXPECT_EQ(Input::Click(s.control), Input::Result::kNotInteractable);
  EXPECT_FALSE(toggle.IsOn());
}

TEST(InputResults, MovingASliderGoesThroughItsRulesAndItsGroups) {
  Screen s;
  auto& slider = s.control.AddComponent<Slider>();
  slider.max_value = 1530;
  // A target past the end is still handled: the slider clamps it to 1530 and nothing is reported
  // as refused.
  EXPECT_EQ(Input::SetSlider(s.control, 2000), Input::Result::kHandled);
  EXPECT_EQ(slider.Value(), 1530);
  slider.interactable = false;
  EXPECT_EQ(Input::SetSlider(s.control, 5), Input::Result::kNotInteractable);
  // Given back so that the next refusal can only come from the group on the canvas.
  slider.interactable = true;
  s.canvas.AddComponent<CanvasGroup>().interactable = false;
  EXPECT_EQ(Input::SetSlider(s.control, 5), Input::Result::kNotInteractable);
  s.panel.SetActive(false);
  // The group is still switched off, yet the answer is hidden: visibility is judged before
  // interactability.
  EXPECT_EQ(Input::SetSlider(s.control, 5), Input::Result::kHidden);
  // None of the three refused calls moved the slider from the 1530 it was clamped to.
  EXPECT_EQ(slider.Value(), 1530);
}

TEST(InputResults, PointerEventsFireOnDownAndUp) {
  Screen s;
  auto& fire = s.control.AddComponent<PointerEvents>();
  Journal fired;
  fire.onPointerDown.AddListener([&] { fired.push_back("down"); });
  fire.onPointerUp.AddListener([&] { fired.push_back("up"); });
  EXPECT_EQ(Input::PointerDown(s.control), Input::Result::kHandled);
  EXPECT_THAT(fired, ElementsAre("down"));
  EXPECT_EQ(Input::PointerUp(s.control), Input::Result::kHandled);
  EXPECT_EQ(Input::PointerDown(s.control), Input::Result::kHandled);
  EXPECT_EQ(Input::PointerUp(s.control), Input::Result::kHandled);
  EXPECT_THAT(fired, ElementsAre("down", "up", "down", "up"));
  // A click is not a press and a release of the pointer bindings.
  EXPECT_EQ(Input::Click(s.control), Input::Result::kHandled);
  EXPECT_THAT(fired, ElementsAre("down", "up", "down", "up"));
}

TEST(InputResults, AButtonIsPressedFromDownToUp) {
  Screen s;
  auto& button = s.control.AddComponent<Button>();
  EXPECT_FALSE(button.Pressed());
  Input::PointerDown(s.control);
  EXPECT_TRUE(button.Pressed());
  Input::PointerUp(s.control);
  EXPECT_FALSE(button.Pressed());
}

// ---------------------------------------------------------------- sound

TEST(AudioSources, PlayRecordsASoundWithItsClipAndPath) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  GameObject& weapon = world.CreateObject("Gameplay");
  auto& source = world.CreateObject("Weapon", &weapon).AddComponent<AudioSource>();
  // Without a clip the call does nothing: no event is recorded and the source does not count as
  // playing.
  source.Play();  // no clip: nothing to play
  EXPECT_THAT(trace.OfType("sound"), IsEmpty());
  EXPECT_FALSE(source.IsPlaying());

  source.clip = AudioClip{"shot", 0.5f};
  source.Play();
  // A one-shot is recorded under the clip passed in and not under the source's own, but with the
  // same object path.
  source.PlayOneShot(AudioClip{"reload", 0.2f});
  auto sounds = trace.OfType("sound");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["clip"], "shot");
  EXPECT_EQ(sounds[0]["path"], "Gameplay/Weapon");
  EXPECT_EQ(sounds[1]["clip"], "reload");
  EXPECT_EQ(sounds[1]["path"], "Gameplay/Weapon");
}

TEST(AudioSources, AHiddenOrDisabledSourceIsSilent) {
  struct Case {
    const char* what;
    void (*silence)(AudioSource&);
  };
  const Case cases[] = {
      {"object hidden", [](AudioSource& a) { a.Object().SetActive(false); }},
      {"parent hidden", [](AudioSource& a) { a.Object().Parent()->SetActive(false); }},
      {"source disabled", [](AudioSource& a) { a.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    TraceKeeper trace;
    world.SetTraceSink(&trace);
    GameObject& parent = world.CreateObject("Gameplay");
    auto& source = world.CreateObject("Weapon", &parent).AddComponent<AudioSource>();
    source.clip = AudioClip{"shot", 0.5f};
    // Silenced only after the clip is set, so that a missing clip cannot be the reason nothing is
    // heard.
    c.silence(source);
    source.Play();
    // Both ways to play must respect the silence; a check in Play alone would let a one-shot
    // through.
    source.PlayOneShot(AudioClip{"reload", 0.2f});
    EXPECT_THAT(trace.OfType("sound"), IsEmpty());
    EXPECT_FALSE(source.IsPlaying());
  }
}

TEST(AudioSources, AClipPlaysForItsLengthOfRealTime) {
  World world;
  auto& source = world.CreateObject("Beeper").AddComponent<AudioSource>();
  source.clip = AudioClip{"beep", 0.5f};
  source.Play();
  // At 60 frames a second, 29 frames are about 0.483 s of the 0.5 s clip, and the two after them
  // reach about 0.517 s. The test stays off frame 30, where the end falls exactly on the limit.
  RunFrames(world, 29);
  EXPECT_TRUE(source.IsPlaying());
  RunFrames(world, 2);
  EXPECT_FALSE(source.IsPlaying());
  source.loop = true;
  source.Play();
  // Two seconds are four lengths of the clip, so only the loop flag can keep it playing.
  RunFrames(world, 120);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

// A stop is recorded when it cuts a sound short, with the clip it cut: the
// one playing, which for a one-shot is not the source's own clip.
TEST(AudioSources, AStopThatCutsASoundShortIsRecorded) {
  struct Case {
    const char* what;
    void (*before_stop)(World&, AudioSource&);
    std::vector<std::string> cut;  // clips of the sound_stop events
  };
  // The source's own clip is "shot", 0.5 s long, and each case ends with one more Stop in the loop
  // below. For the source stopped already, the first Stop gives the single event and the second
  // adds none. After 31 frames, about 0.517 s, the clip is over and there is nothing to cut.
  // Hiding the object ends the sound without a sound_stop event.
  const Case cases[] = {
      {"while the clip plays", [](World& w, AudioSource& a) { a.Play(), RunFrames(w, 10); }, {"shot"}},
      {"a one-shot", [](World&, AudioSource& a) { a.PlayOneShot(AudioClip{"reload", 0.2f}); }, {"reload"}},
      {"a loop long past its length",
       [](World& w, AudioSource& a) {
         a.loop = true;
         a.Play();
         RunFrames(w, 120);
       },
       {"shot"}},
      {"never played", [](World&, AudioSource&) {}, {}},
      {"after the clip ended", [](World& w, AudioSource& a) { a.Play(), RunFrames(w, 31); }, {}},
      {"stopped already", [](World&, AudioSource& a) { a.Play(), a.Stop(); }, {"shot"}},
      {"hidden while it played",
       [](World&, AudioSource& a) {
         a.Play();
         a.Object().SetActive(false);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    TraceKeeper trace;
    world.SetTraceSink(&trace);
    GameObject& parent = world.CreateObject("Shell");
    auto& source = world.CreateObject("Sound", &parent).AddComponent<AudioSource>();
    source.clip = AudioClip{"shot", 0.5f};
    // Runs with the clip set and the sink attached, so a Stop made in here is counted too.
    c.before_stop(world, source);
    source.Stop();
    std::vector<std::string> cut;
    for (const auto& e : trace.OfType("sound_stop")) {
      EXPECT_EQ(e["path"], "Shell/Sound");
      cut.push_back(e["clip"]);
    }
    EXPECT_EQ(cut, c.cut);
    EXPECT_FALSE(source.IsPlaying());
  }
}

TEST(AudioSources, PlayOnAwakePlaysEachTimeTheSourceIsShown) {
  World world;
  TraceKeeper trace;
  world.SetTraceSink(&trace);
  GameObject& obj = world.CreateObject("Music");
  // Hidden before the source is added, so that the clip and the flag are in place by the time it
  // is first shown.
  obj.SetActive(false);
  auto& source = obj.AddComponent<AudioSource>();
  source.clip = AudioClip{"theme", 10};
  source.play_on_awake = true;
  EXPECT_THAT(trace.OfType("sound"), IsEmpty());
  obj.SetActive(true);
  obj.SetActive(false);
  obj.SetActive(true);
  // Shown twice, played twice: hiding and showing again starts the clip anew.
  EXPECT_EQ(trace.OfType("sound").size(), 2u);
}

// ---------------------------------------------------------------- clips that leave a look

// A drawer that slides open in 0.3 s and shut in 0.3 s, and a recoil that
// leaves nothing behind.
TEST(AnimationLook, AClipWithAnEndOpacityGoesThereFromTheOtherEndAndStays) {
  World world;
  GameObject& drawer = world.CreateObject("Drawer");
  auto& slide = drawer.AddComponent<Animation>();
  // The lists below are matched to the clips by index. Since end_opacity has two entries for three
  // clips, Wiggle has no end opacity.
  slide.clips = {"Open", "Close", "Wiggle"};
  slide.lengths = {0.3f, 0.3f, 0.3f};
  slide.end_opacity = {1, 0};
  RunFrames(world, 1);
  EXPECT_FLOAT_EQ(slide.Opacity(), 1) << "nothing played yet";

  struct Step {
    const char* play;  // "" plays nothing, runs on
    int frames;        // at 60 fps
    float opacity;
  };
  // Each row runs on from the one before. Nine frames are 0.15 s, half of a clip, so Close goes
  // from 1 to 0.5, and nine more bring it to 0. The later rows with 30 frames run well past the
  // end to show that the look holds.
  const Step steps[] = {
      {"Close", 0, 1},   // just started: from the other end
      {"", 9, 0.5f},     // half way through its 0.3 s
      {"", 9, 0},        // over: shut, and it stays so
      {"", 30, 0},
      {"Open", 9, 0.5f},
      {"", 30, 1},
      {"Wiggle", 3, 1},  // no end opacity: no mark
  };
  for (const Step& step : steps) {
    if (*step.play) {
      ASSERT_TRUE(slide.Play(step.play));
    }
    // With 0 frames the world does not advance, so the check sees the very start of the clip.
    RunFrames(world, step.frames);
    // One frame moves a 0.3 s clip by 1/18, about 0.056, so a tolerance of 0.02 still notices a
    // clip that is one frame off.
    EXPECT_NEAR(slide.Opacity(), step.opacity, 0.02f) << step.play << " then " << step.frames << " frames";
  }
  slide.Play("Close");
  // Stopped before a single frame has run, the clip jumps to its end and does not stay at its
  // start.
  slide.Stop();
  EXPECT_FLOAT_EQ(slide.Opacity(), 0) << "stopped, it is where the clip ends";
}

// A drawer that starts shut stays unseen through a closing clip, and a clip
// starts from the look the last one left, half way or not; sizes go the
// same way.
TEST(AnimationLook, AClipStartsFromTheLookItFindsAndTheRestLookCountsBeforeAny) {
  World world;
  GameObject& drawer = world.CreateObject("Drawer");
  auto& slide = drawer.AddComponent<Animation>();
  slide.clips = {"Open", "Close", "Wiggle"};
  slide.lengths = {0.3f, 0.3f, 0.3f};
  slide.end_opacity = {1, 0};
  slide.end_scale = {2, 1};
  // The look before any clip has played. Without it the drawer would start fully visible, as in
  // the test above.
  slide.rest_opacity = 0;
  RunFrames(world, 1);
  EXPECT_FLOAT_EQ(slide.Opacity(), 0) << "shut before anything played";
  EXPECT_FLOAT_EQ(slide.Scale(), 1);
  struct Step {
    const char* play;
    int frames;
    float opacity, scale;
  };
  // Open takes opacity from 0 to 1 and size from 1 to 2, so nine frames give 0.5 and 1.5. Close
  // then starts from there, not from 1 and 2: half way it is at 0.25 and 1.25. Starting from the
  // other end would make the drawer jump when it is turned back.
  const Step steps[] = {
      {"Close", 0, 0, 1}, {"", 9, 0, 1},        // shut, and shutting keeps it so
      {"Open", 9, 0.5f, 1.5f},                  // half way open
      {"Close", 0, 0.5f, 1.5f},                 // turned back from where it was
      {"", 9, 0.25f, 1.25f}, {"", 30, 0, 1},    // half way back, then shut
      {"Open", 30, 1, 2}, {"Wiggle", 3, 1, 2},  // a clip without an end keeps the look
  };
  for (const Step& step : steps) {
    if (*step.play) {
      ASSERT_TRUE(slide.Play(step.play));
    }
    RunFrames(world, step.frames);
    EXPECT_NEAR(slide.Opacity(), step.opacity, 0.02f) << step.play << " then " << step.frames << " frames";
    EXPECT_NEAR(slide.Scale(), step.scale, 0.02f) << step.play << " then " << step.frames << " frames";
  }
}

// A throw of 1 s whose poses carry the object off and shrink and fade it,
// cut half way to twice its size unseen, and bring it back by the end: the
// move lies over the look the end values give and leaves no mark.
TEST(AnimationLook, AClipsPosesMoveItWhileItPlaysAndAreUndoneOnceItIsOver) {
  World world;
  GameObject& grenade = world.CreateObject("Grenade");
  auto& look = grenade.AddComponent<Animation>();
  look.clips = {"Throw", "Grow", "Still"};
  look.lengths = {1, 0.3f, 0.3f};
  // NaN marks a clip without an end size, here Throw, which comes before Grow in the list and so
  // cannot just be left off the end. Still is past the end and has none either.
  look.end_scale = {std::nanf(""), 3};
  // One list of poses for each clip, by index; only Throw has any. Two poses at 0.5 make the cut:
  // the first ends the move before it and the second starts the move after it, with nothing in
  // between.
  look.poses = {{
      {0, {0, 0}, 1, 1},
      {0.5f, {100, -200}, 0.5f, 0.5f},
      {0.5f, {0, 0}, 2, 0},  // a cut
      {1, {0, 0}, 1, 1},
  }};
  RunFrames(world, 1);
  EXPECT_FALSE(look.Posed()) << "nothing played yet";

  struct Step {
    const char* play;  // "" plays nothing, runs on
    int frames;        // at 60 fps
    bool posed;
    float x, y, scale, opacity;
  };
  // Throw after 15 frames, 0.25 s, is midway between its first two poses: 50, -100 and 0.75. At 33
  // frames, 0.55 s, it is a tenth of the way from the cut to the last pose, so size is 1.9 and
  // opacity 0.1. In the last row the pose multiplies the size below it: 2 * 0.75 = 1.5.
  const Step steps[] = {
      {"Throw", 15, true, 50, -100, 0.75f, 0.75f},  // a quarter through: half way to the second pose
      {"", 18, true, 0, 0, 1.9f, 0.1f},             // just past the cut
      {"", 30, false, 0, 0, 1, 1},                  // over: back as it was
      {"Still", 3, false, 0, 0, 1, 1},              // no poses: no move
      // Thrown again from the start, then cut short by a clip that starts
      // from the look the end values give, not from the pose.
      {"Throw", 15, true, 50, -100, 0.75f, 0.75f},
      {"Grow", 9, false, 0, 0, 2, 1},               // half way to 3
      {"Throw", 15, true, 50, -100, 1.5f, 0.75f},   // over the size Grow got to
  };
  for (const Step& step : steps) {
    if (*step.play) {
      ASSERT_TRUE(look.Play(step.play));
    }
    RunFrames(world, step.frames);
    const std::string at = std::string(step.play) + " then " + std::to_string(step.frames) + " frames";
    EXPECT_EQ(look.Posed(), step.posed) << at;
    // One frame of the throw moves x by about 3.3 before the cut, so a tolerance of 1 still tells
    // neighbouring frames apart.
    EXPECT_NEAR(look.Offset().x, step.x, 1) << at;
    EXPECT_NEAR(look.Offset().y, step.y, 1) << at;
    EXPECT_NEAR(look.Scale(), step.scale, 0.02f) << at;
    EXPECT_NEAR(look.Opacity(), step.opacity, 0.02f) << at;
  }
  look.Stop();
  EXPECT_FALSE(look.Posed()) << "stopped, the move is undone";
  // Grow was cut off half way between 1 and 3. Throw has no end size, so neither playing nor
  // stopping it changes that 2.
  EXPECT_NEAR(look.Scale(), 2, 0.02f) << "and the size is where Grow got to";
}

// ---------------------------------------------------------------- scroll views

// A list of 1200 reference pixels seen through a view of 400.
class ScrollViews : public ::testing::Test {
 protected:
  ScrollViews() {
    GameObject& view = world_.CreateObject("List");
    // The content is 800 taller than the view, and that is the whole range: its rect.y runs from 0
    // at the top to -800 at the bottom. The normalised position counts the other way, from 1 at
    // the top to 0 at the bottom, as 1 + y / 800.
    view.AddComponent<RectTransform>(Rect{0, 300, 1080, 400});
    scroll_ = &view.AddComponent<ScrollView>();
    GameObject& inner = world_.CreateObject("Content", &view);
    content_ = &inner.AddComponent<RectTransform>(Rect{0, 0, 1080, 1200});
    scroll_->content = &inner;
    // Only y is kept, as nothing here scrolls sideways.
    scroll_->onValueChanged.AddListener([this](Vec2 p) { heard_.push_back(p.y); });
  }
  World world_;
  ScrollView* scroll_ = nullptr;
  RectTransform* content_ = nullptr;
  std::vector<float> heard_;
};

TEST_F(ScrollViews, ScrollingMovesTheContentUpWithinItsRangeAndTellsTheNewPosition) {
  struct Step {
    float dy;
    bool moved;
    float y, normalized;
  };
  // From the top: down 300, down past the bottom, up 200, up past the top.
  for (const Step& s : {Step{300, true, -300, 0.625f}, Step{900, true, -800, 0}, Step{100, false, -800, 0},
                        Step{-200, true, -600, 0.25f}, Step{-1000, true, 0, 1}}) {
    SCOPED_TRACE(s.dy);
    // A positive step scrolls down and so lowers rect.y. From -300, a step of 900 asks for -1200
    // and stops at -800, which still counts as moved; the next 100 changes nothing and returns
    // false.
    EXPECT_EQ(scroll_->ScrollBy(s.dy), s.moved);
    EXPECT_FLOAT_EQ(content_->rect.y, s.y);
    EXPECT_FLOAT_EQ(scroll_->NormalizedPosition().y, s.normalized);
  }
  // Four entries for five steps, as the one that moved nothing is not told.
  EXPECT_THAT(heard_, ElementsAre(0.625f, 0, 0.25f, 1));
}

TEST_F(ScrollViews, TheNormalisedPositionPlacesTheContentAndReadsAPlaceSetDirectly) {
  scroll_->SetNormalizedPosition({0, 0.5f});
  EXPECT_FLOAT_EQ(content_->rect.y, -400);
  scroll_->SetNormalizedPosition({0, -3});  // kept within 0..1
  EXPECT_FLOAT_EQ(content_->rect.y, -800);
  // A component that places the content itself (a list snapping to a
  // button) is read back the same way.
  content_->rect.y = -200;
  // Read from the rect as it is now, 1 - 200 / 800 = 0.75, so writing the rect directly cannot
  // leave a stale position behind.
  EXPECT_FLOAT_EQ(scroll_->NormalizedPosition().y, 0.75f);
}

TEST_F(ScrollViews, APlaceSetPastEitherEndIsBroughtBackBeforeTheFrameIsDrawn) {
  struct Case {
    float set, kept;
  };
  // Above the top (a snap to the first row), below the bottom (a snap to
  // the last), and a place within the range, which stays.
  for (const Case& c : {Case{210, 0}, Case{-2000, -800}, Case{-350, -350}}) {
    SCOPED_TRACE(c.set);
    content_->rect.y = c.set;
    // The correction is made while the frame runs and not when the rect is written. A second frame
    // checks that it is made and told once.
    world_.Frame(1.0 / 60);
    world_.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(content_->rect.y, c.kept);
  }
  // One entry for each place brought back: 1 for the top and 0 for the bottom. The place at -350
  // was in range, so its 0.5625 is not told.
  EXPECT_THAT(heard_, ElementsAre(1, 0));
}

TEST_F(ScrollViews, ContentThatFitsTheViewOrNoContentDoesNotScroll) {
  // Now shorter than the view of 400, so the range is empty. The position then reads as the top,
  // 1, with no division by a zero or negative range.
  content_->rect.height = 300;
  EXPECT_FALSE(scroll_->ScrollBy(100));
  EXPECT_FLOAT_EQ(scroll_->NormalizedPosition().y, 1);
  scroll_->content = nullptr;
  EXPECT_FALSE(scroll_->ScrollBy(100));
  EXPECT_THAT(heard_, IsEmpty());
}

TEST_F(ScrollViews, InputScrollsOnlyAShownViewAndSaysWhy) {
  EXPECT_EQ(Input::Scroll(scroll_->Object(), 100), Input::Result::kHandled);
  EXPECT_FLOAT_EQ(content_->rect.y, -100);
  // The content is what moves, but the ScrollView sits on its parent; the call does not look
  // upwards for it.
  EXPECT_EQ(Input::Scroll(*world_.Find("List/Content"), 100), Input::Result::kNoControl);
  scroll_->Object().SetActive(false);
  EXPECT_EQ(Input::Scroll(scroll_->Object(), 100), Input::Result::kHidden);
  // Neither refused call moved the content from where the first one left it.
  EXPECT_FLOAT_EQ(content_->rect.y, -100);
}

}  // namespace
}  // namespace engine

/*
 * Checks how the player turns a pointer in its window into touches of the app's controls. A window
 * point is mapped into the 1080 by 1920 frame, the hit test finds the control under it, and a
 * router remembers which control each pointer holds. The router hands back actions, which the
 * routing fixture posts to the world and carries out by running a frame. That must happen before
 * the next router call, whose answer can depend on what the earlier actions left, such as a
 * slider's value. The tests then compare what the controls heard with what the trace recorded.
 */
#include "platform/desktop/player/pointer_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/player/viewport.h"
#include "platform/engine/media.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "support/recorder.h"

namespace desktop {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;
using engine::World;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The rectangle is measured from the parent's corner, so {50, 50} inside a panel at {100, 100}
// lies at 150 on screen. The world keeps the object; callers get a reference that is good until it
// is destroyed.
GameObject& Widget(World& world, std::string name, Rect rect, GameObject* parent = nullptr) {
  GameObject& object = world.CreateObject(std::move(name), parent);
  object.AddComponent<engine::RectTransform>(rect);
  return object;
}

engine::Button& AddButton(World& world, std::string name, Rect rect, GameObject* parent) {
  return Widget(world, std::move(name), rect, parent).AddComponent<engine::Button>();
}

std::string PathAt(const World& world, Vec2 point) {
  const GameObject* hit = HitTest(world, point);
  return hit ? hit->Path() : "";
}

// ---------------------------------------------------------------- hit test

// A screen with every kind of thing a touch can meet: a backdrop, controls
// nested and overlapping, pictures over controls, controls that refuse
// touches, the weapon drawn under the screen's widgets, and the app's own
// panel that survives scene loads and lies over everything.
class PointerHitTest : public ::testing::Test {
 protected:
  // Creation order matters: of two siblings, the later one lies on top. Reordering the lines below
  // would change which control a case finds.
  PointerHitTest() {
    // Made first, yet drawn last: it survives loads.
    GameObject& config = Widget(world_, "Config", {0, 0, 1080, 1920});
    world_.DontDestroyOnLoad(config);
    AddButton(world_, "Ok", {700, 1500, 300, 200}, &config);

    GameObject& screen = Widget(world_, "Screen", {0, 0, 1080, 1920});
    Widget(world_, "Background", {0, 0, 1080, 1920}, &screen).AddComponent<engine::Image>("bg");
    Widget(world_, "Fire", {100, 1400, 880, 300}, &screen).AddComponent<engine::PointerEvents>();
    GameObject& panel = Widget(world_, "Panel", {100, 100, 400, 400}, &screen);
    panel.AddComponent<engine::Button>();
    AddButton(world_, "Inner", {50, 50, 100, 100}, &panel);  // on screen 150..250
    AddButton(world_, "UnderPicture", {600, 100, 300, 300}, &screen);
    Widget(world_, "Picture", {600, 100, 300, 300}, &screen).AddComponent<engine::Image>("deco");
    AddButton(world_, "Below", {100, 800, 400, 200}, &screen);
    // Covers Below exactly, so a touch there reaches Below only because the hit test passes over a
    // button that refuses.
    AddButton(world_, "Disabled", {100, 800, 400, 200}, &screen).interactable = false;
    GameObject& locked = Widget(world_, "Locked", {600, 800, 400, 200}, &screen);
    // The group refuses on behalf of its children: InLocked's own button is left as made, so it is
    // the group that puts it out of reach.
    locked.AddComponent<engine::CanvasGroup>().interactable = false;
    AddButton(world_, "InLocked", {0, 0, 400, 200}, &locked);
    AddButton(world_, "Hidden", {600, 1100, 400, 200}, &screen).Object().SetActive(false);
    Widget(world_, "Mode", {100, 1100, 200, 200}, &screen).AddComponent<engine::Toggle>();
    // On screen 100..300 x 600..750, the very place of the weapon's Minus, which is made later and
    // must still lose to it.
    AddButton(world_, "Home", {100, 600, 200, 150}, &screen);

    // The weapon is made after the screen but lies under its widgets.
    GameObject& weapon = Widget(world_, "Weapon(Clone)", {0, 500, 1080, 300});
    weapon.AddComponent<engine::Renderer>();
    AddButton(world_, "Minus", {100, 100, 200, 150}, &weapon);  // on screen 100..300 x 600..750
    AddButton(world_, "Plus", {700, 100, 200, 150}, &weapon);   // nothing of the screen over it
  }

  World world_;
};

TEST_F(PointerHitTest, FindsTheTopmostControlThatTakesTheTouch) {
  struct Case {
    Vec2 point;
    std::string path;
  };
  for (const Case& c : {
           Case{{500, 1500}, "Screen/Fire"},
           Case{{120, 120}, "Screen/Panel"},               // the parent, outside its child
           Case{{200, 200}, "Screen/Panel/Inner"},          // the child, drawn after its parent
           Case{{700, 200}, "Screen/UnderPicture"},         // a picture without a control lets it through
           Case{{300, 900}, "Screen/Below"},                // a button that refuses lets it through
           Case{{700, 900}, ""},                            // under a group that refuses: nothing
           Case{{700, 1200}, ""},                           // a hidden button is not there
           Case{{150, 1150}, "Screen/Mode"},
           Case{{150, 650}, "Screen/Home"},                 // over the weapon's own button
           Case{{750, 650}, "Weapon(Clone)/Plus"},          // the weapon's button where no widget covers it
           Case{{800, 1600}, "Config/Ok"},                  // the surviving panel over the fire button
           Case{{50, 50}, ""},                              // only the backdrop
           Case{{99.9f, 1400}, ""},                         // just left of the fire button
           Case{{-10, 500}, ""},                            // on the bars beside the frame
       })
    EXPECT_EQ(PathAt(world_, c.point), c.path) << c.point.x << "," << c.point.y;
}

TEST_F(PointerHitTest, FollowsTheSceneAsItChanges) {
  world_.Find("Screen/Panel/Inner")->SetActive(false);
  EXPECT_EQ(PathAt(world_, {200, 200}), "Screen/Panel");
  world_.Find("Screen/Disabled")->GetComponent<engine::Button>()->interactable = true;
  EXPECT_EQ(PathAt(world_, {300, 900}), "Screen/Disabled");
  world_.Find("Config")->SetActive(false);
  EXPECT_EQ(PathAt(world_, {800, 1600}), "Screen/Fire");
}

TEST_F(PointerHitTest, ADrawerSlidShutTakesNoTouch) {
  // On screen 100..500 x 1100..1300, over the whole of Mode, so {150, 1150} tests whether a shut
  // drawer still blocks what it covers.
  GameObject& drawer = Widget(world_, "Drawer", {100, 1100, 400, 200}, world_.Find("Screen"));
  auto& slide = drawer.AddComponent<engine::Animation>();
  slide.clips = {"Open", "Close"};
  // The three lists run in parallel: index 1 is Close, which ends at opacity 0. With a length of 0
  // a clip is at its end as soon as it is played, so no frame is needed before the next hit test.
  slide.lengths = {0, 0};
  slide.end_opacity = {1, 0};
  AddButton(world_, "Rain", {250, 0, 150, 200}, &drawer);  // on screen 350..500 x 1100..1300
  EXPECT_EQ(PathAt(world_, {400, 1200}), "Screen/Drawer/Rain");
  slide.Play("Close");
  EXPECT_EQ(PathAt(world_, {400, 1200}), "") << "shut";
  EXPECT_EQ(PathAt(world_, {150, 1150}), "Screen/Mode") << "what lies under it still takes touches";
  slide.Play("Open");
  EXPECT_EQ(PathAt(world_, {400, 1200}), "Screen/Drawer/Rain");
}

TEST_F(PointerHitTest, AnOpenDialogueHoldsTheTouchesAndItsOwnControlsTakeThem) {
  // On screen 100..980 x 1000..1500. It is an ordinary child of the screen, and its dialog_panel
  // picture sets it apart: the fixture's Picture, which carries another image, lets touches
  // through.
  GameObject& dialogue = Widget(world_, "Dialogue", {100, 1000, 880, 500}, world_.Find("Screen"));
  dialogue.AddComponent<engine::Image>("dialog_panel");
  AddButton(world_, "Ok", {300, 300, 280, 150}, &dialogue);  // on screen 400..680 x 1300..1450
  EXPECT_EQ(PathAt(world_, {500, 1350}), "Screen/Dialogue/Ok");
  EXPECT_EQ(PathAt(world_, {150, 1150}), "") << "the mode toggle lies behind the dialogue";
  EXPECT_EQ(PathAt(world_, {150, 650}), "") << "and so does the home button, outside it";
  EXPECT_EQ(PathAt(world_, {800, 1600}), "Config/Ok") << "the app's own panel lies over it";
  dialogue.SetActive(false);
  EXPECT_EQ(PathAt(world_, {150, 1150}), "Screen/Mode");
}

TEST_F(PointerHitTest, TheWeaponsOwnControlsAreTouchedWhereTheCamerasZoomShowsThem) {
  GameObject& camera = Widget(world_, "Camera", {0, 0, 1080, 1920});
  camera.AddComponent<engine::Camera>();
  auto& zoom = camera.AddComponent<engine::Animation>();
  zoom.rest_scale = 2;  // about the weapon's middle, (540, 650)
  // Plus, 700..900 x 600..750 unzoomed, is seen at 860..1260 x 550..850.
  EXPECT_EQ(PathAt(world_, {1000, 800}), "Weapon(Clone)/Plus");
  EXPECT_EQ(PathAt(world_, {750, 650}), "") << "where it would be without the zoom";
}

// ---------------------------------------------------------------- window to reference frame

TEST(PlayerViewport, FitsThePortraitFrameWholeAndCentred) {
  struct Case {
    int w, h;
    Viewport want;
  };
  // The scale is the smaller of w / 1080 and h / 1920, and the space left over is split evenly.
  // For 800 x 800 that is 800 / 1920, which makes the frame 450 wide and each bar (800 - 450) / 2
  // = 175. A window with no width gives an all-zero viewport.
  for (const Case& c : {
           Case{1080, 1920, {0, 0, 1080, 1920, 1.0f}},
           Case{450, 800, {0, 0, 450, 800, 450 / 1080.0f}},
           Case{800, 800, {175, 0, 450, 800, 800 / 1920.0f}},     // too wide: bars left and right
           Case{540, 1200, {0, 120, 540, 960, 0.5f}},             // too tall: bars top and bottom
           Case{0, 800, {0, 0, 0, 0, 0}},                         // a minimised window
       }) {
    const Viewport v = FitReference(c.w, c.h);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.want.height) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.scale, c.want.scale) << c.w << "x" << c.h;
  }
}

TEST(PlayerViewport, MapsWindowPointsIntoTheFrame) {
  const Viewport v = FitReference(800, 800);  // the frame from x 175 to 625
  struct Case {
    float x, y;
    Vec2 want;
  };
  // The last point lies on the left bar: (100 - 175) * 1920 / 800 = -180. It is not clamped to the
  // frame, so a touch on the bars cannot pass for one on a control at the edge.
  for (const Case& c : {Case{175, 0, {0, 0}}, Case{625, 800, {1080, 1920}}, Case{400, 400, {540, 960}},
                        Case{100, 400, {-180, 960}}}) {
    const Vec2 p = ToReference(v, c.x, c.y);
    EXPECT_NEAR(p.x, c.want.x, 0.01f) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.want.y, 0.01f) << c.x << "," << c.y;
  }
}

// ---------------------------------------------------------------- sliders

TEST(PointerSliderValue, LaysTheRangeAlongTheRectangle) {
  engine::Slider slider;
  slider.min_value = 0;
  slider.max_value = 1530;
  const Rect rect{100, 1300, 880, 140};
  struct Case {
    float x, value;
  };
  // The value grows in step with the distance from the left edge: (540 - 100) / 880 = 0.5, and
  // half of 1530 is 765. Points beyond either end are held to the range.
  for (const Case& c : {Case{100, 0}, Case{540, 765}, Case{980, 1530}, Case{50, 0}, Case{2000, 1530}})
    EXPECT_FLOAT_EQ(SliderValueAt(slider, rect, c.x), c.value) << c.x;
  EXPECT_FLOAT_EQ(SliderValueAt(slider, {100, 0, 0, 10}, 500), 0) << "a slider with no width";
}

// ---------------------------------------------------------------- routing pointers

// A small screen, routed by hand: what each control heard, in order.
class PointerRouting : public ::testing::Test {
 protected:
  PointerRouting() {
    world_.SetTraceSink(&trace_);
    GameObject& screen = Widget(world_, "Screen", {0, 0, 1080, 1920});
    engine::Button& button = AddButton(world_, "Button", {100, 100, 300, 200}, &screen);
    button.onClick.AddListener([this] { heard_.push_back("click"); });
    button_ = &button;
    toggle_ = &Widget(world_, "Toggle", {500, 100, 200, 200}, &screen).AddComponent<engine::Toggle>();
    toggle_->onValueChanged.AddListener([this](bool on) { heard_.push_back(on ? "toggle on" : "toggle off"); });
    auto& fire = Widget(world_, "Fire", {100, 1400, 880, 300}, &screen).AddComponent<engine::PointerEvents>();
    fire.onPointerDown.AddListener([this] { heard_.push_back("fire down"); });
    fire.onPointerUp.AddListener([this] { heard_.push_back("fire up"); });
    slider_ = &Widget(world_, "Slider", {100, 1000, 880, 140}, &screen).AddComponent<engine::Slider>();
    slider_->max_value = 1530;
    slider_->whole_numbers = true;
    slider_->onValueChanged.AddListener([this](float v) { heard_.push_back("slide " + std::to_string(int(v))); });
  }

  // As the player does it: the actions reach the world in its next frame.
  void Apply(const std::vector<PointerAction>& actions) {
    for (const PointerAction& a : actions) world_.Post([this, a] { ApplyPointerAction(world_, a); });
    world_.Frame(1.0 / 60);
  }
  std::vector<std::string> Inputs() const {
    std::vector<std::string> out;
    for (const auto& e : trace_.OfType("input"))
      out.push_back(e["action"].get<std::string>() + " " + e["path"].get<std::string>() + " " +
                    e["result"].get<std::string>());
    return out;
  }

  // Declared before the world that writes to it, so it is destroyed after it.
  engine::test::TraceKeeper trace_;
  World world_;
  engine::Button* button_;
  engine::Toggle* toggle_;
  engine::Slider* slider_;
  PointerRouter router_;
  std::vector<std::string> heard_;
};

TEST_F(PointerRouting, ButtonsAndTogglesActOnlyWhenReleasedOnThemselves) {
  struct Case {
    Vec2 down, up;
    std::vector<std::string> heard;
  };
  for (const Case& c : {
           Case{{200, 200}, {350, 250}, {"click"}},          // released inside
           Case{{200, 200}, {600, 200}, {}},                 // slid off onto the toggle
           Case{{200, 200}, {200, 900}, {}},                 // slid off onto nothing
           Case{{600, 200}, {650, 250}, {"toggle on"}},
           Case{{600, 200}, {200, 200}, {}},
           Case{{50, 50}, {200, 200}, {}},                   // pressed on nothing: the button never saw it
       }) {
    heard_.clear();
    // The fourth case leaves the toggle on. Resetting it with a notification would put "toggle
    // off" into the list just cleared, and the check after the next press would fail.
    toggle_->SetIsOnWithoutNotify(false);
    Apply(router_.Down(world_, 1, c.down));
    EXPECT_THAT(heard_, IsEmpty()) << "nothing happens on the press itself";
    Apply(router_.Up(world_, 1, c.up));
    EXPECT_EQ(heard_, c.heard) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    EXPECT_FALSE(button_->Pressed());
  }
}

TEST_F(PointerRouting, TheFireButtonHearsPressAndReleaseInTheirOwnFrames) {
  Apply(router_.Down(world_, 1, {500, 1500}));
  EXPECT_THAT(heard_, ElementsAre("fire down"));
  for (int i = 0; i < 5; ++i) Apply(router_.Move(world_, 1, {520, 1510}));  // held, wobbling
  EXPECT_THAT(heard_, ElementsAre("fire down"));
  // {900, 100} is not on the fire button: the release goes to the control the pointer took hold
  // of, not to the one under it, or the trigger would stay down.
  Apply(router_.Up(world_, 1, {900, 100}));  // released anywhere: the press still ends
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up"));
  EXPECT_THAT(Inputs(), ElementsAre("down Screen/Fire handled", "up Screen/Fire handled"));
}

TEST_F(PointerRouting, ASliderFollowsItsPointerWhereverItGoes) {
  // The press alone sets the value, before any move. That is why the trace below has three slides
  // for one press and two moves that changed something.
  Apply(router_.Down(world_, 1, {540, 1050}));
  EXPECT_FLOAT_EQ(slider_->Value(), 765);
  Apply(router_.Move(world_, 1, {980, 1900}));  // far below the slider: still dragging
  EXPECT_FLOAT_EQ(slider_->Value(), 1530);
  EXPECT_THAT(router_.Move(world_, 1, {990, 1900}), IsEmpty()) << "the same value again is no input";
  // 0.5 / 880 * 1530 is about 0.87, which whole_numbers rounds to 1. The release at x 100 would
  // give 0, yet the last value heard is 1: letting go does not set the slider.
  Apply(router_.Move(world_, 1, {100.5f, 200}));  // rounds to a whole number
  EXPECT_FLOAT_EQ(slider_->Value(), 1);
  Apply(router_.Up(world_, 1, {100, 1050}));
  EXPECT_THAT(router_.Move(world_, 1, {540, 1050}), IsEmpty()) << "released: the slider is let go";
  EXPECT_THAT(heard_, ElementsAre("slide 765", "slide 1530", "slide 1"));
  EXPECT_THAT(Inputs(), ElementsAre("down Screen/Slider handled", "slide Screen/Slider handled",
                                    "slide Screen/Slider handled", "slide Screen/Slider handled",
                                    "up Screen/Slider handled"));
}

TEST_F(PointerRouting, FingersAreIndependent) {
  Apply(router_.Down(world_, 7, {500, 1500}));  // one finger holds the trigger
  Apply(router_.Down(world_, 8, {200, 200}));   // another taps the button
  Apply(router_.Up(world_, 8, {200, 200}));
  EXPECT_TRUE(router_.Holding(7));
  EXPECT_THAT(heard_, ElementsAre("fire down", "click"));
  Apply(router_.Up(world_, 7, {500, 1500}));
  EXPECT_THAT(heard_, ElementsAre("fire down", "click", "fire up"));
}

TEST_F(PointerRouting, CancellingLetsGoOfEverythingWithoutClicking) {
  Apply(router_.Down(world_, 1, {500, 1500}));
  Apply(router_.Down(world_, 2, {200, 200}));
  // The fire button gets its release so that no press is left without an end. The other button is
  // let go without a click, because a click would act on a touch the user never finished.
  Apply(router_.CancelAll());
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up"));
  EXPECT_FALSE(button_->Pressed());
  EXPECT_FALSE(router_.Holding(1));
  EXPECT_THAT(router_.Up(world_, 2, {200, 200}), IsEmpty()) << "a release after the cancel has nothing to end";
}

TEST_F(PointerRouting, APressWithoutItsReleaseIsEndedByTheNextPress) {
  Apply(router_.Down(world_, 1, {500, 1500}));
  // The same id comes down twice, so the router first ends the old press and then starts the new
  // one. Otherwise the fire button would never hear its release.
  Apply(router_.Down(world_, 1, {200, 200}));  // the release went to another window
  EXPECT_THAT(heard_, ElementsAre("fire down", "fire up"));
  EXPECT_TRUE(button_->Pressed());
}

TEST_F(PointerRouting, AControlGoneBeforeTheReleaseIsRecordedAsGone) {
  Apply(router_.Down(world_, 1, {200, 200}));
  world_.Destroy(*world_.Find("Screen/Button"));
  world_.Frame(1.0 / 60);
  // The release still names the path of the control it was pressed on, though no such object is
  // left in the world; the result, gone, tells it from a handled one.
  Apply(router_.Up(world_, 1, {200, 200}));
  EXPECT_THAT(Inputs(), ElementsAre("down Screen/Button handled", "up Screen/Button gone"));
  EXPECT_THAT(heard_, IsEmpty());
}

// ---------------------------------------------------------------- lists

// A list from y 600 to 1000 (its content 1200 tall) holding two buttons,
// beside the fixture's own screen.
class ListRouting : public PointerRouting {
 protected:
  ListRouting() {
    // The base constructor has already run, so Screen exists. The list is 400 high and its content
    // 1200, so the content's y can run from 0 at the top to 400 - 1200 = -800 at the end.
    GameObject& list = Widget(world_, "List", {0, 600, 1080, 400}, world_.Find("Screen"));
    auto& scroll = list.AddComponent<engine::ScrollView>();
    GameObject& content = Widget(world_, "Content", {0, 0, 1080, 1200}, &list);
    scroll.content = &content;
    content_ = content.GetComponent<engine::RectTransform>();
    for (int i = 0; i < 2; ++i) {
      engine::Button& gun = AddButton(world_, "Gun" + std::to_string(i), {0, 300.0f * i, 1080, 280}, &content);
      gun.onClick.AddListener([this, i] { heard_.push_back("gun " + std::to_string(i)); });
    }
  }
  engine::RectTransform* content_ = nullptr;
};

TEST_F(ListRouting, ATouchThatStaysPutIsATouchOfTheButtonUnderIt) {
  Apply(router_.Down(world_, 1, {500, 700}));
  // One unit short of kDragStart down the list is still a tap, so the content must not have moved
  // by the release either.
  Apply(router_.Move(world_, 1, {505, 700 + PointerRouter::kDragStart - 1}));
  Apply(router_.Up(world_, 1, {505, 700 + PointerRouter::kDragStart - 1}));
  EXPECT_THAT(heard_, ElementsAre("gun 0"));
  EXPECT_FLOAT_EQ(content_->rect.y, 0);
}

TEST_F(ListRouting, ADragScrollsTheListFollowingThePointerAndTouchesNoButton) {
  Apply(router_.Down(world_, 1, {500, 950}));
  Apply(router_.Move(world_, 1, {500, 850}));  // up 100: the list follows
  EXPECT_FLOAT_EQ(content_->rect.y, -100);
  // From 850 to -200 is 1050 up, which would take -100 to -1150; it is held at -800. The next move
  // counts from the pointer's last place, -200, and not from where the list stopped, so 200 down
  // gives -600 at once.
  Apply(router_.Move(world_, 1, {500, -200}));  // far past its end: it stops there
  EXPECT_FLOAT_EQ(content_->rect.y, -800);
  Apply(router_.Move(world_, 1, {500, 0}));  // back down 200
  EXPECT_FLOAT_EQ(content_->rect.y, -600);
  Apply(router_.Up(world_, 1, {500, 0}));
  EXPECT_THAT(heard_, IsEmpty());
  const std::vector<std::string> inputs = Inputs();
  ASSERT_GE(inputs.size(), 3u);
  EXPECT_EQ(inputs[0], "down Screen/List/Content/Gun1 handled");
  // Once the drag begins, the button's press is ended in the trace before the scroll is recorded,
  // and the empty heard_ above shows that no click came of it.
  EXPECT_EQ(inputs[1], "up Screen/List/Content/Gun1 handled");
  EXPECT_EQ(inputs[2], "scroll Screen/List handled");
  EXPECT_FALSE(world_.Find("Screen/List/Content/Gun1")->GetComponent<engine::Button>()->Pressed());
}

TEST_F(ListRouting, TheWheelScrollsTheListUnderThePointerOnly) {
  // A positive step moves the content up, so 120 gives -120. The second step would reach -120 +
  // 500 = 380 and is held at 0, the top of the list.
  Apply(router_.Wheel(world_, {500, 700}, 120));
  EXPECT_FLOAT_EQ(content_->rect.y, -120);
  Apply(router_.Wheel(world_, {500, 700}, -500));
  EXPECT_FLOAT_EQ(content_->rect.y, 0);
  EXPECT_THAT(router_.Wheel(world_, {200, 200}, 120), IsEmpty()) << "over the button beside the list";
  EXPECT_THAT(router_.Wheel(world_, {500, 1800}, 120), IsEmpty()) << "over nothing";
}

}  // namespace
}  // namespace desktop

// The dialogs the phone's services put over the app: the consent form's two
// pages and the notification prompt, where their controls are, what each
// control answers, that they are drawn only while up, and the person's
// clicks on them at the window. Also the splash's loading bar drawn by its
// fill.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/player/player_input.h"
#include "platform/desktop/player/prompt_controls.h"
#include "platform/desktop/render/prompt_layer.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/engine/widgets.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using engine::Rect;
using engine::Vec2;
using Rgb = std::array<int, 3>;

constexpr double kFps = 60;

Vec2 Middle(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
// Touching edges count as inside: a part that ends exactly on its panel's right or bottom edge
// still passes.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}
// The comparisons are strict, so two rectangles that share just an edge do not overlap. A row from
// y 100 to 150 and the next from y 150 are apart, which lets rows be stacked without a gap.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// The layout rectangles are in reference units, so panels are held against the reference frame and
// not against a canvas or window size.
const Rect kFrame{0, 0, engine::kReferenceWidth, engine::kReferenceHeight};

// ---------------------------------------------------------------- layout

TEST(PromptLayout, EveryPartLiesInItsPanelAndNoTwoControlsOverlap) {
  const ConsentFirstPage& first = ConsentFirstPageLayout();
  const ConsentPurposePage& purposes = ConsentPurposePageLayout();
  const NotificationPromptParts& prompt = NotificationPromptLayout();
  struct Page {
    const char* name;
    Rect panel;
    std::vector<Rect> parts;     // drawn in the panel, apart from one another
  };
  std::vector<Rect> purpose_parts = {purposes.title, purposes.body, purposes.confirm};
  // The rows go in without their switches. A switch lies on its row by design, so listing both
  // would fail the overlap check; the loop at the end of the test holds each switch to its row
  // instead.
  for (const Rect& row : purposes.rows) purpose_parts.push_back(row);
  const Page pages[] = {
      {"consent, first page", first.panel,
       {first.icon, first.title, first.body, first.accept_all, first.reject_all, first.choose}},
      {"consent, purposes", purposes.panel, purpose_parts},
      {"notification prompt", prompt.panel, {prompt.icon, prompt.question, prompt.allow, prompt.deny}},
  };
  for (const Page& page : pages) {
    EXPECT_TRUE(Inside(page.panel, kFrame)) << page.name;
    for (size_t i = 0; i < page.parts.size(); ++i) {
      EXPECT_TRUE(Inside(page.parts[i], page.panel)) << page.name << " part " << i;
      for (size_t j = i + 1; j < page.parts.size(); ++j)
        EXPECT_FALSE(Overlap(page.parts[i], page.parts[j])) << page.name << " parts " << i << " and " << j;
    }
  }
  // Switches are looked up by row number, so both lists have to stay in the same order.
  for (size_t i = 0; i < purposes.rows.size(); ++i)
    EXPECT_TRUE(Inside(purposes.switches[i], purposes.rows[i])) << "purpose " << i + 1 << "'s switch in its row";
}

TEST(PromptLayout, EachControlIsFoundWhereItIsDrawnAndOnlyOnItsPage) {
  const ConsentFirstPage& first = ConsentFirstPageLayout();
  const ConsentPurposePage& second = ConsentPurposePageLayout();
  const ConsentDialogView on_first{};
  ConsentDialogView on_second;
  on_second.choosing = true;
  struct Case {
    const char* what;
    const ConsentDialogView* view;
    Vec2 at;
    ConsentHit hit;
  };
  // Purpose numbers in the hits count from 0 while the names count from 1: purpose 11 is hit as
  // 10. An empty hit means the point is on no control. Two of the points are tried on the page
  // they don't belong to. Accept all's middle falls on the seventh row of the purposes page, hence
  // index 6, so moving the rows or that button can change this number.
  const Case cases[] = {
      {"Accept all", &on_first, Middle(first.accept_all), {ConsentButton::kAcceptAll}},
      {"Reject all", &on_first, Middle(first.reject_all), {ConsentButton::kRejectAll}},
      {"Choose", &on_first, Middle(first.choose), {ConsentButton::kChoose}},
      {"the first page's words", &on_first, Middle(first.body), {}},
      {"outside the panel", &on_first, {20, 20}, {}},
      {"Accept all's place on the purposes page", &on_second, Middle(first.accept_all),
       {ConsentButton::kPurpose, 6}},
      {"purpose 1's words", &on_second, {second.rows[0].x + 30, Middle(second.rows[0]).y}, {ConsentButton::kPurpose, 0}},
      {"purpose 11's switch", &on_second, Middle(second.switches[10]), {ConsentButton::kPurpose, 10}},
      {"Confirm", &on_second, Middle(second.confirm), {ConsentButton::kConfirm}},
      {"Confirm's place on the first page", &on_first, Middle(second.confirm), {}},
      {"the purposes page's title", &on_second, Middle(second.title), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsentButtonAt(*c.view, c.at), c.hit) << c.what;

  const NotificationPromptParts& prompt = NotificationPromptLayout();
  EXPECT_EQ(NotificationButtonAt(Middle(prompt.allow)), NotificationButton::kAllow);
  EXPECT_EQ(NotificationButtonAt(Middle(prompt.deny)), NotificationButton::kDeny);
  EXPECT_EQ(NotificationButtonAt(Middle(prompt.question)), NotificationButton::kNone);
  // One unit left of Allow's edge, at its middle height, is already a miss: the button has no
  // margin around it that takes clicks.
  EXPECT_EQ(NotificationButtonAt({prompt.allow.x - 1, Middle(prompt.allow).y}), NotificationButton::kNone);
}

TEST(PromptLayout, EachControlAnswersWithItsPurposeText) {
  ConsentDialogView chosen;
  chosen.choosing = true;
  // The answer has one character per purpose, in the order of the flags, 1 for on. These flags
  // read 1 0 1 1 0 0 1 0 1 1 0, which is the text expected from Confirm. The mix also shows that
  // Accept all and Reject all ignore the switches, since they get the same view.
  chosen.purposes = {true, false, true, true, false, false, true, false, true, true, false};
  const ConsentDialogView none_chosen{true, {}};
  struct Case {
    const char* what;
    const ConsentDialogView* view;
    ConsentButton button;
    std::string answer;
  };
  const Case cases[] = {
      {"Accept all", &chosen, ConsentButton::kAcceptAll, "11111111111"},
      {"Reject all", &chosen, ConsentButton::kRejectAll, "00000000000"},
      {"Confirm, the switches", &chosen, ConsentButton::kConfirm, "10110010110"},
      {"Confirm, nothing switched on", &none_chosen, ConsentButton::kConfirm, "00000000000"},
      {"Choose answers nothing", &chosen, ConsentButton::kChoose, ""},
      {"a switch answers nothing", &chosen, ConsentButton::kPurpose, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsentAnswerOf(*c.view, c.button), c.answer) << c.what;
  // The number of names has to match the length of the answers above, one character to a purpose.
  EXPECT_EQ(ConsentPurposeNames().size(), 11u);
}

TEST(PromptLayout, EveryPictureTheDialogsAndTheSplashUseIsBuiltIn) {
  for (std::string_view id : {kPromptPanelArt, kPromptButtonArt, kPromptSwitchOnArt, kPromptSwitchOffArt,
                              kPromptBellArt, kPromptShieldArt, std::string_view("splash_background"),
                              std::string_view("splash_logo"), std::string_view("loading_bar_back"),
                              std::string_view("loading_bar_fill")})
    EXPECT_TRUE(ArtLibrary::BuiltIn().Has(id)) << id;
}

TEST(PromptLayout, TheDialogsSayWhatTheyAsk) {
  engine::World world;
  sim::SimPlatform phone(world);
  // Collects just the words, in the order they are painted, so the ElementsAre below checks the
  // order as well as the text. The services are handed over directly and no canvas is needed.
  auto texts = [&](const ConsentDialogView& view) {
    std::vector<AdPaint> paints;
    PaintServicePrompts(&phone.ConsentForm(), &phone.Notifications(), view, {}, paints);
    std::vector<std::string> out;
    for (const AdPaint& p : paints)
      if (p.kind == AdPaint::Kind::kText) out.push_back(p.what);
    return out;
  };
  EXPECT_THAT(texts({}), IsEmpty()) << "nothing up, nothing drawn";
  // No frame is run between the request and the check, so the prompt has to be up as soon as
  // permission is asked for.
  phone.Notifications().RequestPermission();
  EXPECT_THAT(texts({}), ElementsAre(std::string(kNotificationQuestion), "Allow", "Don't allow"));
}

// ---------------------------------------------------------------- drawn

Rgb Pixel(const Canvas& canvas, Vec2 at) {
  // Goes from reference units to canvas pixels and drops the fraction: on a canvas half the
  // reference size, the point 10, 10 is read at pixel 5, 5. The point must lie short of the
  // frame's right and bottom edges, because x equal to the full width would give a column past the
  // end of the row.
  const int x = static_cast<int>(at.x * canvas.Width() / engine::kReferenceWidth);
  const int y = static_cast<int>(at.y * canvas.Height() / engine::kReferenceHeight);
  // Pixels are four bytes each, row after row without padding. Alpha is left out of the result, so
  // comparisons here are of colour alone.
  const uint8_t* p = &canvas.Pixels()[(static_cast<size_t>(y) * canvas.Width() + x) * 4];
  return {p[0], p[1], p[2]};
}
// The byte form of the background's tint in the fixture below, 0, 1, 0. The two have to change
// together.
constexpr Rgb kGreen{0, 255, 0};

// A phone with a form to answer by hand, over a plain green screen: what is
// not green is a dialog.
class PhoneWithAForm : public ::testing::Test {
 protected:
  PhoneWithAForm() {
    engine::GameObject& layer = world_.CreateObject("Screen");
    layer.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
    engine::GameObject& back = world_.CreateObject("Background", &layer);
    back.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
    back.AddComponent<engine::Image>("test_block", engine::Color{0, 1, 0, 1});
    Form().SetUserStatus(device::ConsentStatus::Required);
    Form().SetFormAvailable(true);
    Form().SetManual(true);
  }
  sim::SimConsentForm& Form() { return phone_.ConsentForm(); }
  // Takes the form through its stages in order: status update, load, show, with 30 frames after
  // each of the first two for their callbacks to arrive. It can be called again once the last form
  // has been answered. A failed ASSERT here leaves this helper but not the test that called it.
  void ShowForm() {
    Form().RequestInfoUpdate({}, [](const device::ConsentError&) {});
    engine::test::RunFrames(world_, 30, kFps);
    std::optional<device::LoadedConsentForm> form;
    // The callback writes to a local by reference, so it has to arrive during the frames run on
    // the next line, before this function returns.
    Form().LoadForm([&](std::optional<device::LoadedConsentForm> f, const device::ConsentError&) { form = f; });
    engine::test::RunFrames(world_, 30, kFps);
    ASSERT_TRUE(form);
    // Counts dismissals that came without an error; one with an error adds 0, so a test expecting
    // one more would fail.
    Form().Show(*form, [this](const device::ConsentError& e) { dismissals_ += e ? 0 : 1; });
  }
  // Draws on a fresh canvas, so nothing is left from an earlier picture. The default overlays
  // stand for the form's first page with no switch on.
  Canvas Render(const Overlays& overlays = {}) {
    Canvas canvas(kScreenshotWidth, kScreenshotHeight);
    SceneRenderer(ArtLibrary::BuiltIn(), nullptr).Render(world_, canvas, overlays);
    return canvas;
  }
  // The fallback "none" tells a key that was not written from an answer of all zeros.
  std::string Stored() const { return world_.Prefs().GetString(sim::kTcfPurposeConsentsKey, "none"); }

  // The world is declared before the phone because the phone is built on it; members are destroyed
  // in reverse, so the phone also goes first.
  engine::World world_;
  sim::SimPlatform phone_{world_};
  int dismissals_ = 0;
};

TEST_F(PhoneWithAForm, TheConsentDialogIsDrawnOnlyWhileAFormIsOnScreen) {
  const Vec2 panel = Middle(ConsentFirstPageLayout().accept_all);
  // A point outside the panel, where the app shows through.
  const Vec2 corner{10, 10};
  EXPECT_EQ(Pixel(Render(), panel), kGreen);
  ShowForm();
  const Canvas shown = Render();
  EXPECT_NE(Pixel(shown, panel), kGreen);
  const Rgb dimmed = Pixel(shown, corner);
  EXPECT_EQ(dimmed[0], 0);
  EXPECT_GT(dimmed[1], 0);
  EXPECT_LT(dimmed[1], 255) << "the app behind it dimmed, not hidden";

  // The purposes page: a switch where the first page has its words.
  Overlays choosing;
  // Which page is up and which switches are on come from the overlays, not from the form, so the
  // page can be turned here without a click.
  choosing.consent.choosing = true;
  const Vec2 switch_one = Middle(ConsentPurposePageLayout().switches[0]);
  EXPECT_NE(Pixel(Render(choosing), switch_one), Pixel(shown, switch_one));
  const Rgb off = Pixel(Render(choosing), switch_one);
  choosing.consent.purposes[0] = true;
  EXPECT_NE(Pixel(Render(choosing), switch_one), off) << "a switch on looks unlike one off";

  // The panel is looked for before any frame runs, so the answer itself has to take it down. The
  // corner is checked a frame later, to see that the dimming went too.
  ASSERT_TRUE(Form().AnswerNow({}));
  EXPECT_EQ(Pixel(Render(), panel), kGreen) << "gone with the answer";
  engine::test::RunFrames(world_, 1, kFps);
  EXPECT_EQ(Pixel(Render(), corner), kGreen);
}

TEST_F(PhoneWithAForm, TheNotificationPromptIsDrawnOverTheFormWhileItWaits) {
  ShowForm();
  const Vec2 allow = Middle(NotificationPromptLayout().allow);
  const Rgb form_only = Pixel(Render(), allow);
  const auto request = phone_.Notifications().RequestPermission();
  const Rgb with_prompt = Pixel(Render(), allow);
  EXPECT_NE(with_prompt, form_only);
  // Index 2 is blue, which the green background has none of.
  EXPECT_GT(with_prompt[2], 200) << "its Allow button";
  ASSERT_TRUE(phone_.Notifications().AnswerPrompt(true));
  EXPECT_EQ(Pixel(Render(), allow), form_only);
}

// The person's clicks, through the player's input as the window gives them.
class ClicksOnTheDialogs : public PhoneWithAForm {
 protected:
  ClicksOnTheDialogs() {
    // A control of the app's under the dialogs: it must hear nothing.
    engine::GameObject& under = world_.CreateObject("Under");
    under.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
    // Covers the whole screen, so any touch the dialogs let through adds an entry here.
    under.AddComponent<engine::Button>().onClick.AddListener([this] { app_heard_.push_back("app"); });
  }
  void Click(Vec2 at) {
    // The window is 450 by 800 for a frame of 1080 by 1920, and 800 / 1920 is the same ratio, so
    // one scale serves both axes: x 540 becomes 225. The cast drops the fraction, so a click can
    // land up to one window pixel, 2.4 units, up and to the left of the point asked for.
    constexpr float kScale = 450.0f / 1080.0f;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(at.x * kScale);
      e.button.y = static_cast<Sint32>(at.y * kScale);
      input_.Handle(e, 450, 800, 0);
    }
    engine::test::RunFrames(world_, 1, kFps);
  }
  PlayerInput input_{world_, nullptr};
  std::vector<std::string> app_heard_;
};

TEST_F(ClicksOnTheDialogs, EachWayOfAnsweringStoresItsPurposeTextAndTheRegulationFlag) {
  const ConsentFirstPage& first = ConsentFirstPageLayout();
  const ConsentPurposePage& second = ConsentPurposePageLayout();
  struct Case {
    const char* what;
    std::vector<Vec2> clicks;
    std::string stored;
  };
  // The last case mixes clicks on a row's words with clicks on switches. Purpose 3 goes on by its
  // row and off by its switch, which shows that both toggle the same flag; 1 and 11 remain, giving
  // 1, nine zeros, 1.
  const Case cases[] = {
      {"Accept all", {Middle(first.accept_all)}, "11111111111"},
      {"Reject all", {Middle(first.reject_all)}, "00000000000"},
      {"Choose, then Confirm with nothing on", {Middle(first.choose), Middle(second.confirm)}, "00000000000"},
      {"Choose, purposes 1, 3 and 11 on, 3 off again, Confirm",
       {Middle(first.choose), Middle(second.switches[0]), Middle(second.rows[2]), Middle(second.switches[10]),
        Middle(second.switches[2]), Middle(second.confirm)},
       "10000000001"},
  };
  for (const Case& c : cases) {
    // The keys outlive a form, so without this the answer of the case before would be read where
    // "none" is expected.
    world_.Prefs().DeleteKey(sim::kTcfPurposeConsentsKey);
    world_.Prefs().DeleteKey(sim::kTcfGdprAppliesKey);
    const int before = dismissals_;
    ShowForm();
    for (const Vec2& at : c.clicks) {
      // Runs before each click in the list, so opening the purposes page and moving switches must
      // store nothing; just the last click may.
      EXPECT_EQ(Stored(), "none") << c.what << ": nothing stored before the answer";
      Click(at);
    }
    EXPECT_EQ(dismissals_, before + 1) << c.what;
    EXPECT_EQ(Stored(), c.stored) << c.what;
    // The fallback -1 sets a missing flag apart from a stored 0.
    EXPECT_EQ(world_.Prefs().GetInt(sim::kTcfGdprAppliesKey, -1), 1) << c.what;
    EXPECT_FALSE(Form().FormUp()) << c.what;
  }
  EXPECT_THAT(app_heard_, IsEmpty()) << "the dialog took every touch";
}

TEST_F(ClicksOnTheDialogs, ANewFormStartsOnItsFirstPageWithEveryPurposeOff) {
  const ConsentFirstPage& first = ConsentFirstPageLayout();
  const ConsentPurposePage& second = ConsentPurposePageLayout();
  ShowForm();
  Click(Middle(first.choose));
  Click(Middle(second.switches[4]));
  EXPECT_TRUE(input_.ServicePrompts().Consent().choosing);
  // The form goes away without a click, so the input has no Confirm to reset its page and switches
  // on. Had it kept them, the last line would read 00001000000.
  ASSERT_TRUE(Form().AnswerNow({"11111111111", 1, 0}));  // answered elsewhere: the scripted phone, say
  engine::test::RunFrames(world_, 1, kFps);
  ShowForm();
  EXPECT_FALSE(input_.ServicePrompts().Consent().choosing);
  Click(Middle(first.choose));
  Click(Middle(second.confirm));
  EXPECT_EQ(Stored(), "00000000000") << "purpose 5, switched on in the last form, is off in this one";
}

TEST_F(ClicksOnTheDialogs, APressLetGoOffItsControlDoesNothingAndNoTouchGetsThrough) {
  const ConsentFirstPage& first = ConsentFirstPageLayout();
  ShowForm();
  constexpr float kScale = 450.0f / 1080.0f;
  // Sends a single event and runs no frame, unlike Click, so press and release can be at different
  // places and the pressed control can be read in between.
  auto pointer = [&](Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(at.x * kScale);
    e.button.y = static_cast<Sint32>(at.y * kScale);
    input_.Handle(e, 450, 800, 0);
  };
  pointer(SDL_MOUSEBUTTONDOWN, Middle(first.accept_all));
  EXPECT_EQ(input_.ServicePrompts().Pressed().consent, (ConsentHit{ConsentButton::kAcceptAll}));
  pointer(SDL_MOUSEBUTTONUP, Middle(first.reject_all));
  engine::test::RunFrames(world_, 1, kFps);
  EXPECT_TRUE(Form().FormUp());
  // The release clears the pressed control even though it answered nothing.
  EXPECT_EQ(input_.ServicePrompts().Pressed().consent, ConsentHit{});
  Click({20, 20});  // on the dimmed app
  EXPECT_TRUE(Form().FormUp());
  EXPECT_THAT(app_heard_, IsEmpty());
  Click(Middle(first.accept_all));
  EXPECT_FALSE(Form().FormUp());
  Click({20, 20});
  EXPECT_THAT(app_heard_, ElementsAre("app")) << "with the form gone the app's control is there again";
}

TEST_F(ClicksOnTheDialogs, TheNotificationPromptTakesTheClickBeforeTheFormUnderIt) {
  const NotificationPromptParts& prompt = NotificationPromptLayout();
  const Rect under = ConsentFirstPageLayout().accept_all;
  for (bool allow : {false, true}) {
    // A phone not asked before: one that was answers without its prompt.
    world_.Prefs().DeleteKey(device::kNotificationPermissionKey);
    ShowForm();
    const auto request = phone_.Notifications().RequestPermission();
    // A point on the prompt's button and on the form's Accept all under it.
    const Rect& button = allow ? prompt.allow : prompt.deny;
    // Allow and Don't allow both lie partly over Accept all: Allow is tried 10 units below that
    // button's top edge, Don't allow 10 units above its bottom edge. The assertion that follows
    // stops the test if a layout change ends this overlap, since the click would then prove
    // nothing about which dialog comes first.
    const Vec2 at{540, allow ? under.y + 10 : under.y + under.height - 10};
    ASSERT_TRUE(button.Contains(at.x, at.y) && under.Contains(at.x, at.y));
    Click(at);
    EXPECT_EQ(request->Status(), allow ? device::NotificationPermissionStatus::kAllowed
                                       : device::NotificationPermissionStatus::kDenied);
    EXPECT_TRUE(Form().FormUp()) << "the form under it heard nothing";
    EXPECT_FALSE(phone_.Notifications().PromptUp());
    // Shows that the form takes clicks again once the prompt is gone, and takes it down so that
    // the next pass can show a new one.
    Click(Middle(ConsentFirstPageLayout().reject_all));
    EXPECT_FALSE(Form().FormUp());
  }
  EXPECT_THAT(app_heard_, IsEmpty());
}

// ---------------------------------------------------------------- the splash's bar

TEST(SplashBar, TheFillIsDrawnFromTheLeftToItsAmountOverTheBack) {
  engine::World world;
  engine::GameObject& layer = world.CreateObject("Splash");
  layer.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
  engine::GameObject& background = world.CreateObject("Background", &layer);
  background.AddComponent<engine::RectTransform>(Rect{0, 0, 1080, 1920});
  background.AddComponent<engine::Image>("splash_background", engine::Color{1, 1, 1, 1});
  // The bar runs from x 190 to 890. Back and fill share this rectangle, and the fill is created
  // later so that it is drawn on top.
  const Rect bar{190, 1560, 700, 50};
  engine::GameObject& back = world.CreateObject("Back", &layer);
  back.AddComponent<engine::RectTransform>(bar);
  back.AddComponent<engine::Image>("loading_bar_back", engine::Color{1, 1, 1, 1});
  engine::GameObject& fill_object = world.CreateObject("Fill", &layer);
  fill_object.AddComponent<engine::RectTransform>(bar);
  auto& fill = fill_object.AddComponent<engine::Image>("loading_bar_fill", engine::Color{1, 1, 1, 1});
  fill.filled = true;
  fill.fill_method = engine::Image::FillMethod::Horizontal;
  // Loose bounds leave room for shading in the fill's art while still telling it from the bar's
  // back.
  auto orange = [](Rgb p) { return p[0] > 200 && p[1] > 100 && p[1] < 180 && p[2] < 90; };
  const float y = bar.y + bar.height * 0.7f;  // below the fill's highlight
  for (float amount : {0.0f, 0.3f, 0.6f, 1.0f}) {
    fill.SetFillAmount(amount);
    Canvas canvas(kScreenshotWidth, kScreenshotHeight);
    SceneRenderer(ArtLibrary::BuiltIn(), nullptr).Render(world, canvas);
    // The samples keep 0.05 of the bar, 35 units, away from the fill's edge, so smoothing or
    // rounding there can't decide the result. At 0.3 the edge is at x 400, with samples at 365 and
    // 435 on either side; at 0 no sample is filled and at 1 all are.
    for (float at : {0.05f, 0.25f, 0.35f, 0.55f, 0.65f, 0.95f}) {
      const bool filled = at < amount;
      EXPECT_EQ(orange(Pixel(canvas, {bar.x + bar.width * at, y})), filled)
          << "fill " << amount << ", " << at << " along the bar";
    }
  }
}

}  // namespace
}  // namespace desktop

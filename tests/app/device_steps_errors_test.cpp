// Bad lines of the phone-side steps and conditions: each stops the run before
// it starts, with exit 2 and one line "FILE:LINE: what was wrong; expected what".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Scene names are all the parser needs of an app.
void RegisterNames(engine::World& world) {
  // The builders are empty because no row here gets as far as building a scene. The names still
  // matter: the row for the missing gameplay scene expects them quoted back as "Gameplay or
  // Splash", so renaming or adding one changes that message.
  for (const char* name : {"Splash", "Gameplay"}) world.RegisterScene(name, [](engine::World&) {});
}
// The two names are the scene a launch opens and the scene that start gameplay heads for. Rows
// hold a pointer to this object, so it has to outlive the parameter table, which namespace scope
// gives it.
const headless::AppDefinition kApp{RegisterNames, "Splash", "Gameplay", {}};
// Its gameplay scene, Arena, is left out of RegisterNames on purpose. That makes start gameplay a
// bad line that can be found before any frame runs, instead of a wait that times out.
const headless::AppDefinition kNoGameplayApp{RegisterNames, "Splash", "Arena", {}};

// An aggregate, so a row is filled by position: scenario, message and, where needed, the app. Keep
// the defaulted field last, or the two-value rows stop compiling or change meaning.
struct BadLine {
  const char* scenario;
  // A row may stop early when another row already spells out the advice. The one for 'nan' ends at
  // "is not a number", and the test itself checks that some "; expected " follows.
  const char* message;  // a fragment of the line, from FILE:LINE on
  // Replaced in a single row, the one whose app lacks its gameplay scene.
  const headless::AppDefinition* app = &kApp;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const BadLine& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AppDeviceBadLine : public ::testing::TestWithParam<BadLine> {};

// Checks what the rows have in common around the one part that differs. A new bad line needs just
// a new row, as long as it is caught before the run starts.
TEST_P(AppDeviceBadLine, StopsBeforeRunningWithOneLine) {
  headless::RunOptions options;
  options.app = GetParam().app;
  // The text goes through the same parse and run as a good scenario would, so nothing but the bad
  // line itself keeps it from running.
  const RunResult run = RunText(GetParam().scenario, options);
  // Bad input has its own exit code. A scenario that starts and then fails, such as an expectation
  // that does not hold, ends with kExitFailed instead.
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // Counting newlines catches two mistakes at once: a message without its line end gives 0, and a
  // second complaint about the same scenario gives 2.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Looked for on its own, so a row that quotes just the first half of its message still proves
  // that advice is given.
  EXPECT_THAT(run.err, HasSubstr("; expected "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  EXPECT_EQ(run.json, "");
}

// Rows probe the number of words, then the value of a word, then its place relative to launch.
// Some pairs mark a boundary: permission auto may stand before launch while permission refuse may
// not, and start gameplay counts as the launch for a later device or launch line. Quotes matter
// too: ping "40" and opacity == "1" are refused although the text inside is a number, and the
// message shows the word without its quotes.
INSTANTIATE_TEST_SUITE_P(
    App, AppDeviceBadLine,
    ::testing::Values(
        // permission
        BadLine{"launch\npermission", "t.scn:2: permission takes 1 or 2 words after it, found 0; expected permission "
                                      "grant|refuse or permission auto grant|refuse|off"},
        BadLine{"launch\npermission allow",
                "t.scn:2: unknown permission answer 'allow'; expected permission grant|refuse or permission auto"},
        BadLine{"launch\npermission grant now",
                "t.scn:2: permission grant takes no word after 'grant', found 1; expected permission grant|refuse"},
        BadLine{"permission auto", "t.scn:1: permission auto without an answer; expected permission auto "
                                   "grant|refuse|off"},
        BadLine{"permission auto yes", "t.scn:1: unknown automatic answer 'yes'; expected permission auto "
                                       "grant|refuse|off"},
        BadLine{"permission refuse\nlaunch", "t.scn:1: permission refuse before launch; expected launch first (the "
                                             "app asks), or permission auto refuse to answer in advance"},
        // java
        BadLine{"java missing", "t.scn:1: java takes 2 to 4 words after it, found 1; expected java missing CLASS "
                                "[METHOD], java throw CLASS METHOD \"MESSAGE\" or java restore CLASS [METHOD]"},
        BadLine{"java break com.myflashlight.flashlightlib.Flashlight",
                "t.scn:1: unknown java fault 'break'; expected java missing CLASS [METHOD]"},
        BadLine{"java missing com.myflashlight.Flashlight",
                "t.scn:1: unknown Java class 'com.myflashlight.Flashlight'; expected one of the simulated classes: "
                "android.app.Activity, android.app.AlertDialog, android.app.AlertDialog$Builder, "
                "android.content.Intent, android.widget.Toast, "
                "com.google.android.gms.ads.identifier.AdvertisingIdClient, "
                "com.google.android.gms.ads.identifier.AdvertisingIdClient$Info, "
                "com.myflashlight.flashlightlib.Flashlight or com.unity3d.player.UnityPlayer"},
        BadLine{"java restore com.myflashlight.flashlightlib.Flashlight of",
                "t.scn:1: com.myflashlight.flashlightlib.Flashlight has no member 'of'; expected one of its "
                "members: off or on"},
        BadLine{"java missing android.content.Intent Intent",
                "t.scn:1: android.content.Intent has no member 'Intent'; expected one of its members: <init>"},
        BadLine{"java missing com.myflashlight.flashlightlib.Flashlight on off",
                "t.scn:1: java missing takes 1 or 2 words after 'missing', found 3; expected java missing CLASS "
                "[METHOD]"},
        BadLine{"java throw com.myflashlight.flashlightlib.Flashlight on",
                "t.scn:1: java throw takes 3 words after 'throw', found 2; expected java throw CLASS METHOD "
                "\"MESSAGE\""},
        BadLine{"java throw com.myflashlight.flashlightlib.Flashlight on \"\"",
                "t.scn:1: empty message; expected java throw CLASS METHOD \"MESSAGE\" with the text the call throws"},
        // slide
        BadLine{"launch\nslide Canvas/Volume", "t.scn:2: slide takes 2 words after it, found 1; expected slide PATH "
                                               "VALUE"},
        BadLine{"launch\nslide Canvas/Volume half",
                "t.scn:2: 'half' is not a number; expected slide PATH VALUE, such as slide Canvas/Volume 0.5"},
        BadLine{"launch\nslide Canvas/Volume nan", "t.scn:2: 'nan' is not a number"},
        BadLine{"slide Canvas/Volume 0.5", "t.scn:1: slide before launch; expected launch first"},
        BadLine{"launch\npause\nslide Canvas/Volume 0.5", "t.scn:3: slide while the app is paused since line 2"},
        // dialog and ping
        BadLine{"launch\ndialog press", "t.scn:2: dialog takes 2 words after it, found 1; expected dialog press "
                                        "BUTTON, such as dialog press OK"},
        BadLine{"launch\ndialog tap OK", "t.scn:2: unknown dialog action 'tap'; expected dialog press BUTTON"},
        BadLine{"dialog press OK", "t.scn:1: dialog before launch; expected launch first"},
        BadLine{"ping", "t.scn:1: ping takes 1 word after it, found 0; expected ping MILLISECONDS|none|default"},
        BadLine{"ping -5", "t.scn:1: '-5' is not a ping time; expected ping MILLISECONDS|none|default, such as "
                           "ping 40"},
        BadLine{"ping 40ms", "t.scn:1: '40ms' is not a ping time"},
        BadLine{"ping \"40\"", "t.scn:1: '40' is not a ping time"},
        // start gameplay
        BadLine{"start", "t.scn:1: start takes 1 word after it, found 0; expected start gameplay"},
        BadLine{"start game", "t.scn:1: unknown start 'game'; expected start gameplay"},
        BadLine{"launch\nstart gameplay",
                "t.scn:2: start gameplay after the launch at line 1; expected launch or start gameplay, once"},
        BadLine{"start gameplay\nlaunch",
                "t.scn:2: second launch (the app was launched at line 1); expected launch exactly once"},
        BadLine{"start gameplay",
                "t.scn:1: start gameplay, but the app has no scene 'Arena' to reach; expected launch [SCENE] with a "
                "scene of the app: Gameplay or Splash",
                &kNoGameplayApp},
        BadLine{"start gameplay\ndevice seed=1", "t.scn:2: device after launch at line 1"},
        // conditions
        BadLine{"launch\nexpect text Canvas/Answer", "t.scn:2: the text condition takes 3 words after 'text', found "
                                                     "1; expected text PATH == \"VALUE\" or text PATH != \"VALUE\""},
        BadLine{"launch\nexpect text Canvas/Answer < \"b\"",
                "t.scn:2: unknown comparison '<' for a text; expected text PATH == \"VALUE\""},
        BadLine{"launch\nexpect torch", "t.scn:2: the torch condition takes 1 word after 'torch', found 0; expected "
                                        "torch on|off"},
        BadLine{"launch\nuntil torch lit timeout=1", "t.scn:2: unknown torch state 'lit'; expected torch on|off"},
        BadLine{"expect torch on", "t.scn:1: expect before launch; expected launch first"},
        BadLine{"launch\nexpect fill Canvas/Bar => 0.5",
                "t.scn:2: unknown comparison '=>'; expected fill PATH OP NUMBER with OP one of == != < <= > >="},
        BadLine{"launch\nexpect fill Canvas/Bar == full",
                "t.scn:2: 'full' is not a number; expected fill PATH OP NUMBER, such as fill Canvas/Bar >= 0.5"},
        BadLine{"launch\nexpect opacity Canvas/Panel == \"1\"",
                "t.scn:2: '1' is not a number; expected opacity PATH OP NUMBER"},
        BadLine{"launch\nexpect opacity Canvas/Panel 1",
                "t.scn:2: the opacity condition takes 3 words after 'opacity', found 2; expected opacity PATH OP "
                "NUMBER"},
        BadLine{"launch\nexpect torche on", "t.scn:2: unknown condition 'torche'; expected scene == NAME, active "
                                            "PATH, inactive PATH, pref KEY OP VALUE, missing KEY, log \"TEXT\", text "
                                            "PATH == \"VALUE\", picture PATH == ID, position PATH x|y OP NUMBER, "
                                            "torch on|off, fill PATH OP NUMBER or opacity PATH OP NUMBER"}));

// The steps are known to the step list that an unknown step names.
TEST(AppDeviceSteps, AreListedWhenAStepIsUnknown) {
  // "slider" is one letter more than the real step "slide", so this also shows that a step must
  // match in full. The expected fragment ends in a newline, which pins the tail of the list: a
  // step added after facade, or between two of these names, has to be added here as well.
  const RunResult run = RunText("slider Canvas/Volume 1");
  EXPECT_THAT(run.err, HasSubstr("expect, permission, java, slide, start, dialog, ping, admob, max, ad, ads, timescale, scroll, show, hide, request, firebase, consent, notify, service, services, facade\n"));
}

}  // namespace
}  // namespace armory::test

// The words that reach a screen's widgets the way the app's own components
// do: `show PATH` and `hide PATH`, and the conditions on an image's picture
// (`picture`) and on where a widget sits in its parent (`position`), and the
// line break inside quoted texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"
#include "platform/sim/scenario_words.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;

// Shows icon_focus_on once gameplay has started; the picture conditions below rely on that.
constexpr const char* kFocus = "Gameplay/Controls/ScenePanel/Focus";

// No run step stands between the lines, so each change must be visible to the very next condition.
// The first expect makes sure that show has something to change.
TEST(AppShowHideSteps, ShowAndHideAnObjectAtOnceAsAComponentWould) {
  const RunResult run = RunText(
      "start gameplay\n"
      "expect inactive Gameplay/InfoDialogue\n"
      "show Gameplay/InfoDialogue\n"
      "expect active Gameplay/InfoDialogue\n"
      "hide Gameplay/InfoDialogue\n"
      "expect inactive Gameplay/InfoDialogue\n");
  EXPECT_EQ(run.code, headless::kExitOk) << run.err;
  // Nothing was touched on the way.
  EXPECT_TRUE(run.Events("input").empty());
}

// The path is well spelled as a word but names no object, so the refusal depends on the screen
// that start gameplay has built. The suggested paths are checked apart from the message, which
// leaves room for other suggestions beside InfoDialogue.
TEST(AppShowHideSteps, AnObjectThatIsNotThereEndsTheRunWithItsNearestPaths) {
  const RunResult run = RunText("start gameplay\nshow Gameplay/InfoDialog\n");
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // One line break in the output means one line of error.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr("t.scn:2: no object at Gameplay/InfoDialog; expected an existing path ("));
  EXPECT_THAT(run.err, HasSubstr("Gameplay/InfoDialogue"));
}

// The scroll is the last step, yet its input event must still reach the trace before the run ends.
TEST(AppScrollStep, ReachesTheObjectAtTheNextFrameAndIsRecordedWithWhatItDid) {
  // The gameplay screen has no list: the scroll is recorded as finding no
  // control, as a drag over a picture would.
  const RunResult run = RunText("start gameplay\nscroll Gameplay/Background 300\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const auto inputs = run.Events("input");
  // Guards the indexing below and shows that one scroll makes one input event.
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0]["action"], "scroll");
  EXPECT_EQ(inputs[0]["path"], "Gameplay/Background");
  EXPECT_EQ(inputs[0]["value"], 300);
  EXPECT_EQ(inputs[0]["result"], "no control");

  const RunResult bad = RunText("start gameplay\nscroll Gameplay/Background far\n");
  EXPECT_EQ(bad.code, headless::kExitBadInput);
  EXPECT_THAT(bad.err, HasSubstr("t.scn:2: 'far' is not a number; expected scroll PATH DY, such as scroll Home/List "
                                 "300 (negative scrolls back up)\n"));
}

// Each condition gets a run of its own, so one that fails cannot hide the next.
TEST(AppWidgetConditions, HoldOrSayWhatTheyFound) {
  struct Case {
    std::string condition;
    bool holds;
    const char* found;  // on failure
  };
  // Title's y is 30, so "> 29.5" holds and "< 0" fails and reports the value found. Quotes around
  // a picture's name make no difference.
  const Case cases[] = {
      {std::string("picture ") + kFocus + " == icon_focus_on", true, ""},
      {std::string("picture ") + kFocus + " == \"icon_focus_on\"", true, ""},
      {std::string("picture ") + kFocus + " != icon_focus_off", true, ""},
      {std::string("picture ") + kFocus + " == icon_focus_off", false, "(the picture is \"icon_focus_on\")"},
      {"picture Gameplay/InfoDialogue/Title == x", false, "(it has no Image)"},
      {"position Gameplay/InfoDialogue/Title y == 30", true, ""},
      {"position Gameplay/InfoDialogue/Title y > 29.5", true, ""},
      {"position Gameplay/InfoDialogue/Title y < 0", false, "(y is 30)"},
      {"position Gameplay/InfoDialogue/Title x >= 0", true, ""},
      {"position Gameplay/Nothing y == 0", false, "no object at Gameplay/Nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    const RunResult run = RunText("start gameplay\nexpect " + c.condition + "\n");
    if (c.holds) {
      EXPECT_EQ(run.code, headless::kExitOk) << run.err;
    } else {
      // The exact code is left open, since the table mixes conditions that are false with one
      // whose object does not exist.
      EXPECT_NE(run.code, headless::kExitOk);
      EXPECT_THAT(run.err, HasSubstr(c.found));
    }
  }
}

// These lines are wrong in their wording, so the messages speak of the comparison, axis or number
// and not of a missing object A. An operator such as === gets the general form of the condition.
TEST(AppWidgetConditions, ABadConditionStopsBeforeRunningWithOneLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"expect picture A < x", "unknown comparison '<' for a picture; expected picture PATH == ID or picture PATH != ID"},
      {"expect picture A ==", "picture PATH == ID"},
      {"expect position A z == 1", "unknown axis 'z'; expected position PATH x|y OP NUMBER"},
      {"expect position A y == far", "'far' is not a number; expected position PATH x|y OP NUMBER, such as position A "
                                     "y <= -300"},
      {"expect position A y === 1", "position PATH x|y OP NUMBER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult run = RunText(std::string("start gameplay\n") + c.line + "\n");
    EXPECT_EQ(run.code, headless::kExitBadInput);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

// Escapes must be read from left to right in one pass. In "back\\nslash" the two backslashes
// become one and the n stays a letter; replacing \n first would wrongly make a line break.
TEST(ScenarioQuotedText, BackslashNIsALineBreakAndTheOtherEscapesStand) {
  struct Case {
    const char* line;
    const char* word;  // the second word, as read
  };
  // The lines are raw strings, so their backslashes reach SplitWords as typed, while the expected
  // words use ordinary C++ escapes.
  const Case cases[] = {
      {R"(expect "Your Ad Begins\nIn 3s")", "Your Ad Begins\nIn 3s"},
      {R"(expect "a \"b\" c")", "a \"b\" c"},
      {R"(expect "back\\slash")", "back\\slash"},
      {R"(expect "back\\nslash")", "back\\nslash"},
      {R"(expect plain\n)", "plain\\n"},  // outside quotes, as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<sim::scenario::Word> words;
    std::string text;
    // An empty result means the line was split without an error.
    ASSERT_FALSE(sim::scenario::SplitWords(c.line, words, text).has_value());
    // The first word is expect, so two words in all show that the spaces inside the quotes did not
    // split the text.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].text, c.word);
  }
}

}  // namespace
}  // namespace armory::test

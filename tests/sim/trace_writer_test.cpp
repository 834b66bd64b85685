/*
 * Checks the two forms in which world events are written: one JSON object per line for programs
 * and an aligned text line for people. Each test attaches a writer as the world's trace sink,
 * causes events through the world, then compares the streams, the kept events or the count. Either
 * stream may be null, and an event is counted whether or not it is written or kept. The writer has
 * to be attached before the event, since earlier ones never reach it.
 */
#include "platform/sim/trace_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/sim/frame_driver.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// getline gives no extra empty entry for the newline that ends the text, so the size equals the
// number of lines written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The order is meaningful only because ordered_json keeps keys as they were inserted; the default
// json type sorts them.
std::vector<std::string> Keys(const nlohmann::ordered_json& event) {
  std::vector<std::string> out;
  for (const auto& [key, value] : event.items()) out.push_back(key);
  return out;
}

TEST(TraceWriter, EachEventIsOneJsonLineStartingWithFrameTimesAndType) {
  engine::World world;
  FrameDriver driver(world);
  std::ostringstream json, readable;
  TraceWriter writer(&json, &readable);
  world.SetTraceSink(&writer);
  driver.RunFor(0.5);
  // The first half second is 30 frames at full speed, and the next 30 frames advance game time by
  // only 0.25 s. That gives frame 60, t 1.0 and game_t 0.75 below.
  world.SetTimeScale(0.5f);
  driver.RunFor(0.5);
  world.LogError("Ad failed to load\nsecond line");
  world.OpenURL("https://example.com/privacy");

  std::vector<std::string> lines = Lines(json.str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(writer.Count(), 2u);
  auto log = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_THAT(Keys(log), ElementsAre("frame", "t", "game_t", "type", "level", "text"));
  EXPECT_EQ(log["frame"], 60);
  EXPECT_EQ(log["t"], 1.0);
  EXPECT_EQ(log["game_t"], 0.75);
  EXPECT_EQ(log["type"], "log");
  EXPECT_EQ(log["text"], "Ad failed to load\nsecond line");
  auto link = nlohmann::ordered_json::parse(lines[1]);
  EXPECT_THAT(Keys(link), ElementsAre("frame", "t", "game_t", "type", "url"));

  std::vector<std::string> readable_lines = Lines(readable.str());
  // Only a lower bound, because the log text's line break is written raw here and splits that
  // event over two lines. In JSON it is escaped, so there the count is exact. The link came last,
  // so back() finds it either way.
  ASSERT_GE(readable_lines.size(), 2u);
  EXPECT_THAT(readable_lines.back(), HasSubstr("link"));
  EXPECT_THAT(readable_lines.back(), HasSubstr("url=https://example.com/privacy"));
  EXPECT_THAT(readable_lines.back(), HasSubstr("(game 0.750s)"));
}

TEST(TraceWriter, TheEventsOwnFieldsFollowTheHeadInTheOrderGiven) {
  engine::World world;
  std::ostringstream json;
  TraceWriter writer(&json, nullptr);
  world.SetTraceSink(&writer);
  world.Trace("ad", {{"unit", "banner"}, {"network", "max"}, {"attempt", 2}, {"ok", false}});
  std::vector<std::string> lines = Lines(json.str());
  ASSERT_EQ(lines.size(), 1u);
  auto event = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_THAT(Keys(event), ElementsAre("frame", "t", "game_t", "type", "unit", "network", "attempt", "ok"));
  // The whole line is compared, which also fixes the number forms: times keep ".0" while the
  // integer 2 stays bare.
  EXPECT_EQ(lines[0], R"({"frame":0,"t":0.0,"game_t":0.0,"type":"ad","unit":"banner","network":"max","attempt":2,"ok":false})");
}

TEST(TraceWriter, KeptEventsCanBeReadBack) {
  engine::World world;
  TraceWriter writer(nullptr, nullptr);
  world.SetTraceSink(&writer);
  world.Log("not kept");
  // Applies to later events only: the first log is counted but cannot be read back.
  writer.KeepEvents(true);
  world.Log("kept");
  ASSERT_EQ(writer.Events().size(), 1u);
  EXPECT_EQ(writer.Events()[0]["text"], "kept");
  EXPECT_EQ(writer.Count(), 2u);
}

TEST(TraceWriter, TheReadableLineShowsFrameTimeTypeAndFields) {
  const engine::TraceField fields[] = {{"clip", "shot"}, {"path", "Gameplay/Weapon"}};
  const engine::TraceEvent e{12, 0.2, 0.2, "sound", fields};
  // The frame is right-aligned in six columns. Both times are equal here, so the line has no
  // "(game ...)" part.
  EXPECT_EQ(TraceWriter::Readable(e), "    12     0.200s  sound    clip=shot path=Gameplay/Weapon");
}

// Every kind of value, as the JSON line and the readable line write it.
// Numbers keep the writer's formatting: whole numbers bare, reals with the
// shortest digits that read back the same (a float widened to double shows
// its binary value), texts escaped in JSON and raw in the readable line.
struct ValueCase {
  const char* what;
  engine::TraceValue value;
  const char* json;
  const char* readable;
};

TEST(TraceWriter, EveryKindOfValueIsWrittenToBothForms) {
  // A span does not own its elements, so these arrays must outlive the cases that point into them,
  // including kNames, which is reached through kInner.
  static const engine::TraceValue kList[] = {1, "two", 3.5, nullptr};
  static const engine::TraceValue kNames[] = {"Image", "Button"};
  static const engine::TraceField kInner[] = {{"path", "Canvas/Fire"}, {"active", true},
                                              {"components", std::span<const engine::TraceValue>(kNames)}};
  // The int64 case is 2^53 + 1, which a double cannot hold: passing through one would print it
  // ending in 992.
  const ValueCase cases[] = {
      {"null", nullptr, "null", "null"},
      {"true", true, "true", "true"},
      {"false", false, "false", "false"},
      {"zero", 0, "0", "0"},
      {"negative int", -42, "-42", "-42"},
      {"int64", int64_t{9007199254740993}, "9007199254740993", "9007199254740993"},
      {"unsigned", size_t{7}, "7", "7"},
      {"whole double", 1.0, "1.0", "1.0"},
      {"rounded time", 0.016667, "0.016667", "0.016667"},
      {"third", 1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
      {"float", 0.1f, "0.10000000149011612", "0.10000000149011612"},
      {"negative float", -2.5f, "-2.5", "-2.5"},
      {"tiny", 1e-7, "1e-07", "1e-07"},
      {"text", "shot", R"("shot")", "shot"},
      {"empty text", "", R"("")", ""},
      {"escaped text", "say \"hi\"\n\tnow", R"("say \"hi\"\n\tnow")", "say \"hi\"\n\tnow"},
      {"utf-8 text", "caf\xc3\xa9", "\"caf\xc3\xa9\"", "caf\xc3\xa9"},
      {"empty list", std::span<const engine::TraceValue>(), "[]", "[]"},
      {"list", std::span<const engine::TraceValue>(kList), R"([1,"two",3.5,null])", R"([1,"two",3.5,null])"},
      {"object", std::span<const engine::TraceField>(kInner),
       R"({"path":"Canvas/Fire","active":true,"components":["Image","Button"]})",
       R"({"path":"Canvas/Fire","active":true,"components":["Image","Button"]})"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world and new streams for each case keep the stamp at frame 0 and the output at
    // exactly one line.
    engine::World world;
    std::ostringstream json, readable;
    TraceWriter writer(&json, &readable);
    world.SetTraceSink(&writer);
    world.Trace("probe", {{"v", c.value}});
    EXPECT_EQ(json.str(), std::string(R"({"frame":0,"t":0.0,"game_t":0.0,"type":"probe","v":)") + c.json + "}\n");
    // A text on its own is written without quotes, so the empty one leaves just "v=". Lists and
    // objects are written as JSON in this form too, with their inner texts quoted.
    EXPECT_EQ(readable.str(), std::string("     0     0.000s  probe    v=") + c.readable + "\n");
  }
}

// The stamp's names belong to the stamp: a field of the same name keeps its
// value beside it, under the name with "_", in its own place among the fields.
TEST(TraceWriter, FieldsNamedLikeTheStampAreKeptUnderANameOfTheirOwn) {
  struct Case {
    const char* name;
    const char* kept_as;
  };
  // The last two names only resemble the stamp's and must come through unchanged.
  for (const Case& c : {Case{"frame", "frame_"}, Case{"t", "t_"}, Case{"game_t", "game_t_"}, Case{"type", "type_"},
                        Case{"frames", "frames"}, Case{"type_", "type_"}}) {
    SCOPED_TRACE(c.name);
    engine::World world;
    FrameDriver driver(world);
    // Three frames, so the stamp's frame is 3 and cannot be mistaken for a starting value.
    driver.RunFor(0.05);
    std::ostringstream json, readable;
    TraceWriter writer(&json, &readable);
    world.SetTraceSink(&writer);
    world.Trace("ad", {{"unit", "x"}, {c.name, "banner"}, {"attempt", 2}});
    auto event = nlohmann::ordered_json::parse(json.str());
    // The renamed field stays between its neighbours. Had it kept the stamp's name, the parsed
    // object could hold only one of the two values.
    EXPECT_THAT(Keys(event), ElementsAre("frame", "t", "game_t", "type", "unit", c.kept_as, "attempt"));
    EXPECT_EQ(event["type"], "ad");
    EXPECT_EQ(event["frame"], 3);
    EXPECT_EQ(event[c.kept_as], "banner");
    EXPECT_THAT(readable.str(), HasSubstr(std::string(" unit=x ") + c.kept_as + "=banner attempt=2"));
  }
}

TEST(TraceWriter, WithNoStreamAndNothingKeptNoJsonIsMade) {
  engine::World world;
  TraceWriter writer(nullptr, nullptr);
  world.SetTraceSink(&writer);
  world.Log("counted");
  // Counting needs neither a stream nor KeepEvents, which is off until a test turns it on.
  EXPECT_EQ(writer.Count(), 1u);
  EXPECT_TRUE(writer.Events().empty());
}

}  // namespace
}  // namespace sim

/*
 * Checks the trace from a single value up to a written line: how a TraceValue reads back, how a
 * TraceEvent looks up its fields, how a World stamps an event and hands it to its sink, and how
 * TraceJson writes text that is not valid UTF-8. Values and events view lists and fields held
 * elsewhere, so the tests keep named arrays around them, and the Copier sink turns what it
 * receives into strings of its own during the call. The tests share no state.
 */
#include "platform/engine/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(TraceValues, EachKindReadsBackAsItselfAndAsNothingElse) {
  // Named arrays, since the list and object rows below hold spans over them and read them again in
  // the loop.
  const TraceValue items[] = {1, 2};
  const TraceField inner[] = {{"x", 1}};
  // A value views its text, so the text outlives the table.
  const std::string path = "Canvas/Fire";
  struct Case {
    const char* what;
    TraceValue value;
    TraceValue::Kind kind;
    bool as_bool;
    int64_t as_int;
    double as_double;
    std::string_view as_text;
    size_t list_size;
    size_t field_count;
  };
  // No accessor converts: the int -7 reads as Bool false and Double 0, and the bool true reads as
  // Int 0. A wrong kind gives the zero or empty value of the type asked for, so each row fills at
  // most one of the last five columns.
  const Case cases[] = {
      {"null", nullptr, TraceValue::Kind::kNull, false, 0, 0, "", 0, 0},
      {"default", TraceValue(), TraceValue::Kind::kNull, false, 0, 0, "", 0, 0},
      {"bool", true, TraceValue::Kind::kBool, true, 0, 0, "", 0, 0},
      {"int", -7, TraceValue::Kind::kInt, false, -7, 0, "", 0, 0},
      {"char is a number", 'A', TraceValue::Kind::kInt, false, 65, 0, "", 0, 0},
      {"float", 0.5f, TraceValue::Kind::kDouble, false, 0, 0.5, "", 0, 0},
      {"double", 2.25, TraceValue::Kind::kDouble, false, 0, 2.25, "", 0, 0},
      // A literal is text, never the flag its pointer would convert to.
      {"literal", "on", TraceValue::Kind::kText, false, 0, 0, "on", 0, 0},
      {"string", path, TraceValue::Kind::kText, false, 0, 0, "Canvas/Fire", 0, 0},
      {"list", std::span<const TraceValue>(items), TraceValue::Kind::kList, false, 0, 0, "", 2, 0},
      {"object", std::span<const TraceField>(inner), TraceValue::Kind::kObject, false, 0, 0, "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value.GetKind(), c.kind);
    EXPECT_EQ(c.value.Bool(), c.as_bool);
    EXPECT_EQ(c.value.Int(), c.as_int);
    EXPECT_EQ(c.value.Double(), c.as_double);
    EXPECT_EQ(c.value.Text(), c.as_text);
    EXPECT_EQ(c.value.List().size(), c.list_size);
    EXPECT_EQ(c.value.Fields().size(), c.field_count);
  }
}

TEST(TraceEvents, AFieldIsFoundByNameAndItsTextReadOnlyWhenItIsText) {
  // The name "kind" is there twice on purpose, to settle which of two equal names a lookup
  // returns.
  const TraceField fields[] = {{"kind", "soft"}, {"count", 3}, {"kind", "heavy"}};
  const TraceEvent event{5, 0.1, 0.1, "haptic", fields};
  ASSERT_TRUE(event.Has("count"));
  EXPECT_EQ(event.Find("count")->Int(), 3);
  EXPECT_EQ(event.Text("count"), "") << "a number has no text";
  EXPECT_EQ(event.Text("kind"), "heavy") << "the last of one name is the one written out";
  EXPECT_FALSE(event.Has("answer"));
  // Find answers an absent name with null, so a caller needs Has or a null check before using the
  // result; Text can be called without either.
  EXPECT_EQ(event.Find("answer"), nullptr);
  EXPECT_EQ(event.Text("answer"), "");
}

// What the sink sees inside the call: the stamp of the moment and the fields
// as given, whatever temporaries they were made from.
class Copier : public TraceSink {
 public:
  void Record(const TraceEvent& event) override {
    std::string line = std::to_string(event.frame) + " " + std::string(event.type);
    // TraceJson puts quotes round text but not round numbers, flags or null, which is how the
    // expected lines tell path="Canvas/Fire" from n=2.
    for (const TraceField& f : event.fields) line += " " + std::string(f.name) + "=" + TraceJson(f.value);
    lines.push_back(line);
    stamps.push_back({event.t, event.game_t});
  }
  std::vector<std::string> lines;
  std::vector<std::pair<double, double>> stamps;
};

TEST(WorldTrace, TheSinkGetsTheStampedEventWithItsFieldsInOrder) {
  World world;
  Copier sink;
  world.Trace("unheard", {{"x", 1}});  // no sink: nothing to get
  world.SetTraceSink(&sink);
  EXPECT_TRUE(world.Tracing());
  world.Frame(1.0 / 3);
  world.SetTimeScale(0.5f);
  world.Frame(1.0 / 3);
  // The joined string is a temporary that lives until this statement ends, so the sink has to read
  // it inside the call.
  world.Trace("probe", {{"path", std::string("Canvas/") + "Fire"}, {"n", 2}, {"ok", false}});
  // The same call takes fields from a container as well as from a braced list.
  const std::vector<TraceField> built{{"a", 1.5}, {"b", nullptr}};
  world.Trace("built", built);
  world.Trace("bare");
  world.SetTraceSink(nullptr);
  EXPECT_FALSE(world.Tracing());
  world.Trace("late");
  EXPECT_THAT(sink.lines, ElementsAre(R"(2 probe path="Canvas/Fire" n=2 ok=false)", "2 built a=1.5 b=null", "2 bare"));
  ASSERT_EQ(sink.stamps.size(), 3u);
  // Two frames of 1/3 s make 0.6666..., and the exact comparison holds only because the stamp is
  // rounded to six decimals. Game time is 1/3 + 0.5 * 1/3 = 0.5, as the second frame ran at half
  // speed.
  EXPECT_EQ(sink.stamps[0].first, 0.666667);
  EXPECT_EQ(sink.stamps[0].second, 0.5);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A text handed to the app in another encoding (a scenario line, a file)
// reaches the JSON lines with its bad bytes replaced, and the rest kept.
TEST(TraceJsonLines, TextThatIsNotUtf8IsWrittenWithItsBadBytesReplaced) {
  const std::string text = "ok \xff\xfe end";
  const TraceField fields[] = {{"text", std::string_view(text)}};
  const TraceEvent event{1, 0.5, 0.5, "log", fields};
  const std::string line = TraceJson(event);
  // Searched for and not compared whole, because the event's line also carries its other members.
  // Each bad byte gets a replacement character (EF BF BD) of its own, so two bytes give two.
  EXPECT_NE(line.find("ok \xEF\xBF\xBD\xEF\xBF\xBD end"), std::string::npos) << line;
  EXPECT_EQ(TraceJson(TraceValue(std::string_view(text))), "\"ok \xEF\xBF\xBD\xEF\xBF\xBD end\"");
}

}  // namespace
}  // namespace engine

#include "platform/sim/trace_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/sim/frame_driver.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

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
  EXPECT_EQ(lines[0], R"({"frame":0,"t":0.0,"game_t":0.0,"type":"ad","unit":"banner","network":"max","attempt":2,"ok":false})");
}

TEST(TraceWriter, KeptEventsCanBeReadBack) {
  engine::World world;
  TraceWriter writer(nullptr, nullptr);
  world.SetTraceSink(&writer);
  world.Log("not kept");
  writer.KeepEvents(true);
  world.Log("kept");
  ASSERT_EQ(writer.Events().size(), 1u);
  EXPECT_EQ(writer.Events()[0]["text"], "kept");
  EXPECT_EQ(writer.Count(), 2u);
}

TEST(TraceWriter, TheReadableLineShowsFrameTimeTypeAndFields) {
  nlohmann::ordered_json e;
  e["frame"] = 12;
  e["t"] = 0.2;
  e["game_t"] = 0.2;
  e["type"] = "sound";
  e["clip"] = "shot";
  e["path"] = "Gameplay/Weapon";
  EXPECT_EQ(TraceWriter::Readable(e), "    12     0.200s  sound    clip=shot path=Gameplay/Weapon");
}

}  // namespace
}  // namespace sim

// The player's trace file: a trace it cannot write stops the window with one
// line and exit 2, as a headless run does. Played on SDL's offscreen video.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "platform/desktop/player/player.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "support/env_override.h"

namespace desktop {
namespace {

// Logs every frame, so the trace grows, and quits after a second's frames:
// a player that never looks at its trace ends well after that.
int chatter_frames = 0;
class Chatter : public engine::Component {
 public:
  void Update() override {
    GetWorld().Log("frame " + std::to_string(++chatter_frames));
    if (chatter_frames == 60) GetWorld().Quit();
  }
};

// Takes `room` bytes, then fails like a full disk.
class FillingUp : public std::streambuf {
 public:
  explicit FillingUp(size_t room) : room_(room) {}
  size_t taken = 0;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken >= room_) return traits_type::eof();
    ++taken;
    return c;
  }

 private:
  size_t room_;
};

class FullDiskSession : public PlayerSession {
 public:
  FullDiskSession() : disk_(400), json_(&disk_) {}
  std::ostream* JsonLines() override { return &json_; }
  std::string TraceProblem() const override { return json_.bad() ? "armory: cannot write the trace (full)" : ""; }
  std::filesystem::path DataDir() const override { return {}; }
  const std::vector<ScreenshotAt>& Screenshots() const override { return shots_; }
  engine::World& StartWorld(engine::TraceSink& sink) override {
    world_ = std::make_unique<engine::World>();
    world_->RegisterScene("Chat", [](engine::World& w) { w.CreateObject("Chatter").AddComponent<Chatter>(); });
    world_->SetTraceSink(&sink);
    return *world_;
  }
  PermissionPrompts* Permissions() override { return nullptr; }
  void Launch() override { world_->Launch("Chat"); }
  void EndWorld() override {
    if (world_) world_->SetTraceSink(nullptr);
    world_.reset();
  }
  FillingUp disk_;
  std::ostream json_;

 private:
  std::vector<ScreenshotAt> shots_;
  std::unique_ptr<engine::World> world_;
};

TEST(PlayerTraceFile, ThatCannotBeWrittenStopsThePlayerWithExit2) {
  support::EnvOverride driver("SDL_VIDEODRIVER", "dummy");
  support::EnvOverride audio("SDL_AUDIODRIVER", "dummy");
  FullDiskSession session;
  chatter_frames = 0;
  std::ostringstream err;
  const int code = RunPlayer(session, PlayerApp{}, PlayerOptions{}, err);
  if (code == -1) GTEST_SKIP() << "no offscreen window: " << err.str();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.str().find("armory: cannot write the trace (full)\n"), std::string::npos) << err.str();
  EXPECT_EQ(session.disk_.taken, 400u);
  EXPECT_LT(chatter_frames, 20) << "the player went on after its trace failed";
}

}  // namespace
}  // namespace desktop

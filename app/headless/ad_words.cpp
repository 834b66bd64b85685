/*
 * Turns the words of an advert step into the mediation layer's enumerations and back, and builds
 * the callback that records a granted reward. One name table per enumeration serves reading,
 * naming and error text, so the three stay in step. A reward callback is tied to an owner object
 * only when a path is given.
 */
#include "app/headless/ad_words.h"

#include <array>
#include <vector>

#include "platform/engine/world.h"

namespace armory::headless::ad_words {

namespace {

using namespace sim::scenario;

// The order carries meaning: a name moved to another place would read as a different value.
// Spellings are matched as they stand, SqaureBanner included.
constexpr std::array<std::string_view, 4> kBannerTypes{"NONE", "SimpleBanner", "SqaureBanner", "Both"};
constexpr std::array<std::string_view, 4> kBannerPositions{"TopCenter", "BottomCenter", "TopLeft", "TopRight"};
constexpr std::array<std::string_view, 2> kInterstitialTypes{"Admob", "Mediation"};

// "A, B or C, or 0 to 2": the names, then the values they stand for.
template <size_t N>
std::string AcceptedOf(const std::array<std::string_view, N>& names) {
  // Two names give "0 or 1", four give "0 to 3".
  return OneOf(std::vector<std::string>(names.begin(), names.end())) + ", or " +
         (N == 2 ? "0 or 1" : "0 to " + std::to_string(N - 1));
}

// The enumerations' values are their indexes in the name tables.
template <class Enum, size_t N>
MaybeProblem ReadOf(const Word& word, const std::array<std::string_view, N>& names, std::string_view kind,
                    Enum& out) {
  // The number is compared as text, so "3" matches but "03" and "+3" do not. When nothing matches,
  // out is left untouched.
  for (size_t i = 0; i < N; ++i)
    if (word.text == names[i] || word.text == std::to_string(i)) {
      out = static_cast<Enum>(i);
      return std::nullopt;
    }
  return Problem{Quoted(word.text) + " is not " + std::string(kind), "one of " + AcceptedOf(names)};
}

template <class Enum, size_t N>
std::string_view NameOf(Enum value, const std::array<std::string_view, N>& names) {
  // A negative value becomes a huge size_t here, so the single bound check below catches it as
  // well.
  const auto i = static_cast<size_t>(value);
  return i < N ? names[i] : std::string_view("?");
}

}  // namespace

MaybeProblem Read(const Word& word, BannerType& out) { return ReadOf(word, kBannerTypes, "a banner type", out); }
MaybeProblem Read(const Word& word, BannerPosition& out) {
  return ReadOf(word, kBannerPositions, "a banner position", out);
}
MaybeProblem Read(const Word& word, InterstitialType& out) {
  return ReadOf(word, kInterstitialTypes, "an interstitial type", out);
}

std::string_view Name(BannerType value) { return NameOf(value, kBannerTypes); }
std::string_view Name(BannerPosition value) { return NameOf(value, kBannerPositions); }
std::string_view Name(InterstitialType value) { return NameOf(value, kInterstitialTypes); }

std::string Accepted(BannerType) { return AcceptedOf(kBannerTypes); }
std::string Accepted(BannerPosition) { return AcceptedOf(kBannerPositions); }
std::string Accepted(InterstitialType) { return AcceptedOf(kInterstitialTypes); }

namespace {
std::function<void()> Recorder(engine::World& world, const std::string& text) {
  // Copies the text but keeps only a reference to the world, so the world has to outlive the
  // callback.
  return [&world, text] { world.Trace(kRewardGranted, {{kTextField, text}}); };
}
}  // namespace

engine::OwnedCallback RecordReward(engine::World& world, const std::string& text) {
  return engine::OwnedCallback(Recorder(world, text));
}

bool RewardCallback(RunContext& run, int line, const std::string& text, const std::string& owner_path,
                    engine::OwnedCallback& out) {
  engine::World& world = run.World();
  if (owner_path.empty()) {
    out = RecordReward(world, text);
    return true;
  }
  // The path is resolved once, when the callback is made; on failure out keeps what it held.
  engine::GameObject* owner = world.Find(owner_path);
  if (!owner) {
    run.Fail(line, "no object at " + ShownInput(owner_path), "an existing path to own the reward", kBadInput);
    return false;
  }
  out = engine::OwnedCallback(*owner, Recorder(world, text));
  return true;
}

}  // namespace armory::headless::ad_words

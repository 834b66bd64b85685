#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct TraceField;

// One value of a trace event's field: nothing, a flag, a whole number, a
// real number, a text, a list of values or a nested object of fields.
//
// A value only looks at its text, list or fields, it copies none of them: an
// event is built for the one World::Trace call that records it, and every
// temporary it points at (an object's Path(), a number turned to text)
// lives until that call returns. A sink that keeps an event past Record
// copies what it needs. This is what makes an event cost next to nothing
// with no sink, and no allocation of its own with one.
class TraceValue {
 public:
  enum class Kind : uint8_t { kNull, kBool, kInt, kDouble, kText, kList, kObject };

  constexpr TraceValue() : int_(0) {}
  constexpr TraceValue(std::nullptr_t) : int_(0) {}
  constexpr TraceValue(bool b) : kind_(Kind::kBool), int_(b ? 1 : 0) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  constexpr TraceValue(I i) : kind_(Kind::kInt), int_(static_cast<int64_t>(i)) {}
  template <std::floating_point F>
  constexpr TraceValue(F d) : kind_(Kind::kDouble), double_(static_cast<double>(d)) {}
  constexpr TraceValue(std::string_view s) : kind_(Kind::kText), seq_{s.data(), s.size()} {}
  constexpr TraceValue(const char* s) : TraceValue(std::string_view(s)) {}
  TraceValue(const std::string& s) : TraceValue(std::string_view(s)) {}
  constexpr TraceValue(std::span<const TraceValue> list) : kind_(Kind::kList), seq_{list.data(), list.size()} {}
  constexpr TraceValue(std::span<const TraceField> fields) : kind_(Kind::kObject), seq_{fields.data(), fields.size()} {}

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::kNull; }
  bool IsText() const { return kind_ == Kind::kText; }
  // Each is what the value holds when it is of that kind, and false, 0 or
  // empty when it is not.
  bool Bool() const { return kind_ == Kind::kBool && int_ != 0; }
  int64_t Int() const { return kind_ == Kind::kInt ? int_ : 0; }
  double Double() const { return kind_ == Kind::kDouble ? double_ : 0; }
  std::string_view Text() const {
    return kind_ == Kind::kText ? std::string_view(static_cast<const char*>(seq_.data), seq_.size) : std::string_view();
  }
  std::span<const TraceValue> List() const {
    return kind_ == Kind::kList ? std::span<const TraceValue>(static_cast<const TraceValue*>(seq_.data), seq_.size)
                                : std::span<const TraceValue>();
  }
  std::span<const TraceField> Fields() const;

 private:
  struct Seq {
    const void* data;
    size_t size;
  };
  Kind kind_ = Kind::kNull;
  union {
    int64_t int_;
    double double_;
    Seq seq_;
  };
};

struct TraceField {
  std::string_view name;
  TraceValue value;
};

inline std::span<const TraceField> TraceValue::Fields() const {
  return kind_ == Kind::kObject ? std::span<const TraceField>(static_cast<const TraceField*>(seq_.data), seq_.size)
                                : std::span<const TraceField>();
}

// One event as a sink receives it: the engine's stamp (the frame, real and
// game time), the type, and the event's own fields in the order given.
struct TraceEvent {
  int64_t frame = 0;
  double t = 0;
  double game_t = 0;
  std::string_view type;
  std::span<const TraceField> fields;

  // The field of that name, null when the event has none.
  const TraceValue* Find(std::string_view name) const;
  // The field's text; empty when it is missing or holds no text.
  std::string_view Text(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
};

// Whether a field of this name would clash with the stamp written ahead of
// every event (frame, t, game_t, type). Written out, such a field keeps its
// value under the name with a trailing "_" ("type_"): an outside service's
// event may well carry a "type" of its own.
bool IsTraceHeaderName(std::string_view name);

// The event as one line of JSON (no newline): the stamp, then the fields.
std::string TraceJson(const TraceEvent& event);
// A single value as JSON text, numbers formatted as in TraceJson.
std::string TraceJson(const TraceValue& value);

// Receives every trace event, synchronously, inside the World::Trace call.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Record(const TraceEvent& event) = 0;
};

// The world's trace: where its events go. With no sink attached an event is
// dropped before anything is stamped.
class Tracer {
 public:
  void SetSink(TraceSink* sink) { sink_ = sink; }
  TraceSink* Sink() const { return sink_; }
  bool On() const { return sink_ != nullptr; }
  void Record(const TraceEvent& event) const {
    if (sink_) sink_->Record(event);
  }

 private:
  TraceSink* sink_ = nullptr;
};

// The names of the engine's own events and of their fields, written once so
// that whoever records an event and whoever reads it back agree on it.
namespace trace {
inline constexpr std::string_view kLog = "log";
inline constexpr std::string_view kLink = "link";
inline constexpr std::string_view kPing = "ping";
inline constexpr std::string_view kPref = "pref";
inline constexpr std::string_view kActive = "active";
inline constexpr std::string_view kScene = "scene";
inline constexpr std::string_view kDestroy = "destroy";
inline constexpr std::string_view kPause = "pause";
inline constexpr std::string_view kResume = "resume";
inline constexpr std::string_view kQuit = "quit";
inline constexpr std::string_view kNetwork = "network";
inline constexpr std::string_view kFrameRate = "frame_rate";
inline constexpr std::string_view kOrientation = "orientation";
inline constexpr std::string_view kLowMemory = "low_memory";
inline constexpr std::string_view kMemory = "memory";
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kOpacity = "opacity";
inline constexpr std::string_view kPicture = "picture";
inline constexpr std::string_view kSound = "sound";
inline constexpr std::string_view kSoundStop = "sound_stop";
inline constexpr std::string_view kAnimation = "animation";
inline constexpr std::string_view kAnimator = "animator";
// Pointer input given to an object, by a scenario or by the player's pointer.
inline constexpr std::string_view kInput = "input";

namespace field {
inline constexpr std::string_view kFrame = "frame";
inline constexpr std::string_view kT = "t";
inline constexpr std::string_view kGameT = "game_t";
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kPath = "path";
inline constexpr std::string_view kValue = "value";
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kUrl = "url";
inline constexpr std::string_view kAddress = "address";
inline constexpr std::string_view kAnswerMs = "answer_ms";
inline constexpr std::string_view kKey = "key";
inline constexpr std::string_view kReachability = "reachability";
inline constexpr std::string_view kFps = "fps";
inline constexpr std::string_view kAction = "action";
inline constexpr std::string_view kClip = "clip";
inline constexpr std::string_view kTrigger = "trigger";
inline constexpr std::string_view kState = "state";
inline constexpr std::string_view kR = "r";
inline constexpr std::string_view kG = "g";
inline constexpr std::string_view kB = "b";
inline constexpr std::string_view kA = "a";
inline constexpr std::string_view kResult = "result";
}  // namespace field

// Values the engine's events use.
inline constexpr std::string_view kWarning = "warning";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kNone = "none";
// The result of input that found its object gone.
inline constexpr std::string_view kGone = "gone";
// The input event's actions.
inline constexpr std::string_view kDown = "down";
inline constexpr std::string_view kUp = "up";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kSlide = "slide";
inline constexpr std::string_view kScroll = "scroll";
}  // namespace trace

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// Reading a trace file (`armory --trace FILE`) back, one event at a time.
//
//   TraceLines  the file's lines, read in blocks: the file is never held
//               whole, so a trace of a long run costs its longest line
//   TraceEvent  one line parsed: its top-level fields, each a JSON value
//   ParseTraceEvent  the parser; an object nested in a field is checked and
//               kept as its JSON text, which is all a reader of events needs
//
// Every problem is one line for stderr, FILE:LINE first, saying what was
// expected.
namespace armory::report {

struct JsonValue {
  enum class Kind { kString, kNumber, kTrue, kFalse, kNull, kArray, kObject };
  Kind kind = Kind::kNull;
  // The value's JSON text as the line holds it.
  std::string_view raw;
  // A string's text with its escapes undone (a view into the line, or into
  // the event's own store when it had escapes).
  std::string_view text;
  double number = 0;

  bool IsString() const { return kind == Kind::kString; }
  bool IsNumber() const { return kind == Kind::kNumber; }
};

struct TraceField {
  std::string_view name;
  JsonValue value;
};

// Valid until the next parse into it, and while the line it was parsed
// from lives.
class TraceEvent {
 public:
  // The first field of that name, or null.
  const JsonValue* Find(std::string_view name) const;
  const std::vector<TraceField>& Fields() const { return fields_; }

  // The header every trace event begins with (checked by the parser).
  int64_t frame = 0;
  double game_t = 0;
  std::string_view type;

 private:
  friend class EventParser;
  std::vector<TraceField> fields_;
  // Texts whose escapes were undone; a deque keeps each one where it is as
  // more are added, and its strings keep their room from line to line.
  std::deque<std::string> decoded_;
  size_t decoded_used_ = 0;
};

// Parses one line into `event`. Returns the problem ("not JSON: ... at
// column 5", "an event without \"type\"") without the FILE:LINE, or empty.
std::string ParseTraceEvent(std::string_view line, TraceEvent& event);

// The lines of a file, in order, without their line ends (a "\r\n" end
// loses its '\r' too).
class TraceLines {
 public:
  // A line longer than this is not a trace's (the longest, a `tree` event
  // of every object, is a few hundred kilobytes).
  static constexpr size_t kLineLimit = size_t{16} << 20;

  TraceLines() = default;
  ~TraceLines();
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;

  // Empty when the file is open; otherwise why not, as strerror says it
  // ("No such file or directory", "Is a directory").
  std::string Open(const std::string& path);
  // The next line and its number (from 1). False at the end, or on a
  // problem, which Error() then tells.
  bool Next(std::string_view& line, size_t& number);
  // Empty, or why reading stopped early: a line past kLineLimit, a read
  // that failed.
  const std::string& Error() const { return error_; }

 private:
  bool Fill();

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  size_t number_ = 0;
  std::string error_;
};

}  // namespace armory::report

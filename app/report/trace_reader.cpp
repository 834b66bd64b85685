/*
 * Reads a file in blocks, cuts it into lines, and parses a line of JSON into an event made mostly
 * of views instead of copies. The parser walks the line with one position, gathers the top-level
 * fields, then checks the header among them. The views lean on two stores: the read buffer, which
 * the next request for a line may move or overwrite, and the event's decoded strings, which the
 * next parse reuses. An event must therefore be used before the following line is read. Format and
 * read problems come back as text, and the first one stops the work.
 */
#include "app/report/trace_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace armory::report {

const JsonValue* TraceEvent::Find(std::string_view name) const {
  // A linear scan in line order, so when a line repeats a name the earlier field wins; the later
  // one stays in the list.
  for (const TraceField& f : fields_)
    if (f.name == name) return &f.value;
  return nullptr;
}

// A hand-written parser rather than a JSON library's: a report reads a
// million lines in well under a second this way, and a field nested in an
// event (a tree's objects) is only walked over, never built.
class EventParser {
 public:
  EventParser(std::string_view line, TraceEvent& event) : s_(line), event_(event) {}

  // Reads one object that must fill the whole line. The first failing step leaves its message in
  // problem_, and the fields gathered before it stay in the event.
  std::string Parse() {
    event_.fields_.clear();
    // Resets the count but keeps the strings, so their memory serves this line too. Views that an
    // earlier parse took into them stop being valid here.
    event_.decoded_used_ = 0;
    Blanks();
    if (at_ >= s_.size()) return "an empty line";
    if (s_[at_] != '{') return NotJson("expected a JSON object '{'");
    ++at_;
    Blanks();
    if (Peek() == '}') {
      ++at_;
    } else {
      for (;;) {
        Blanks();
        if (Peek() != '"') return NotJson("expected a field name in double quotes");
        std::string_view name;
        if (!String(name)) return problem_;
        Blanks();
        if (Peek() != ':') return NotJson("expected ':' after the field name");
        ++at_;
        Blanks();
        JsonValue value;
        if (!Value(value)) return problem_;
        event_.fields_.push_back({name, value});
        Blanks();
        const char c = Peek();
        // Steps past the separator before knowing what it is; on a wrong character the step is
        // taken back so that the reported column names that character.
        ++at_;
        if (c == '}') break;
        if (c != ',') {
          --at_;
          return NotJson("expected ',' or '}' after a field");
        }
      }
    }
    Blanks();
    if (at_ < s_.size()) return NotJson("text after the object");
    return Header();
  }

 private:
  static constexpr size_t kDepthLimit = 512;

  // The end of the line reads as '\0', which no caller accepts as a token, so callers can test a
  // character without a bounds check of their own.
  char Peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }

  void Blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) ++at_;
  }

  std::string NotJson(std::string_view why) {
    std::string what = "not JSON: ";
    // Columns count bytes from 1: a position of 4 is reported as column 5. At the end of the line
    // there is no character to point at, so the message says that the line ended.
    what += at_ >= s_.size() ? std::string(why) + ", the line ends first"
                             : std::string(why) + " at column " + std::to_string(at_ + 1);
    problem_ = what;
    return problem_;
  }

  bool Fail(std::string_view why) {
    NotJson(why);
    return false;
  }

  // At a '"': the string's text, its escapes undone. A text that is not
  // kept (a name inside a nested value) is undone into scratch room.
  bool String(std::string_view& text, bool keep = true) {
    const size_t open = ++at_;
    // Most texts have no escape: a view into the line.
    while (at_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') {
        text = s_.substr(open, at_ - open);
        ++at_;
        return true;
      }
      // The first escape ends the cheap path: the text so far is copied below and the rest is
      // decoded after it, since a view cannot hold changed text.
      if (c == '\\') break;
      if (c < 0x20) return Fail("a control character inside a string");
      ++at_;
    }
    if (at_ >= s_.size()) return Fail("a string without its closing '\"'");
    // A kept text needs a string of its own, because the event's views point at it. Scratch room
    // is overwritten by the next nested text with an escape, so a text put there must not be used
    // later.
    std::string& out = keep ? NextDecoded() : scratch_;
    out.assign(s_.substr(open, at_ - open));
    while (at_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') {
        ++at_;
        text = out;
        return true;
      }
      if (c < 0x20) return Fail("a control character inside a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      // Takes the character after the backslash and moves beyond it. A backslash that ends the
      // line gives '\0', which falls to the default case; going back two places there puts the
      // column on the backslash.
      const char e = ++at_ < s_.size() ? s_[at_] : '\0';
      ++at_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            uint32_t low = 0;
            if (Peek() != '\\' || at_ + 1 >= s_.size() || s_[at_ + 1] != 'u')
              return Fail("a \\u escape of half a character pair");
            at_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low >= 0xE000) return Fail("a \\u escape of half a character pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return Fail("a \\u escape of half a character pair");
          }
          Utf8(code, out);
          break;
        }
        default:
          at_ -= 2;
          return Fail("an unknown escape in a string");
      }
    }
    return Fail("a string without its closing '\"'");
  }

  // Shifts in four bits a digit, so "00e9" gives 0xE9. The caller must pass a code of 0, since old
  // bits would be shifted up with the new ones.
  bool Hex4(uint32_t& code) {
    if (at_ + 4 > s_.size()) return Fail("a \\u escape without its four hex digits");
    for (int i = 0; i < 4; ++i) {
      const char c = s_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<uint32_t>(c - 'A' + 10);
      else return Fail("a \\u escape without its four hex digits");
    }
    return true;
  }

  static void Utf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      // The lead byte tells the length and each later byte carries six bits: 0xE9 becomes 0xC3
      // (0xC0 | 3) and 0xA9 (0x80 | 0x29).
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string& NextDecoded() {
    // Adds a string when all those of earlier lines are in use again. The caller must overwrite
    // what it gets, as it may still hold an older text.
    if (event_.decoded_used_ == event_.decoded_.size()) event_.decoded_.emplace_back();
    return event_.decoded_[event_.decoded_used_++];
  }

  // JSON's number grammar, then its value.
  bool Number(JsonValue& v) {
    const size_t start = at_;
    if (Peek() == '-') ++at_;
    // A leading zero stands alone: for "012" the number ends after the 0, and the caller then
    // refuses the 1 where it expects a separator.
    if (Peek() == '0') {
      ++at_;
    } else if (Peek() >= '1' && Peek() <= '9') {
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    } else {
      return Fail("a number without its digits");
    }
    if (Peek() == '.') {
      ++at_;
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("a number without digits after its '.'");
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!(Peek() >= '0' && Peek() <= '9')) return Fail("a number without digits in its exponent");
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    }
    v.kind = JsonValue::Kind::kNumber;
    v.raw = s_.substr(start, at_ - start);
    // from_chars ignores the locale, so '.' is the decimal point everywhere. The grammar is
    // checked first because from_chars by itself would also take texts such as "inf" and "nan".
    const auto [end, ec] = std::from_chars(v.raw.data(), v.raw.data() + v.raw.size(), v.number);
    // Past a double's range: JSON allows it, a trace never writes it.
    if (ec != std::errc() || end != v.raw.data() + v.raw.size()) {
      // Goes back so that the column shows where the number starts, for instance at the 1 of
      // 1e400.
      at_ = start;
      return Fail("a number out of range");
    }
    return true;
  }

  bool Word(std::string_view word, JsonValue::Kind kind, JsonValue& v) {
    // Compares just the word's own length; in "truex" the word passes and the x is refused by the
    // caller's check for a separator.
    if (s_.substr(at_, word.size()) != word) return Fail("expected a JSON value");
    v.kind = kind;
    v.raw = s_.substr(at_, word.size());
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue& v) {
    const size_t start = at_;
    switch (Peek()) {
      case '"':
        v.kind = JsonValue::Kind::kString;
        if (!String(v.text)) return false;
        v.raw = s_.substr(start, at_ - start);
        return true;
      case '{':
      case '[':
        v.kind = Peek() == '{' ? JsonValue::Kind::kObject : JsonValue::Kind::kArray;
        // Nested handles strings and brackets itself and calls back here for other values, so the
        // two never go deeper than one round and the shared stack_ is not cleared in mid-walk.
        if (!Nested()) return false;
        v.raw = s_.substr(start, at_ - start);
        return true;
      case 't': return Word("true", JsonValue::Kind::kTrue, v);
      case 'f': return Word("false", JsonValue::Kind::kFalse, v);
      case 'n': return Word("null", JsonValue::Kind::kNull, v);
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return Number(v);
        return Fail("expected a JSON value");
    }
  }

  // An object or array inside a field: walked over and checked, without
  // recursion (a hostile line of a million '[' cannot blow the stack).
  bool Nested() {
    std::vector<char>& open = stack_;
    open.clear();
    // What the walk expects next inside the innermost bracket.
    enum class Next { kFirst, kValue, kKey, kAfter };
    // kFirst differs from kKey and kValue in allowing the closing bracket at once. That is how []
    // passes while [1,] fails: after the comma a value is due, and ']' does not start one.
    Next next = Next::kFirst;
    open.push_back(s_[at_++]);
    while (!open.empty()) {
      Blanks();
      const bool in_object = open.back() == '{';
      const char c = Peek();
      if (next == Next::kAfter) {
        if (c == ',') {
          ++at_;
          next = in_object ? Next::kKey : Next::kValue;
        } else if (c == (in_object ? '}' : ']')) {
          ++at_;
          open.pop_back();
          next = Next::kAfter;
        } else {
          return Fail(in_object ? "expected ',' or '}' in an object" : "expected ',' or ']' in an array");
        }
        continue;
      }
      if (next == Next::kFirst && c == (in_object ? '}' : ']')) {
        ++at_;
        open.pop_back();
        next = Next::kAfter;
        continue;
      }
      // Within an object, both kFirst and kKey need a name here. The name and its colon are taken
      // together, leaving kValue for the next turn.
      if (in_object && next != Next::kValue) {
        if (c != '"') return Fail("expected a field name in double quotes");
        std::string_view ignored;
        if (!String(ignored, false)) return false;
        Blanks();
        if (Peek() != ':') return Fail("expected ':' after the field name");
        ++at_;
        next = Next::kValue;
        continue;
      }
      if (c == '{' || c == '[') {
        // The outermost bracket is already on the stack, so it counts as one of the 512 levels.
        if (open.size() >= kDepthLimit) return Fail("values nested more than 512 deep");
        open.push_back(c);
        ++at_;
        next = Next::kFirst;
        continue;
      }
      JsonValue scalar;
      if (c == '"') {
        if (!String(scalar.text, false)) return false;
      } else if (!Value(scalar)) {
        return false;
      }
      next = Next::kAfter;
    }
    return true;
  }

  // The four fields every event opens with; `t` is not needed to report.
  std::string Header() {
    // Runs after the whole object is read, so these fields may stand anywhere in the line. Each is
    // stored as soon as it passes: a bad frame leaves the new type and game_t beside the previous
    // frame.
    const JsonValue* type = event_.Find("type");
    if (!type) return "an event without \"type\"";
    if (!type->IsString()) return "\"type\" is " + std::string(type->raw) + ", not a text";
    event_.type = type->text;
    const JsonValue* game_t = event_.Find("game_t");
    if (!game_t) return "an event without \"game_t\"";
    if (!game_t->IsNumber()) return "\"game_t\" is " + std::string(game_t->raw) + ", not a number of seconds";
    event_.game_t = game_t->number;
    const JsonValue* frame = event_.Find("frame");
    if (!frame) return "an event without \"frame\"";
    // A whole number that a double holds exactly, as every frame count does.
    if (!frame->IsNumber() || !(frame->number >= 0 && frame->number <= 9007199254740992.0) ||
        frame->number != std::floor(frame->number))
      return "\"frame\" is " + std::string(frame->raw) + ", not a frame number";
    // The checks above leave a whole number from 0 to 2^53, so the cast loses nothing: 12.0
    // becomes 12, while 12.5 has been refused.
    event_.frame = static_cast<int64_t>(frame->number);
    return {};
  }

  std::string_view s_;
  size_t at_ = 0;
  TraceEvent& event_;
  std::string problem_;
  std::vector<char> stack_;
  std::string scratch_;
};

// The event's contents count just when the result is empty; after a problem they can be a mix of
// this line and the one before.
std::string ParseTraceEvent(std::string_view line, TraceEvent& event) { return EventParser(line, event).Parse(); }

TraceLines::~TraceLines() {
  if (file_) std::fclose(file_);
}

std::string TraceLines::Open(const std::string& path) {
  std::error_code ec;
  // Asked first because fopen can succeed on a folder when opening for reading, and the problem
  // would then show up only at the first read.
  if (std::filesystem::is_directory(path, ec)) return std::strerror(EISDIR);
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return std::strerror(errno);
  buffer_.resize(size_t{1} << 20);
  return {};
}

// Moves the unread part to the front and reads more after it, growing the
// buffer only for a line longer than it.
bool TraceLines::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    // The two ranges can overlap, hence memmove. This move is what makes a line handed out earlier
    // invalid.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Still full after the move means that one unfinished line fills the buffer. It doubles from 1
  // MB up to 16 MB; a full buffer of that size is an error, named by the number the line would
  // have had.
  if (end_ == buffer_.size()) {
    if (buffer_.size() >= kLineLimit) {
      error_ = "line " + std::to_string(number_ + 1) + " is longer than " + std::to_string(kLineLimit >> 20) + " MB";
      return false;
    }
    buffer_.resize(buffer_.size() * 2);
  }
  const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  end_ += got;
  // A short read is no end, as the next call simply asks for more. Zero bytes means the end or a
  // failure, and ferror tells which; EIO stands in when errno was left at 0.
  if (got == 0) {
    if (std::ferror(file_)) error_ = std::strerror(errno ? errno : EIO);
    eof_ = true;
    return false;
  }
  return true;
}

bool TraceLines::Next(std::string_view& line, size_t& number) {
  // An error is final: later calls return false too, and the message stays for Error().
  if (!file_ || !error_.empty()) return false;
  size_t searched = begin_;
  for (;;) {
    const void* nl = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
    if (nl) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(nl) - buffer_.data());
      line = std::string_view(buffer_.data() + begin_, at - begin_);
      begin_ = at + 1;
      break;
    }
    // Measured before Fill, which may shift the unread bytes to the front. With 300 bytes
    // searched, the next search starts 300 after the new begin_, so a long line is not scanned
    // again from its start at each read.
    const size_t scanned = end_ - begin_;
    if (!Fill()) {
      // A failed read drops the unfinished line instead of passing it on as a whole one.
      if (!error_.empty()) return false;
      // The last line may have no line end.
      if (begin_ == end_) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      break;
    }
    searched = begin_ + scanned;
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Blank lines are handed out and counted as well, which keeps the numbers equal to those an
  // editor shows.
  number = ++number_;
  return true;
}

}  // namespace armory::report

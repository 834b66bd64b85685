/*
 * Turns arbitrary bytes into printable text and finds where text stops being UTF-8. Two scanners
 * judge the bytes at an index inside the text, and the loops step by the length they return, so a
 * 0 must be dealt with first or a loop would stand still. Nothing is kept between calls.
 */
#include "platform/engine/shown_input.h"

#include <cstdio>

namespace engine {

namespace {

// The length of the well-formed UTF-8 sequence at text[i] that shows as
// one printable character, or 0 when the byte there must be escaped.
size_t PrintableAt(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c >= 0x20 && c < 0x7f) return 1;
  if (c < 0xc2 || c > 0xf4) return 0;  // controls, DEL, continuation bytes, overlong leads
  const size_t length = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
  // Must come before the continuation bytes are read: a sequence cut off by the end of the text
  // would otherwise be read past it.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  const unsigned char second = byte(i + 1);
  if (c == 0xc2 && second < 0xa0) return 0;                // C1 controls
  if (c == 0xe0 && second < 0xa0) return 0;                // overlong
  if (c == 0xed && second >= 0xa0) return 0;               // surrogates
  if (c == 0xf0 && second < 0x90) return 0;                // overlong
  if (c == 0xf4 && second >= 0x90) return 0;               // past U+10FFFF
  return length;
}

// The length of the well-formed UTF-8 sequence at text[i], or 0.
size_t Utf8At(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  // Controls pass here but not in PrintableAt: a newline gives 1 here and 0 there.
  if (c < 0x80) return 1;
  if (c < 0xc2 || c > 0xf4) return 0;
  const size_t length = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  const unsigned char second = byte(i + 1);
  if (c == 0xe0 && second < 0xa0) return 0;
  if (c == 0xed && second >= 0xa0) return 0;
  if (c == 0xf0 && second < 0x90) return 0;
  if (c == 0xf4 && second >= 0x90) return 0;
  return length;
}

std::string Escape(unsigned char c) {
  // Backslash, x, two digits and the closing null.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  return hex;
}

std::string Show(std::string_view input, size_t limit) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < input.size();) {
    const size_t length = PrintableAt(input, i);
    const size_t width = length ? 1 : 4;
    // An escape is shown whole or not at all: with limit 60 and 58 shown, 58 + 4 is too many, so
    // the ellipsis, itself uncounted, takes its place.
    if (shown + width > limit) {
      out += "\xE2\x80\xA6";  // …
      return out;
    }
    if (length) {
      out.append(input.substr(i, length));
      i += length;
    } else {
      out += Escape(static_cast<unsigned char>(input[i]));
      // Skips one byte only, so E2 41 comes out as \xE2 followed by A.
      ++i;
    }
    shown += width;
  }
  return out;
}

}  // namespace

std::string ShownInput(std::string_view input) { return Show(input, kShownInputLimit); }

std::string Quoted(std::string_view input) { return "'" + ShownInput(input) + "'"; }

std::string EscapedControls(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = PrintableAt(text, i);
    // A limit too large to be reached, yet far enough below the maximum that shown + width cannot
    // wrap.
    if (!length) return Show(text, static_cast<size_t>(-1) / 8);
    i += length;
  }
  return std::string(text);
}

size_t FirstNonUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8At(text, i);
    // A byte offset, not a character count: C3 A9 FF gives 2.
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace engine

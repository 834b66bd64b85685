// Input quoted in a message: printable and short, whatever it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/shown_input.h"

namespace engine {
namespace {

TEST(ShownInput, KeepsPrintableTextAndEscapesTheRest) {
  const std::string dots = "\xE2\x80\xA6";
  struct Case {
    std::string input, shown;
  };
  const Case cases[] = {
      {"", ""},
      {"tapp", "tapp"},
      {"C:\\path with blanks", "C:\\path with blanks"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xAB", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xAB"},
      {"a\tb\nc\rd\x1b[2J\x7f", "a\\x09b\\x0Ac\\x0Dd\\x1B[2J\\x7F"},
      {std::string("nul\0in", 6), "nul\\x00in"},
      // C1 controls, bytes that are not UTF-8, sequences cut short, overlong forms, surrogates
      {"\xC2\x9B" "1m", "\\xC2\\x9B1m"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"end\xE2\x82", "end\\xE2\\x82"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      // Sixty characters stand; the sixty-first goes, for the ellipsis.
      {std::string(60, 'x'), std::string(60, 'x')},
      {std::string(61, 'x'), std::string(60, 'x') + dots},
      {std::string(10'000'000, 'y'), std::string(60, 'y') + dots},
      {std::string(58, 'z') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", std::string(58, 'z') + "\xE2\x82\xAC\xE2\x82\xAC" + dots},
      // An escape is never split: it counts as its four characters.
      {std::string(58, 'q') + "\x01", std::string(58, 'q') + dots},
      {std::string(56, 'q') + "\x01", std::string(56, 'q') + "\\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownInput(c.input), c.shown) << c.shown;
  EXPECT_EQ(Quoted("it's"), "'it's'");
}

TEST(ShownInput, MessagesAreEscapedButNeverShortened) {
  const std::string long_message(500, 'm');
  EXPECT_EQ(EscapedControls(long_message), long_message);
  EXPECT_EQ(EscapedControls(long_message + "\x07"), long_message + "\\x07");
}

}  // namespace

TEST(FirstNonUtf8, FindsTheFirstByteThatIsNotWellFormed) {
  struct Case {
    std::string_view text;
    size_t at;
  };
  constexpr size_t kAll = std::string_view::npos;
  const Case cases[] = {
      {"plain", kAll},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\xab", kAll},  // two, three and four bytes
      {"tab\there", kAll},                                   // controls are well-formed
      {"caf\xe9", 3},                                         // Latin-1
      {"\xff\xfe", 0},                                       // a stray byte
      {"ab\xc3", 2},                                          // cut short
      {"\xc0\xaf", 0},                                       // overlong
      {"\xed\xa0\x80", 0},                                   // a surrogate
      {"\xf4\x90\x80\x80", 0},                               // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(FirstNonUtf8(c.text), c.at) << ShownInput(c.text);
}

}  // namespace engine

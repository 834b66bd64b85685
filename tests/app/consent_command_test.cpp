// `armory consent PURPOSES [GDPR_APPLIES]`: the table of what the stored TCF
// values lead to, its bad arguments, and the built binary's dispatch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/command_line.h"
#include "app/headless/consent_command.h"
#include "app_test_support.h"
#include "mediation/services/consent_decision.h"

namespace armory::test {
namespace {

using headless::ConsentArgs;
using headless::ConsentTable;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The table's lines as (name, value), split at the first ": ".
std::vector<std::pair<std::string, std::string>> Fields(const std::string& table) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const std::string& line : Lines(table)) {
    const size_t colon = line.find(": ");
    // A malformed line fails the test but does not end the loop, so the remaining fields are still
    // compared.
    if (colon == std::string::npos) {
      ADD_FAILURE() << "a line without a name: " << line;
      continue;
    }
    // Only the first ": " splits, so a value may contain another. "IABTCF_gdprApplies: 0 (not
    // given: a missing key reads 0)" keeps everything after the name as its value. The 2 skips the
    // colon and the space.
    fields.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  return fields;
}

// Returns the first line with that name. A missing line gives a placeholder such as "(no why
// line)" instead of a failure; comparisons then fail by themselves, and DocRow relies on the
// placeholder to tell which of two lines was printed.
std::string Field(const std::string& table, std::string_view name) {
  for (const auto& [n, v] : Fields(table))
    if (n == name) return v;
  return "(no " + std::string(name) + " line)";
}

// The characters of the eleven slot lines, in order.
std::string SlotChars(const std::string& table) {
  std::string chars;
  for (size_t i = 1; i <= mediation::kPurposeSlots; ++i) {
    const std::string v = Field(table, "slot " + std::to_string(i));
    // A slot value opens with its character in single quotes, as in '1' consented, so the
    // character sits at index 1. An escaped byte such as \x0A has no quotes and becomes '?', as
    // does a missing slot line; the result therefore has one character for each slot.
    chars += v.size() >= 3 && v[0] == '\'' && v[2] == '\'' ? v[1] : '?';
  }
  return chars;
}

ConsentArgs Args(std::string purposes, std::optional<int32_t> gdpr = std::nullopt) {
  ConsentArgs a;
  a.purposes = std::move(purposes);
  // The flag is set only when a number is passed, so Args("1", 0) and Args("1") stay different:
  // the table prints "0" for the first and the "not given" text for the second.
  if (gdpr) {
    a.gdpr_applies = *gdpr;
    a.gdpr_given = true;
  }
  return a;
}

// One row of the expected table. The why field does double duty: when it starts with "On
// OnShowForm : " the test looks for an "error event" line, otherwise for a "why" line.
struct Case {
  // Becomes the last part of the gtest name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  ConsentArgs args;
  // What remains after cutting or padding: "1111" becomes "11110000000", and twelve ones become
  // eleven.
  std::string slots;  // the eleven characters
  std::string gdpr;
  std::string cut;
  std::string personalised;  // the ispersonlizd line's value
  std::string why;           // the why line, or the error event's text
  std::string set;           // the SetConsentParameters line's value
  // What the start-up forwards: Adjust's "eea", and whether personalised
  // adverts go as allowed (Firebase granted, Adjust "1").
  std::string eea;
  // False covers a decided '0' as well as the rows where nothing was decided or the text was in
  // error.
  bool allowed;
};

// Keeps failure output to the row's name instead of a dump of the whole struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kNotGiven = "0 (not given: a missing key reads 0)";
const std::string kPersonalisedWhy = "purposes 1, 2, 3, 4, 7, 9 and 10 granted";
// Four characters fill positions 0 to 3, so a look at position 6 falls outside the text.
const std::string kFourError =
    "On OnShowForm : the purpose text has 4 characters, purpose 7 (position 6) is past its end";

// Holds no state of its own; each row is played through ConsentTable in the test's own process.
class ConsentCommandTable : public ::testing::TestWithParam<Case> {};

TEST_P(ConsentCommandTable, PrintsSlotsDecisionAndWhy) {
  const Case& c = GetParam();
  const std::string table = ConsentTable(c.args);
  // The lines come in one fixed order, whatever the text.
  std::vector<std::string> names;
  for (const auto& field : Fields(table)) names.push_back(field.first);
  // Three lines come first, then eleven slots, three decision lines and nine forwarded values: 26
  // lines in all, the number ControlBytesAreEscaped also expects.
  std::vector<std::string> expected_names = {"purposes", "cut to 11", "IABTCF_gdprApplies"};
  for (int i = 1; i <= 11; ++i) expected_names.push_back("slot " + std::to_string(i));
  expected_names.push_back("ispersonlizd");
  // Exactly one of the two names appears, and in the same place, so the order of the other lines
  // does not depend on the outcome.
  expected_names.push_back(c.why.starts_with("On OnShowForm : ") ? "error event" : "why");
  expected_names.push_back("SetConsentParameters");
  for (const char* name :
       {"forwarded", "Firebase analytics_storage", "Firebase ad_storage", "Firebase ad_user_data",
        "Firebase ad_personalization", "Adjust google_dma eea", "Adjust google_dma ad_personalization",
        "Adjust google_dma ad_user_data", "MAX SetHasUserConsent"})
    expected_names.push_back(name);
  // Comparing the whole list catches a line that is extra, missing or moved, which looking up
  // single fields would not.
  EXPECT_EQ(names, expected_names) << table;

  // The text is echoed before any cut, so the twelve-character rows show all twelve characters and
  // the count 12.
  EXPECT_EQ(Field(table, "purposes"),
            "\"" + c.args.purposes + "\" (" + std::to_string(c.args.purposes.size()) + " characters)");
  EXPECT_EQ(SlotChars(table), c.slots) << table;
  EXPECT_EQ(Field(table, "IABTCF_gdprApplies"), c.gdpr);
  EXPECT_EQ(Field(table, "cut to 11"), c.cut);
  EXPECT_EQ(Field(table, "ispersonlizd"), c.personalised);
  EXPECT_EQ(Field(table, c.why.starts_with("On OnShowForm : ") ? "error event" : "why"), c.why);
  EXPECT_EQ(Field(table, "SetConsentParameters"), c.set);
  // One flag stands for all four Firebase types and both Adjust personalisation values; a row
  // cannot expect a mix.
  const std::string status = c.allowed ? "granted" : "denied";
  for (const char* type : {"analytics_storage", "ad_storage", "ad_user_data", "ad_personalization"})
    EXPECT_EQ(Field(table, std::string("Firebase ") + type), status) << type;
  // Follows the stored gdpr number and not the decision: the row with 1 and zeros expects "1"
  // beside two "0" values, and the row with -1 expects "-1".
  EXPECT_EQ(Field(table, "Adjust google_dma eea"), "\"" + c.eea + "\"");
  const std::string allowed = c.allowed ? "\"1\"" : "\"0\"";
  EXPECT_EQ(Field(table, "Adjust google_dma ad_personalization"), allowed);
  EXPECT_EQ(Field(table, "Adjust google_dma ad_user_data"), allowed);
  // MAX is told the user consented whatever the text: it reads the TCF keys
  // the form stored.
  EXPECT_EQ(Field(table, "MAX SetHasUserConsent"), "true");
  // A slot counts as consented exactly when it holds '1', and the padding
  // past a short text says so.
  for (size_t i = 0; i < mediation::kPurposeSlots; ++i) {
    const std::string v = Field(table, "slot " + std::to_string(i + 1));
    // " consented" is also found inside "not consented", so the second search is needed to tell
    // the two apart.
    EXPECT_EQ(v.find(" consented") != std::string::npos && v.find("not consented") == std::string::npos,
              c.slots[i] == '1')
        << v;
    // Padding starts at the text's own length: for "1111" the indexes 4 to 10, which are slots 5
    // to 11, must say so.
    EXPECT_EQ(v.find("padding") != std::string::npos, i >= c.args.purposes.size()) << v;
  }
}

// In "11001010110" purpose 3 is '0', which rules out the personalised answer, but 1, 2, 7, 9 and
// 10 are '1', so the second test gives '0'. In "0111111111" purpose 1 fails both tests, so the
// earlier value is kept and nothing counts as allowed.
INSTANTIATE_TEST_SUITE_P(
    Purposes, ConsentCommandTable,
    ::testing::Values(
        Case{"eleven_ones", Args("11111111111"), "11111111111", kNotGiven, "no", "'1'", kPersonalisedWhy, "0, '1'",
             "0", true},
        Case{"zeros_at_3_4_6_8_11", Args("11001010110"), "11001010110", kNotGiven, "no", "'0'",
             "purpose 3 is '0'; purposes 1, 2, 7, 9 and 10 granted", "0, '0'", "0", false},
        Case{"ten_starting_with_zero", Args("0111111111"), "01111111110", kNotGiven, "no",
             "undecided: keeps the earlier value",
             "purpose 1 is '0' in the first test and purpose 1 is '0' in the second: the earlier value is kept",
             "0, the earlier value (NUL on a run's first parse)", "0", false},
        // Not handed over: the manager keeps its own 0 and NUL.
        Case{"four_ones", Args("1111"), "11110000000", kNotGiven, "no", "not updated", kFourError, "not called", "0",
             false},
        Case{"twelve_ones", Args("111111111111"), "11111111111", kNotGiven,
             "yes, \"11111111111\" stored and decided on; the rest are purposes this app does not use", "'1'",
             kPersonalisedWhy, "0, '1'", "0", true},
        Case{"twelve_with_zeros", Args("110010101101", 1), "11001010110", "1",
             "yes, \"11001010110\" stored and decided on; the rest are purposes this app does not use", "'0'",
             "purpose 3 is '0'; purposes 1, 2, 7, 9 and 10 granted", "1, '0'", "1", false},
        Case{"empty", Args(""), "00000000000", kNotGiven, "no", "not decided", "no purpose text: nothing decided",
             "not called", "0", false},
        // The regulations apply and only non-personalised adverts are
        // allowed: Adjust hears "eea" "1" with "0" and "0".
        Case{"gdpr_1_with_zeros", Args("11001010110", 1), "11001010110", "1", "no", "'0'",
             "purpose 3 is '0'; purposes 1, 2, 7, 9 and 10 granted", "1, '0'", "1", false},
        // Given as 0 is not the same line as not given.
        Case{"gdpr_0_given", Args("11111111111", 0), "11111111111", "0", "no", "'1'", kPersonalisedWhy, "0, '1'", "0",
             true},
        // Any character but '1' is not consented, as in the app.
        Case{"other_characters", Args("1111112111x", -1), "1111112111x", "-1", "no", "undecided: keeps the earlier value",
             "purpose 7 is '2' in the first test and purpose 7 is '2' in the second: the earlier value is kept",
             "-1, the earlier value (NUL on a run's first parse)", "-1", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The table prints DecideConsent's answer and nothing of its own: for texts
// of every kind, the slots, the decision and the error are the function's.
TEST(ConsentCommand, ShowsWhatTheHandlersDecisionGives) {
  // The texts lie on both sides of the limits: empty, one character, six (one short of purpose 7),
  // ten, eleven and sixteen, along with single zeros at different purposes and characters that are
  // neither '0' nor '1'.
  for (const std::string purposes :
       {"", "1", "0", "1111111111", "11111111111", "1111111111111111", "11111101111", "11101111111", "01111111111",
        "11111111110", "111111", "1101", "aaaaaaaaaaa", "1111111 111"}) {
    SCOPED_TRACE(purposes);
    const mediation::ConsentDecision d = mediation::DecideConsent(purposes);
    // The number is always given as 1 here, which is why the SetConsentParameters line below must
    // begin with "1, ".
    const std::string table = ConsentTable(Args(purposes, 1));
    EXPECT_EQ(SlotChars(table), std::string(d.slots.begin(), d.slots.end()));
    EXPECT_EQ(Field(table, "cut to 11").starts_with("yes"), d.truncated);
    // An error replaces the why line, so only one of the two can be compared.
    if (d.error) {
      EXPECT_EQ(Field(table, "error event"), *d.error);
      EXPECT_EQ(Field(table, "ispersonlizd"), "not updated");
    } else {
      EXPECT_EQ(Field(table, "why"), d.why);
    }
    // Only a decision that changed the value has a character to print. One that was decided but
    // unchanged shows the "keeps the earlier value" text, which the fixed rows above check.
    if (d.decided && d.changed) {
      EXPECT_EQ(Field(table, "ispersonlizd"), std::string("'") + d.personalised + "'");
      EXPECT_EQ(Field(table, "SetConsentParameters"), std::string("1, '") + d.personalised + "'");
    }
    // Compares two truths, so it holds in both directions: the call is left out when nothing was
    // decided, and at no other time.
    EXPECT_EQ(Field(table, "SetConsentParameters") == "not called", !d.decided);
  }
}

// Bytes a terminal would act on never reach it raw, and each slot stays one
// line.
TEST(ConsentCommand, ControlBytesAreEscaped) {
  // The length 4 is needed because a plain C string would end at the zero byte. With the "1" added
  // the text has five characters: '1', newline, escape, zero, '1'.
  const std::string table = ConsentTable(Args(std::string("1\n\x1b\0", 4) + "1"));
  // A newline printed raw would split a line and raise this count.
  EXPECT_EQ(Lines(table).size(), 26u) << table;
  // Read as unsigned because, where char is signed, a byte above 0x7F would be negative and fail
  // the comparison.
  for (unsigned char ch : table) EXPECT_TRUE(ch == '\n' || ch >= 0x20) << "a raw control byte";
  // The tail \x001 is the two-digit escape for the zero byte followed by the real '1'. The count
  // is of the original five characters, not of the longer escaped form.
  EXPECT_EQ(Field(table, "purposes"), "\"1\\x0A\\x1B\\x001\" (5 characters)");
  EXPECT_EQ(Field(table, "slot 2"), "\\x0A not consented");
  EXPECT_EQ(Field(table, "slot 4"), "\\x00 not consented");
  EXPECT_EQ(Field(table, "slot 5"), "'1' consented");
  // Five characters end before purpose 7, yet this is no error: purpose 2 fails both tests first,
  // so the later positions are not reached.
  EXPECT_EQ(Field(table, "why"),
            "purpose 2 is '\\x0A' in the first test and purpose 2 is '\\x0A' in the second: the earlier value is kept");
}

// The views point at literals or at kLong, which lives as long as the program, so they outlast the
// stored parameters.
struct BadArgs {
  std::vector<std::string_view> args;  // after "consent"
  std::string error;
};

void PrintTo(const BadArgs& b, std::ostream* os) {
  // Cut to twenty characters so that the 1001-character case does not flood the output; substr
  // from 0 is fine for an empty argument too.
  for (auto a : b.args) *os << a.substr(0, 20) << ' ';
}

class ConsentCommandArgs : public ::testing::TestWithParam<BadArgs> {};

const std::string kExpected = "; expected armory consent PURPOSES [GDPR_APPLIES], such as armory consent 11111111111 1";
const std::string kNotNumber =
    " is not a 32-bit whole number; expected a whole number from -2147483648 to 2147483647, such as 0 or 1 (1: the "
    "regulations apply)";
// One character over the limit of 1000; the test of good arguments uses exactly 1000.
const std::string kLong(1001, '1');

TEST_P(ConsentCommandArgs, AreOneLineThatSaysWhatWasExpected) {
  // The command word is added here, so the rows hold only what follows it.
  std::vector<std::string_view> args = {"consent"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const headless::CommandLine cl = headless::ParseCommandLine(args);
  EXPECT_EQ(cl.error, GetParam().error);
  // A refused line leaves no half-filled arguments that a caller could run by mistake.
  EXPECT_FALSE(cl.consent.has_value());
}

// The two large numbers lie one beyond each end of the 32-bit range. The whole argument has to be
// the number, so "1.0", " 1" and the empty text are refused and not read in part.
INSTANTIATE_TEST_SUITE_P(
    Bad, ConsentCommandArgs,
    ::testing::Values(BadArgs{{}, "armory: consent without its PURPOSES" + kExpected},
                      BadArgs{{"1", "yes"}, "armory: consent GDPR_APPLIES 'yes'" + kNotNumber},
                      BadArgs{{"1", ""}, "armory: consent GDPR_APPLIES ''" + kNotNumber},
                      BadArgs{{"1", "1.0"}, "armory: consent GDPR_APPLIES '1.0'" + kNotNumber},
                      BadArgs{{"1", " 1"}, "armory: consent GDPR_APPLIES ' 1'" + kNotNumber},
                      BadArgs{{"1", "2147483648"}, "armory: consent GDPR_APPLIES '2147483648'" + kNotNumber},
                      BadArgs{{"1", "-2147483649"}, "armory: consent GDPR_APPLIES '-2147483649'" + kNotNumber},
                      BadArgs{{"1", "1", "1"}, "armory: consent given an extra argument '1'" + kExpected},
                      BadArgs{{"1", "--verbose"}, "armory: consent takes no options, given '--verbose'" + kExpected},
                      BadArgs{{"--help=yes"}, "armory: consent takes no options, given '--help=yes'" + kExpected},
                      BadArgs{{kLong},
                              "armory: consent PURPOSES has 1001 characters; expected at most 1000 characters, one a "
                              "purpose, such as 11111111111"}));

TEST(ConsentCommandArgs, TakesTheTextAndTheNumber) {
  // Named, not a temporary, because the views in the list below point into it while the loop runs.
  const std::string longest(1000, '1');
  struct Good {
    std::vector<std::string_view> args;
    std::string purposes;
    int32_t gdpr;
    bool given;
  };
  // A leading dash does not by itself make an option: "-" is taken as the text and "-1" as the
  // number. Empty PURPOSES are valid too, unlike an empty GDPR_APPLIES.
  for (const Good& g : {Good{{"consent", ""}, "", 0, false}, Good{{"consent", "0111"}, "0111", 0, false},
                        Good{{"consent", "1", "1"}, "1", 1, true},
                        Good{{"consent", "1", "-2147483648"}, "1", INT32_MIN, true},
                        Good{{"consent", "1", "2147483647"}, "1", INT32_MAX, true},
                        Good{{"consent", "-", "-1"}, "-", -1, true},
                        Good{{"consent", longest}, longest, 0, false}}) {
    const headless::CommandLine cl = headless::ParseCommandLine(g.args);
    EXPECT_EQ(cl.error, "");
    // Has to stop the test, since the lines below dereference the optional.
    ASSERT_TRUE(cl.consent.has_value());
    EXPECT_EQ(cl.consent->purposes, g.purposes);
    EXPECT_EQ(cl.consent->gdpr_applies, g.gdpr);
    EXPECT_EQ(cl.consent->gdpr_given, g.given);
  }
  // Only as the first argument: anywhere else it is a misplaced command.
  EXPECT_EQ(headless::ParseCommandLine({"--headless", "consent", "1"}).error,
            "armory: consent must be the first argument; expected armory consent PURPOSES [GDPR_APPLIES]");
  // A file or trace named consent is still a file.
  EXPECT_EQ(headless::ParseCommandLine({"--trace", "consent"}).error, "");
}

// docs/consent.md's row for these arguments, made from the command's lines.
std::string DocRow(const ConsentArgs& a) {
  const std::string table = ConsentTable(a);
  const std::string error = Field(table, "error event");
  // The start of Field's placeholder shows that no error event was printed; the why line is used
  // then. Otherwise the error text goes in ticks behind "error event".
  const std::string why = error.starts_with("(no ") ? Field(table, "why") : "error event `" + error + "`";
  // Must match the document to the character. "1111" without a number gives the cells `1111`, (not
  // given), `11110000000`, no, not updated, the error event and not called. Empty text is written
  // as (empty), which the docs test turns back.
  return "| " + (a.purposes.empty() ? std::string("(empty)") : "`" + a.purposes + "`") + " | " +
         (a.gdpr_given ? "`" + std::to_string(a.gdpr_applies) + "`" : std::string("(not given)")) + " | `" +
         SlotChars(table) + "` | " + (Field(table, "cut to 11") == "no" ? "no" : "yes") + " | " +
         Field(table, "ispersonlizd") + " | " + why + " | " + Field(table, "SetConsentParameters") + " |";
}

std::string Unticked(const std::string& cell) {
  // The size check keeps a lone tick from being taken as both the opening and the closing one.
  return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2) : cell;
}

// The docs show the command's real output: every row of the table and every
// pasted run is what the command prints today.
TEST(ConsentCommand, TheDocsTableIsTheCommandsOutput) {
  const std::vector<std::string> doc = Lines(ReadText(SourcePath("docs/consent.md")));
  size_t rows = 0, runs = 0;
  bool in_table = false;
  for (size_t i = 0; i < doc.size(); ++i) {
    const std::string& line = doc[i];
    if (line.starts_with("| PURPOSES | GDPR_APPLIES |")) {
      in_table = true;
      // Left to the loop, that line would either end the table or be checked as a row of results.
      ++i;  // the rule under the header
      continue;
    }
    // The first line that is not a row switches this off, and only another header switches it on
    // again.
    in_table = in_table && line.starts_with("| ");
    if (in_table) {
      std::vector<std::string> cells;
      // Starts behind the opening "| " and splits at " | ". The last cell keeps the row's closing
      // bar, which does no harm because only the first two cells are used as input.
      for (size_t at = 2; at < line.size();) {
        const size_t bar = line.find(" | ", at);
        cells.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 3;
      }
      ASSERT_GE(cells.size(), 2u) << line;
      ConsentArgs a = Args(cells[0] == "(empty)" ? "" : Unticked(cells[0]));
      if (cells[1] != "(not given)") a = Args(a.purposes, std::stoi(Unticked(cells[1])));
      // The whole row is rebuilt from its first two cells, so a change in the command's wording
      // fails here until the document is updated.
      EXPECT_EQ(line, DocRow(a));
      ++rows;
    }
    const std::string kRun = "$ armory consent ";
    if (line.starts_with(kRun)) {
      std::vector<std::string_view> words;
      const std::string rest = line.substr(kRun.size());
      // Splits at single spaces. For "1111 1" the first space is at 4 and the next word starts at
      // 5; no space follows, so min gives the length 6, and at becomes 7 and ends the loop.
      for (size_t at = 0; at <= rest.size();) {
        const size_t space = std::min(rest.find(' ', at), rest.size());
        // The views point into rest, so rest has to live until the parsing below is done.
        words.push_back(std::string_view(rest).substr(at, space - at));
        at = space + 1;
      }
      std::vector<std::string_view> args = {"consent"};
      // A shell would pass "" as an empty argument, so the two quote characters are replaced by an
      // empty view.
      for (std::string_view w : words) args.push_back(w == "\"\"" ? std::string_view() : w);
      const headless::CommandLine cl = headless::ParseCommandLine(args);
      ASSERT_TRUE(cl.consent.has_value()) << line << ": " << cl.error;
      std::string pasted;
      // Takes everything up to the closing fence as output, so each pasted run needs a code block
      // of its own.
      for (size_t k = i + 1; k < doc.size() && doc[k] != "```"; ++k) pasted += doc[k] + "\n";
      EXPECT_EQ(pasted, ConsentTable(*cl.consent)) << line;
      ++runs;
    }
  }
  // The table was found (and holds at least the seven cases of the handler's
  // table), and a run is pasted.
  EXPECT_GE(rows, 7u);
  EXPECT_GE(runs, 1u);
}

// The built binary: the dispatch, the exit codes, the streams.
TEST(ConsentCommandBinary, PrintsTheTableAndExits0OrSaysWhatWasExpectedAndExits2) {
  ScratchDir dir;
  // "1111" leads to an error event and "" to no decision, but both are valid questions, so the
  // command still exits with 0.
  for (const ConsentArgs& a : {Args("11001010110", 1), Args("1111"), Args("")}) {
    std::vector<std::string> args = {"consent", a.purposes};
    // Passed on only when given, so that the child also goes through the case without a number.
    if (a.gdpr_given) args.push_back(std::to_string(a.gdpr_applies));
    const RunResult run = RunBinary(args, dir.Path());
    EXPECT_EQ(run.code, 0) << a.purposes << run.err;
    // The child must print exactly what the function returns in this process, with nothing before
    // or after it.
    EXPECT_EQ(run.out, ConsentTable(a));
    EXPECT_EQ(run.err, "");
  }
  const RunResult bad = RunBinary({"consent", "1", "maybe"}, dir.Path());
  EXPECT_EQ(bad.code, 2);
  // A refused argument must not leave part of a table on standard output.
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "armory: consent GDPR_APPLIES 'maybe'" + kNotNumber + "\n");

  // Its own help, wherever it is asked for after "consent".
  for (const std::vector<std::string>& asked : {std::vector<std::string>{"consent", "--help"},
                                                std::vector<std::string>{"consent", "-h", "1"},
                                                std::vector<std::string>{"consent", "111", "1", "--help"}}) {
    const RunResult own = RunBinary(asked, dir.Path());
    EXPECT_EQ(own.code, 0) << asked.back();
    EXPECT_EQ(own.out, headless::ConsentHelpText());
    EXPECT_EQ(own.err, "");
  }
  EXPECT_THAT(headless::ConsentHelpText(), StartsWith("usage: armory consent PURPOSES [GDPR_APPLIES]\n"));

  const RunResult help = RunBinary({"--help"}, dir.Path());
  EXPECT_EQ(help.code, 0);
  EXPECT_THAT(help.out, HasSubstr("\n       armory consent PURPOSES [GDPR_APPLIES]\n"));
  EXPECT_THAT(help.out, HasSubstr("docs/consent.md"));
}

}  // namespace
}  // namespace armory::test

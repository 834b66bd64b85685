// `armory report --html FILE`: one page that opens with no network, whose
// tables say what the terminal's do, and that a browser draws as a chart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/report/report_command.h"
#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// ---- reading the page back

// Whether the page is well-formed: every element closed in order (or one
// of HTML's void elements), every attribute quoted, every '&' an entity,
// no '<' or '>' in text. Empty, or the first problem and where.
std::string WellFormed(std::string_view page) {
  // These never go on the stack of open elements, so a closing tag for one of them is reported as
  // closing the wrong element.
  static const std::vector<std::string_view> kVoid = {"meta", "br", "hr", "img", "input", "link"};
  static const std::vector<std::string_view> kEntities = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
  constexpr std::string_view kDoctype = "<!DOCTYPE html>";
  if (!page.starts_with(kDoctype)) return "no <!DOCTYPE html> first";
  // Names of the elements still open, innermost last. A closing tag must name the last one, and
  // the stack must be empty at the end of the page.
  std::vector<std::string> open;
  // The cast matters: std::isalnum is undefined for a negative char, which a byte of a UTF-8
  // letter can be.
  auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
  // The loop has no step of its own: each branch moves i past what it has read, or returns.
  for (size_t i = kDoctype.size(); i < page.size();) {
    const char c = page[i];
    const std::string where = " at " + std::to_string(i);
    if (c == '&') {
      bool known = false;
      for (std::string_view e : kEntities) known = known || page.substr(i).starts_with(e);
      if (!known) return "a bare '&'" + where;
      // Only the '&' is stepped over. The rest of the entity, such as "amp;", passes as plain text
      // on the next turns.
      ++i;
      continue;
    }
    if (c == '>') return "a bare '>'" + where;
    if (c != '<') {
      ++i;
      continue;
    }
    if (page.substr(i).starts_with("</")) {
      // For "</td>" at i, j stops at i + 4 and the name is the two characters from i + 2. A blank
      // before the '>' is reported as an unended tag.
      size_t j = i + 2;
      while (j < page.size() && name_char(page[j])) ++j;
      const std::string name(page.substr(i + 2, j - i - 2));
      if (j >= page.size() || page[j] != '>') return "a closing tag </" + name + " not ended by '>'" + where;
      if (open.empty() || open.back() != name)
        return "</" + name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">") + where;
      open.pop_back();
      i = j + 1;
      continue;
    }
    size_t j = i + 1;
    while (j < page.size() && name_char(page[j])) ++j;
    const std::string name(page.substr(i + 1, j - i - 1));
    // This also turns down an HTML comment, since '!' is not a name character.
    if (name.empty()) return "a bare '<'" + where;
    // Each turn skips blanks, then reads either the end of the tag or one attribute. Only ' '
    // separates attributes; a line break there is reported as an attribute without a value.
    for (;;) {
      while (j < page.size() && page[j] == ' ') ++j;
      if (j >= page.size()) return "<" + name + " not ended" + where;
      // An element closed by "/>" is complete whatever its name, so it is not pushed as open.
      if (page.substr(j).starts_with("/>")) {
        j += 2;
        break;
      }
      if (page[j] == '>') {
        ++j;
        if (std::find(kVoid.begin(), kVoid.end(), name) == kVoid.end()) open.push_back(name);
        break;
      }
      const size_t attr = j;
      while (j < page.size() && name_char(page[j])) ++j;
      // The size check comes before page[j + 1] is read, so a page cut off after an attribute's
      // name gives a message and not a read past the end.
      if (j == attr || j + 1 >= page.size() || page[j] != '=' || page[j + 1] != '"')
        return "an attribute of <" + name + "> without a quoted value" + where;
      const size_t close = page.find('"', j + 2);
      if (close == std::string_view::npos) return "an attribute of <" + name + "> not closed" + where;
      const std::string_view value = page.substr(j + 2, close - j - 2);
      if (value.find('<') != std::string_view::npos) return "'<' in an attribute of <" + name + ">" + where;
      j = close + 1;
    }
    // The style sheet is raw text up to its end tag.
    if (name == "style") {
      // Selectors such as "a > b" would fail the text rules above, so the sheet is skipped.
      // Stopping at "</style>" and not after it lets the closing-tag branch pop "style" from the
      // stack.
      const size_t end = page.find("</style>", j);
      if (end == std::string_view::npos) return "<style> not closed";
      j = end;
    }
    i = j;
  }
  // Names only the innermost open element; the ones around it are open too.
  if (!open.empty()) return "<" + open.back() + "> never closed";
  return {};
}

std::string Unescaped(std::string text) {
  // "&amp;" comes last so that an escaped entity is not undone twice: "&amp;lt;" becomes "&lt;",
  // where the other order would give "<".
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : kEntities)
    for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), plain);
  return text;
}

// The cells of every total row of the page, in order.
std::vector<std::vector<std::string>> PageTotals(const std::string& page) {
  std::vector<std::vector<std::string>> totals;
  for (size_t at = 0; (at = page.find("<tr class=\"total\">", at)) != std::string::npos;) {
    const size_t end = page.find("</tr>", at);
    std::vector<std::string> cells;
    // When no cell is left, find returns npos, which is not below end, so the loop stops.
    // Searching from c + 1 moves past the "<td" just read.
    for (size_t c = page.find("<td", at); c < end; c = page.find("<td", c + 1)) {
      // The cell's text starts after the '>' of its own tag, so attributes on the <td> do not end
      // up in it.
      const size_t from = page.find('>', c) + 1;
      const std::string cell = Unescaped(page.substr(from, page.find("</td>", from) - from));
      // Blank cells are dropped because TextTotals cannot see them: in the terminal they are only
      // more blanks. Both readers must drop them for the totals to compare equal.
      if (!cell.empty()) cells.push_back(cell);
    }
    totals.push_back(cells);
    at = end;
  }
  return totals;
}

// The cells of every total line of the terminal's tables: the columns are
// two blanks apart or more.
std::vector<std::vector<std::string>> TextTotals(const std::string& text) {
  std::vector<std::vector<std::string>> totals;
  for (const std::string& line : Lines(text)) {
    // The blank after the word keeps out a line that merely starts with the same letters.
    if (!line.starts_with("total ")) continue;
    std::vector<std::string> cells;
    for (size_t at = 0; at < line.size();) {
      // One blank belongs to the cell, two end it: "total  1  0.005500 USD" gives "total", "1" and
      // "0.005500 USD".
      const size_t end = line.find("  ", at);
      const std::string cell = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!cell.empty()) cells.push_back(cell.substr(cell.find_first_not_of(' ')));
      if (end == std::string::npos) break;
      // Jumps over the whole gap, however wide the column's padding is. With nothing but blanks
      // left this is npos, which ends the loop.
      at = line.find_first_not_of(' ', end);
    }
    totals.push_back(cells);
  }
  return totals;
}

// Both outputs of a single run, so that a test can hold the page against the terminal's text.
struct Page {
  std::string text;  // the terminal's report
  std::string html;
};

// The report of `trace` with its page, through the command.
Page Report(const ScratchDir& dir, const std::string& trace) {
  WriteText(dir / "t.jsonl", trace);
  const std::string path = (dir / "t.jsonl").string(), html = (dir / "report.html").string();
  // The arguments are views into path and html, which therefore have to stay alive until the
  // command has run.
  const std::vector<std::string_view> args = {path, "--html", html};
  const report::ParsedReport parsed = report::ParseReportArgs(args);
  // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
  // return a Page.
  EXPECT_EQ(parsed.error, "");
  std::ostringstream out, err;
  EXPECT_EQ(report::RunReportCommand(*parsed.args, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  return {out.str(), ReadText(html)};
}

// One advert shown and paid by MAX, one request refused by the countdown, and one AdMob banner
// payment. MAX's value is in dollars and AdMob's in micros, so the revenue is 0.004 + 1500 /
// 1,000,000 = 0.0055 USD. The first placement holds the characters that HTML must escape.
const std::string kTrace =
    R"({"frame":60,"t":1,"game_t":1,"type":"ad_request","format":"interstitial","placement":"<b>&\"x","outcome":"shown","network":"max"}
{"frame":60,"t":1,"game_t":1,"type":"ad_shown","network":"max","format":"interstitial"}
{"frame":60,"t":1,"game_t":1,"type":"ad_paid","network":"max","format":"interstitial","value":0.004,"currency":"USD"}
{"frame":300,"t":5,"game_t":5,"type":"ad_closed","network":"max","format":"interstitial"}
{"frame":600,"t":10,"game_t":10,"type":"ad_request","format":"interstitial","placement":"Home","outcome":"countdown","seconds_left":11}
{"frame":900,"t":15,"game_t":15,"type":"ad_paid","network":"admob","format":"banner","value":1500,"currency":"USD"}
)";

TEST(ReportPage, IsWellFormedSelfContainedAndHasTheTerminalsTotals) {
  ScratchDir dir;
  const Page page = Report(dir, kTrace);
  // Checked first because PageTotals searches for literal tags and relies on rows and cells being
  // closed.
  EXPECT_EQ(WellFormed(page.html), "");
  // Anything here could make a browser reach outside the page. "http:" also rules out a namespace
  // address on the <svg>, which inline SVG in HTML does not need.
  for (const char* fetching : {"http:", "https:", "<script", "<link", "src=", "href=", "url(", "@import"})
    EXPECT_THAT(page.html, Not(HasSubstr(fetching)));
  EXPECT_THAT(page.html, HasSubstr("<svg"));
  // The trace's text is text on the page, never markup.
  EXPECT_THAT(page.html, HasSubstr("&lt;b&gt;&amp;&quot;x"));
  EXPECT_THAT(page.html, Not(HasSubstr("<b>")));
  const auto text_totals = TextTotals(page.text);
  // ASSERT, since both elements are indexed below.
  ASSERT_EQ(text_totals.size(), 2u) << page.text;  // adverts, refused requests
  EXPECT_EQ(PageTotals(page.html), text_totals);
  // After "total": 1 request, 0 loads, 0 fills, 1 show, 0 rewards, 2 impressions and the revenue.
  // The refused request is not among the requests here; it is the 1 in the next table.
  EXPECT_EQ(text_totals[0], (std::vector<std::string>{"total", "1", "0", "0", "1", "0", "2", "0.005500 USD"}));
  EXPECT_EQ(text_totals[1], (std::vector<std::string>{"total", "1"}));
  EXPECT_THAT(page.text, HasSubstr("\nThe page: " + (dir / "report.html").string() + "\n"));
  // Nothing but the trace and the page: the page's draft took its name.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 2u);
}

// ---- the page in a browser

uint32_t U32(const uint8_t* p) {
  // PNG stores its numbers with the high byte first: 00 00 04 4c is 1100. Widening each byte
  // before the shift keeps a high first byte out of an int's sign bit.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The pixels run left to right from the top row down. They are only filled when error is empty,
// though width and height may be set even then.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel
  std::string error;
};

// A browser's PNG: 8-bit RGB or RGBA, not interlaced, any of the five row
// filters.
Picture DecodePng(const std::string& file) {
  Picture pic;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  if (file.size() < 8 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0) {
    pic.error = "not a PNG file";
    return pic;
  }
  // The compressed image is one zlib stream that may be cut across several IDAT chunks at any
  // byte, so the pieces are joined before inflating.
  std::vector<uint8_t> packed;
  uint8_t depth = 0, colour = 0, interlace = 0;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum: 12 bytes around the
  // data. The checksums are not compared.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t size = U32(bytes + at);
    // A chunk that claims more than the file holds ends the walk; the checks below then judge what
    // was gathered.
    if (at + 12 + size > file.size()) break;
    const std::string type(file.substr(at + 4, 4));
    const uint8_t* data = bytes + at + 8;
    if (type == "IHDR") {
      pic.width = U32(data);
      pic.height = U32(data + 4);
      depth = data[8];
      colour = data[9];
      interlace = data[12];
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + size);
    }
    at += 12 + size;
  }
  // A file without an IHDR chunk ends here too, as depth is still 0.
  if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) {
    pic.error = "a PNG of depth " + std::to_string(depth) + ", colour type " + std::to_string(colour);
    return pic;
  }
  const size_t channels = colour == 6 ? 4 : 3;
  const size_t stride = pic.width * channels;
  // Each row has one filter byte before its pixels: 1100 RGBA pixels take 4400 bytes, so 4401
  // here.
  std::vector<uint8_t> raw((stride + 1) * pic.height);
  // In and out: uncompress reads the room there is and writes back the bytes it produced. A short
  // image would otherwise pass with zeros at its end.
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, packed.data(), packed.size()) != Z_OK || raw_size != raw.size()) {
    pic.error = "the image data does not inflate to its size";
    return pic;
  }
  // The standard treats the row above the first one as zeros.
  std::vector<uint8_t> row(stride), above(stride, 0);
  for (uint32_t y = 0; y < pic.height; ++y) {
    const uint8_t* in = &raw[y * (stride + 1)];
    const uint8_t filter = in[0];
    for (size_t x = 0; x < stride; ++x) {
      // The same channel's byte in the pixel to the left (a), above (b) and above left (c), with 0
      // outside the picture. They are ints so that a + b does not wrap.
      const int a = x >= channels ? row[x - channels] : 0, b = above[x],
                c = x >= channels ? above[x - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          // Paeth picks the neighbour closest to a + b - c, with ties going to a, then b. For a =
          // 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      // The sum wraps at 256 as the format asks: 250 + 10 gives 4.
      row[x] = static_cast<uint8_t>(in[1 + x] + predicted);
    }
    // Only red, green and blue are kept; an alpha byte is stepped over.
    for (size_t x = 0; x < pic.width; ++x)
      for (size_t k = 0; k < 3; ++k) pic.rgb.push_back(row[x * channels + k]);
    // The next row's filter refers to the finished bytes, not to the filtered ones in raw.
    above = row;
  }
  return pic;
}

// Counts pixels within 10 of the colour in every channel, so for 0x4c (76) a red from 66 to 86.
// The bytes become ints before the subtraction, so a difference may be negative.
size_t PixelsNear(const Picture& pic, uint8_t r, uint8_t g, uint8_t b) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < pic.rgb.size(); i += 3)
    n += std::abs(pic.rgb[i] - r) <= 10 && std::abs(pic.rgb[i + 1] - g) <= 10 && std::abs(pic.rgb[i + 2] - b) <= 10;
  return n;
}

// Chromium on PATH (Debian's package installs /usr/bin/chromium), or where
// ARMORY_CHROMIUM says.
std::string FindChromium() {
  // A set value wins over PATH and is not checked here; a wrong one shows up when Screenshot tries
  // to run it. An empty value counts as unset.
  if (const char* set = std::getenv("ARMORY_CHROMIUM"); set && *set) return set;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  // Folders go in PATH order, and both names are tried in one folder before the next.
  for (std::string folder; std::getline(folders, folder, ':');)
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path candidate = fs::path(folder) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  return {};
}

// Runs the browser once to take the page's picture. The one-shot screenshot
// has been seen to hang, so it runs in a process group of its own that is
// ended after a minute. Empty, or what went wrong.
std::string Screenshot(const std::string& chromium, const ScratchDir& dir, const fs::path& page, const fs::path& png) {
  // The first entry is the program's own name. The profile is kept in the scratch folder, away
  // from that of whoever runs the tests, and the window's width is the picture width the test
  // expects.
  std::vector<std::string> args = {chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + (dir / "profile").string(),
                                   "--window-size=1100,1500",
                                   "--virtual-time-budget=2000",
                                   "--screenshot=" + png.string(),
                                   "file://" + page.string()};
  // Chromium will not start as root without it; a person's run keeps the
  // sandbox.
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  // The pointers lead into the strings of args, so args must not change from here on; that is why
  // the sandbox option is inserted first. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path log = dir / "chromium.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so stdout is already the log when stderr is
  // made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose number is the child's own pid. kill(-pid) then reaches the
  // browser's helper processes but not the test itself.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  // posix_spawn returns its error number and need not set errno, hence strerror(rc).
  const int rc = posix_spawn(&pid, chromium.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return "cannot start " + chromium + ": " + std::strerror(rc);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the browser still runs; any other result ends the polling.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      kill(-pid, SIGKILL);
      // Collects the killed process so that no zombie stays behind.
      waitpid(pid, &status, 0);
      return "chromium took more than 60 s to take the screenshot; its log:\n" + ReadText(log);
    }
    usleep(50'000);
  }
  // What it started in its group goes with it.
  kill(-pid, SIGKILL);
  // The number printed is the raw wait status, so an exit code of 1 reads as 256 on Linux.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "chromium ended with status " + std::to_string(status) + "; its log:\n" + ReadText(log);
  // An exit code of 0 alone does not show that a picture was written.
  if (!fs::exists(png)) return "chromium saved no picture; its log:\n" + ReadText(log);
  return {};
}

TEST(ReportPage, ChromiumDrawsTheChartsBarsAndLine) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    // CI's set-up installs it (scripts/setup.sh); only a developer's
    // machine may lack it.
    if (std::getenv("CI")) FAIL() << "chromium is not on PATH, though scripts/setup.sh installs it for the tests";
    GTEST_SKIP() << "chromium is not installed: scripts/setup.sh installs it (apt-get install chromium), "
                    "or set ARMORY_CHROMIUM to a Chromium binary";
  }
  const RunResult run = RunText(ReadText(SourcePath("tests/scenarios/adverts_on_screen.scn")));
  ASSERT_EQ(run.code, 0) << run.err;
  ScratchDir dir;
  // Also leaves report.html in the folder, which is the file the browser opens below.
  const Page page = Report(dir, run.json);
  const fs::path png = dir / "report.png";
  const std::string problem = Screenshot(chromium, dir, dir / "report.html", png);
  ASSERT_EQ(problem, "");
  const Picture pic = DecodePng(ReadText(png));
  ASSERT_EQ(pic.error, "");
  // The width follows from --window-size in Screenshot, so the two have to change together.
  EXPECT_EQ(pic.width, 1100u);
  // The bars of requests and the line of revenue, in their colours.
  EXPECT_GT(PixelsNear(pic, 0x4c, 0x78, 0xa8), 1000u);
  // The counts are floors: the layout may shift as long as each colour still covers that much of
  // the picture.
  EXPECT_GT(PixelsNear(pic, 0xf5, 0x85, 0x18), 500u);
  // And the tables' text: dark pixels on the light page.
  EXPECT_GT(PixelsNear(pic, 0x1f, 0x29, 0x37), 2000u);
}

}  // namespace
}  // namespace armory::test

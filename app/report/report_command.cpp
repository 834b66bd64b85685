/*
 * Turns the arguments after "report" into a ReportArgs without touching any file, then runs it:
 * the page's destination is checked, the trace is streamed line by line into a ReportBuilder, and
 * the finished Report is rendered. The first problem ends either stage with a message and, in the
 * run, exit code 2. Apart from the help text, nothing reaches `out` until the whole trace has been
 * read and the page, if asked for, has its final name.
 */
#include "app/report/report_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/report/report_output.h"
#include "app/report/revenue_report.h"
#include "app/report/trace_reader.h"
#include "platform/engine/shown_input.h"

namespace armory::report {

namespace {

namespace fs = std::filesystem;
using engine::Quoted;

// Both codes are also promised in the text of ReportHelp(), so a change here needs one there.
constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;

// The joined line is escaped as a whole, so callers may pass raw system messages. Problems in a
// trace line don't come through here, because they begin with FILE:LINE instead.
std::string Error(std::string_view what, std::string_view expected) {
  return engine::EscapedControls("armory: report: " + std::string(what) + "; expected " + std::string(expected));
}

constexpr std::string_view kTraceExpected = "one JSON event a line, as armory --trace FILE writes them";

// The page goes to a file beside FILE first and takes FILE's name only once
// it is whole: an old page is never lost to a half-written one.
std::string WritePage(const std::string& path, const std::string& page) {
  // mkstemp needs the six X's at the end and replaces them in this very buffer, so `temp` holds
  // the real name afterwards. The file sits beside its target because rename can't move between
  // file systems.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  size_t written = 0;
  while (written < page.size()) {
    // write may take less than it is offered: if 4096 of 10000 bytes go out, the next turn offers
    // 5904 from offset 4096.
    const ssize_t n = write(fd, page.data() + written, page.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A result of 0 sets no errno, so it is reported as a full disk. The code is saved first
      // because close and unlink may overwrite errno.
      const int e = n < 0 ? errno : ENOSPC;
      close(fd);
      unlink(temp.c_str());
      return std::strerror(e);
    }
    written += static_cast<size_t>(n);
  }
  // A page is for people to open: the usual rights, not mkstemp's own.
  const mode_t mask = umask(0);
  umask(mask);
  // The process mask can only be read by setting it, hence the pair of calls above. With a mask of
  // 022 the page gets 0644.
  fchmod(fd, 0666 & ~mask);
  // close can still report a failed write, so it comes before rename, and its failure skips the
  // rename. Either failure leaves an older page as it was.
  if (close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    unlink(temp.c_str());
    return std::strerror(e);
  }
  return {};
}

}  // namespace

// One pass from left to right, with options and the trace in any order. `args` is filled only on
// the last step, so a result with an error never carries half-read arguments.
ParsedReport ParseReportArgs(const std::vector<std::string_view>& args) {
  ParsedReport parsed;
  ReportArgs out;
  bool html_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") {
      // Help doesn't end the loop: a bad argument after it is still an error, but a missing trace
      // is forgiven below.
      out.help = true;
      continue;
    }
    if (!arg.starts_with("--")) {
      if (!out.trace_path.empty()) {
        parsed.error = Error("a second trace " + Quoted(arg), std::string(kReportUsage) + " with one trace");
        return parsed;
      }
      out.trace_path = std::string(arg);
      continue;
    }
    // Without '=' find gives npos and substr keeps the whole word. For --html=out.html the name
    // has 6 of 15 characters, which is how an inline value is noticed.
    const std::string_view name = arg.substr(0, arg.find('='));
    const bool inline_value = name.size() < arg.size();
    if (name != "--html" && name != "--ad-time") {
      parsed.error = Error("unknown option " + Quoted(arg), kReportUsage);
      return parsed;
    }
    const std::string usage = name == "--html" ? "--html FILE" : "--ad-time S";
    if ((name == "--html" && html_given) || (name == "--ad-time" && out.ad_time)) {
      parsed.error = Error(std::string(name) + " given twice", usage + " once");
      return parsed;
    }
    std::string_view value;
    if (inline_value) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      // Stepping `i` here keeps the loop from reading the value again as the trace. A next word
      // starting with "--" is left alone, so `--html --ad-time 5` complains of a missing FILE.
      value = args[++i];
    } else {
      parsed.error = Error(std::string(name) + " without its " + (name == "--html" ? "FILE" : "S"), usage);
      return parsed;
    }
    if (value.empty()) {
      parsed.error = Error(std::string(name) + " with an empty " + (name == "--html" ? "FILE" : "S"), usage);
      return parsed;
    }
    if (name == "--html") {
      out.html_path = std::string(value);
      html_given = true;
      continue;
    }
    double seconds = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // from_chars stops at the first character it can't use, so "20s" fails the end test. It also
    // accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0) {
      parsed.error = Error("--ad-time " + Quoted(value) + " is not a number of seconds",
                           "--ad-time S with S 0 or more, such as --ad-time 20");
      return parsed;
    }
    out.ad_time = seconds;
  }
  if (out.trace_path.empty() && !out.help) {
    parsed.error = Error("no TRACE.jsonl given", std::string(kReportUsage) + ", such as armory report out.jsonl");
    return parsed;
  }
  parsed.args = std::move(out);
  return parsed;
}

std::string ReportHelp() {
  return "usage: " + std::string(kReportUsage) +
         "\n"
         "\n"
         "Reads a trace that armory --trace FILE wrote and prints, per ad network,\n"
         "format and placement, the requests, loads, fills, shows, rewards,\n"
         "impressions and revenue; the requests not shown, by the rule that refused\n"
         "them; and what the networks' publisher policies warn about, each with its\n"
         "game time: two interstitials shown less than AD_TIME apart, a full-screen\n"
         "advert started while another is on screen, a reward granted twice for one\n"
         "video. Revenue is what AppMetrica or Adjust received when the trace has\n"
         "their revenue events, else what the networks paid; the report says which.\n"
         "\n"
         "  --html FILE   also write the report as one self-contained page, with a\n"
         "                chart of requests and revenue over game time\n"
         "  --ad-time S   hold interstitials to S seconds apart (without it: the\n"
         "                AD_TIME the app logged with its remote values, else 20)\n"
         "  -h, --help    this text\n"
         "\n"
         "Exit codes: 0 the report was printed, 2 a bad argument or trace line\n"
         "(FILE:LINE says which), or a page that could not be written.\n"
         "See docs/report.md.\n";
}

int RunReportCommand(const ReportArgs& args, std::ostream& out, std::ostream& err) {
  if (args.help) {
    out << ReportHelp();
    return kExitOk;
  }
  const std::string shown_trace = engine::ShownInput(args.trace_path);
  // The page's folder is checked before the trace is read: a slip there
  // costs no reading.
  if (!args.html_path.empty()) {
    const fs::path page(args.html_path);
    // A bare name such as report.html has an empty parent, which is no folder to the file system,
    // so "." stands in for it.
    const fs::path folder = page.parent_path().empty() ? fs::path(".") : page.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      err << Error("--html " + engine::ShownInput(args.html_path) + ": the folder " +
                       engine::ShownInput(folder.string()) + " does not exist",
                   "a path in an existing folder")
          << '\n';
      return kExitBadInput;
    }
    if (fs::is_directory(page, ec)) {
      err << Error("--html " + engine::ShownInput(args.html_path) + " is a folder", "--html FILE, a page to write")
          << '\n';
      return kExitBadInput;
    }
    // equivalent compares the files, not their spelling, so a link to the trace is caught too.
    // Without this the rename would put the page in the trace's place.
    if (fs::exists(page, ec) && fs::equivalent(page, args.trace_path, ec)) {
      err << Error("--html " + engine::ShownInput(args.html_path) + " is the trace itself",
                   "another file for the page, such as --html report.html")
          << '\n';
      return kExitBadInput;
    }
  }
  TraceLines lines;
  if (const std::string why = lines.Open(args.trace_path); !why.empty()) {
    err << Error("cannot read the trace " + shown_trace + " (" + why + ")", "a trace that armory --trace FILE wrote")
        << '\n';
    return kExitBadInput;
  }
  ReportBuilder builder(fs::path(args.trace_path).filename().string(), ReportOptions{args.ad_time});
  TraceEvent event;
  std::string_view line;
  size_t number = 0;
  size_t count = 0;
  while (lines.Next(line, number)) {
    std::string problem = ParseTraceEvent(line, event);
    // Only parse problems get this ending; what the builder reports is printed as it comes.
    if (!problem.empty()) problem += "; expected " + std::string(kTraceExpected);
    if (problem.empty()) problem = builder.Add(event, number);
    if (!problem.empty()) {
      err << engine::EscapedControls(shown_trace + ":" + std::to_string(number) + ": " + problem) << '\n';
      return kExitBadInput;
    }
    ++count;
  }
  // The loop's end doesn't say why it ended. This is asked before the count, or a failure on the
  // first line would be called an empty file.
  if (!lines.Error().empty()) {
    err << engine::EscapedControls(shown_trace + ": " + lines.Error() + "; expected " + std::string(kTraceExpected))
        << '\n';
    return kExitBadInput;
  }
  if (count == 0) {
    err << engine::EscapedControls(shown_trace + ": the file is empty; expected " + std::string(kTraceExpected))
        << '\n';
    return kExitBadInput;
  }
  const Report report = builder.Finish();
  if (!args.html_path.empty()) {
    // The page is written before the text is printed, so a failed write leaves `out` empty.
    if (const std::string why = WritePage(args.html_path, ReportPage(report)); !why.empty()) {
      err << Error("cannot write the page " + engine::ShownInput(args.html_path) + " (" + why + ")",
                   "a file that can be created")
          << '\n';
      return kExitBadInput;
    }
  }
  out << ReportText(report);
  if (!args.html_path.empty()) out << "\nThe page: " << engine::EscapedControls(args.html_path) << '\n';
  return kExitOk;
}

}  // namespace armory::report

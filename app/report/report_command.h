#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// `armory report TRACE.jsonl [--html FILE] [--ad-time S]`: what a trace says
// the adverts did and earned, read without starting the app
// (revenue_report.h counts, report_output.h prints).
namespace armory::report {

inline constexpr std::string_view kReportUsage = "armory report TRACE.jsonl [--html FILE] [--ad-time S]";

struct ReportArgs {
  std::string trace_path;
  std::string html_path;  // empty: no page
  std::optional<double> ad_time;
  bool help = false;
};

struct ParsedReport {
  std::optional<ReportArgs> args;
  // Empty when the arguments are good; otherwise one line for stderr.
  std::string error;
};

// The arguments after "report". Options take their value as the next
// argument or after '=' (--html=out.html).
ParsedReport ParseReportArgs(const std::vector<std::string_view>& args);

std::string ReportHelp();

// Reads the trace, prints the report to `out` and writes the page. Returns
// 0, or 2 with one line on `err` for a bad trace or a page that cannot be
// written; a bad trace writes no page, and a page is never half written.
int RunReportCommand(const ReportArgs& args, std::ostream& out, std::ostream& err);

}  // namespace armory::report

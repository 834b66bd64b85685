#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/consent_command.h"
#include "app/headless/runner.h"
#include "app/report/report_command.h"

namespace armory::headless {

inline constexpr std::string_view kUsage =
    "armory [--headless] [--scenario FILE] [--scene NAME] [--trace FILE] [--data-dir DIR] [--remote-values FILE] "
    "[--screenshot T:FILE.png]... [--verbose] [-h|--help]";

struct CommandLine {
  RunOptions options;
  bool headless = false;
  bool help = false;
  // The readable trace on stdout even for the demo, which otherwise prints
  // what it did in a few lines.
  bool verbose = false;
  // `armory consent ...`: print the consent table instead of running.
  std::optional<ConsentArgs> consent;
  // `armory report ...`: read a trace and print what the adverts earned.
  std::optional<report::ReportArgs> report;
  // Empty when the arguments are good; otherwise one line for stderr.
  std::string error;
};

// The arguments after the program's name. Options take their value as the
// next argument or after '=' (--trace=out.jsonl). A first argument
// "consent" or "report" is that command, with arguments of its own.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

std::string HelpText();

}  // namespace armory::headless

#include "app/headless/command_line.h"

namespace armory::headless {

namespace {

struct ValueOption {
  std::string_view name;
  std::string_view value_name;
  std::string RunOptions::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--scenario", "FILE", &RunOptions::scenario_path},
    {"--trace", "FILE", &RunOptions::trace_path},
    {"--data-dir", "DIR", &RunOptions::data_dir},
};

std::string Error(std::string_view what, std::string_view expected) {
  return "armory: " + std::string(what) + "; expected " + std::string(expected);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine cl;
  std::vector<std::string_view> seen;
  auto once = [&](std::string_view name) {
    for (std::string_view s : seen)
      if (s == name) return false;
    seen.push_back(name);
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg.substr(0, arg.find('='));
    const bool has_inline_value = name.size() < arg.size();
    if (name == "--headless" || name == "--help") {
      if (has_inline_value) {
        cl.error = Error(std::string(name) + " takes no value", std::string(name) + " alone");
        return cl;
      }
      (name == "--help" ? cl.help : cl.headless) = true;
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& o : kValueOptions)
      if (o.name == name) option = &o;
    if (!option) {
      cl.error = Error("unknown argument '" + std::string(arg) + "'", kUsage);
      return cl;
    }
    const std::string usage = std::string(option->name) + " " + std::string(option->value_name);
    if (!once(option->name)) {
      cl.error = Error(std::string(option->name) + " given twice", usage + " once");
      return cl;
    }
    std::string_view value;
    if (has_inline_value) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      value = args[++i];
    } else {
      cl.error = Error(std::string(option->name) + " without its " + std::string(option->value_name), usage);
      return cl;
    }
    if (value.empty()) {
      cl.error = Error(std::string(option->name) + " with an empty " + std::string(option->value_name), usage);
      return cl;
    }
    cl.options.*(option->field) = std::string(value);
  }
  return cl;
}

std::string HelpText() {
  return "usage: " + std::string(kUsage) +
         "\n"
         "\n"
         "Plays a scenario on the simulated phone in virtual time and prints the\n"
         "readable trace. Without --scenario it plays the built-in demo.\n"
         "\n"
         "  --headless        no window (the only mode of this build)\n"
         "  --scenario FILE   the scenario to play\n"
         "  --trace FILE      also write the trace as JSON lines to FILE\n"
         "  --data-dir DIR    keep preferences in DIR/preferences.sqlite3; without it\n"
         "                    every run starts from an empty in-memory store\n"
         "  --help            this text\n"
         "\n"
         "Exit codes: 0 the scenario ran to its end, 1 an expectation failed or an\n"
         "until timed out, 2 a bad argument, file or scenario line.\n"
         "See docs/scenarios.md for the scenario language.\n";
}

}  // namespace armory::headless

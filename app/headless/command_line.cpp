/*
 * Turns the program's arguments into a CommandLine and builds the help text; it reports problems
 * as text in the result and prints nothing itself. A first word of consent or report hands the
 * remaining arguments to that command's own parser. Other arguments go through one left-to-right
 * loop that sets flags, stores values through a table of option names, and stops at the first
 * error. The scene name is checked against the app's scenes only after that loop, so a bad
 * argument anywhere is reported before an unknown scene. The usage strings quoted in errors also
 * open the help text, which keeps the two in step.
 */
#include "app/headless/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/app_scenes.h"
#include "platform/engine/shown_input.h"

namespace armory::headless {

namespace {

using engine::Quoted;

// Ties an option's spelling to the RunOptions string that receives its value. The pointer to
// member lets the parser handle every row with the same code; value_name is used only in messages.
struct ValueOption {
  std::string_view name;
  std::string_view value_name;
  std::string RunOptions::*field;
};

// A new option that takes one text needs a row here and a std::string member in RunOptions; the
// loop in ParseCommandLine then handles both its forms, its repeats and its empty values. The help
// text does not read this table and needs its own entry.
constexpr ValueOption kValueOptions[] = {
    {"--scenario", "FILE", &RunOptions::scenario_path},
    {"--scene", "NAME", &RunOptions::first_scene},
    {"--trace", "FILE", &RunOptions::trace_path},
    {"--data-dir", "DIR", &RunOptions::data_dir},
    {"--remote-values", "FILE", &RunOptions::remote_values_path},
};

std::string Error(std::string_view what, std::string_view expected) {
  // Escaping runs over the joined line, so argument text pasted into either part is covered even
  // where the caller did not quote it. No line end is added.
  return engine::EscapedControls("armory: " + std::string(what) + "; expected " + std::string(expected));
}

constexpr std::string_view kScreenshotUsage = "--screenshot T:FILE.png, such as --screenshot 1.5:shot.png";

// T:FILE.png: T seconds of game time (the first ':' ends it), then a PNG
// file's path. Empty when good; otherwise the line for stderr.
std::string ParseScreenshot(std::string_view value, Screenshot& shot) {
  // For 1.5:shot.png the colon is at 3, which gives the time 1.5 and the path shot.png.
  const size_t colon = value.find(':');
  if (colon == std::string_view::npos)
    return Error("--screenshot " + Quoted(std::string(value)) + " has no time", kScreenshotUsage);
  const std::string_view time = value.substr(0, colon);
  const std::string_view path = value.substr(colon + 1);
  // A second ':' is almost always a typo (1:2:a.png, a time written as
  // minutes:seconds) that would quietly name the file "2:a.png".
  if (path.find(':') != std::string_view::npos)
    return Error("--screenshot " + Quoted(std::string(value)) + " has more than one ':'",
                 "--screenshot T:FILE.png with one ':' between the seconds and the file, such as "
                 "--screenshot 1.5:shot.png");
  double seconds = 0;
  // from_chars stops at the first character that does not fit, so 1.5s parses as 1.5 with end on
  // the s; comparing end with the end of the text refuses it. It also accepts inf and nan, which
  // isfinite turns away.
  auto [end, ec] = std::from_chars(time.data(), time.data() + time.size(), seconds);
  if (time.empty() || ec != std::errc() || end != time.data() + time.size() || !std::isfinite(seconds))
    return Error("--screenshot time " + Quoted(std::string(time)) + " is not a number of seconds", kScreenshotUsage);
  if (seconds < 0)
    return Error("--screenshot time " + engine::ShownInput(time) + " is negative",
                 "--screenshot T:FILE.png with T 0 seconds of game time or more");
  // The length test refuses a bare .png with no name before it, while a.png, five characters long,
  // passes. Only the all-lower and all-upper endings count, so a.Png is refused.
  const bool png = path.size() > 4 && (path.ends_with(".png") || path.ends_with(".PNG"));
  if (!png)
    return Error("--screenshot file " + Quoted(std::string(path)) + " is not a .png file", kScreenshotUsage);
  // shot is written only here, after every check, so a failed parse leaves the caller's value as
  // it was.
  shot = {seconds, std::string(path)};
  return {};
}

}  // namespace

// A non-empty error marks the result as unfinished: what was read before the error stays in it, so
// --help followed by an unknown argument returns with both help and error set.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine cl;
  // Only the first position selects a command, and its word is dropped before the rest is passed
  // on. Both the parsed arguments and the error are copied over, whichever way the parse went.
  if (!args.empty() && args[0] == "consent") {
    ParsedConsent consent = ParseConsentArgs({args.begin() + 1, args.end()});
    cl.consent = std::move(consent.args);
    cl.error = std::move(consent.error);
    return cl;
  }
  if (!args.empty() && args[0] == "report") {
    report::ParsedReport parsed = report::ParseReportArgs({args.begin() + 1, args.end()});
    cl.report = std::move(parsed.args);
    cl.error = std::move(parsed.error);
    return cl;
  }
  std::vector<std::string_view> seen;
  // Returns false for a name already seen, and records it otherwise. Flags never come here:
  // repeating one just sets the same bool again.
  auto once = [&](std::string_view name) {
    for (std::string_view s : seen)
      if (s == name) return false;
    seen.push_back(name);
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Without an '=' find returns npos and substr yields the whole argument, so name and arg are
    // then equally long.
    std::string_view name = arg.substr(0, arg.find('='));
    // This has to be settled before -h is renamed: for -h=x the lengths are 2 and 4, but the
    // longer --help would compare as 6 and 4 and hide the value.
    const bool has_inline_value = name.size() < arg.size();
    if (name == "-h") name = "--help";
    if (name == "--headless" || name == "--help" || name == "--verbose") {
      if (has_inline_value) {
        cl.error = Error(std::string(name) + " takes no value", std::string(name) + " alone");
        return cl;
      }
      (name == "--help" ? cl.help : name == "--verbose" ? cl.verbose : cl.headless) = true;
      continue;
    }
    // The only option that may be given again: one picture a time.
    const bool screenshot = name == "--screenshot";
    // Its field is null because a screenshot is parsed and appended to a list; the screenshot
    // branch below must continue before the store through option->field. The entry exists so that
    // the messages about missing and empty values work for it too.
    static constexpr ValueOption kScreenshotOption{"--screenshot", "T:FILE.png", nullptr};
    const ValueOption* option = screenshot ? &kScreenshotOption : nullptr;
    for (const ValueOption& o : kValueOptions)
      if (o.name == name) option = &o;
    // Reached only when the word stands later on the line. As an option's value, as in --scene
    // consent, it has already been consumed and is not mistaken for the command.
    if (!option && arg == "consent") {
      cl.error = Error("consent must be the first argument", kConsentUsage);
      return cl;
    }
    if (!option && arg == "report") {
      cl.error = Error("report must be the first argument", report::kReportUsage);
      return cl;
    }
    if (!option) {
      cl.error = Error("unknown argument " + Quoted(std::string(arg)), kUsage);
      return cl;
    }
    const std::string usage = std::string(option->name) + " " + std::string(option->value_name);
    // Checked before the value is read, so --scene A --scene is reported as given twice, not as
    // lacking its name.
    if (!screenshot && !once(option->name)) {
      cl.error = Error(std::string(option->name) + " given twice", usage + " once");
      return cl;
    }
    std::string_view value;
    if (has_inline_value) {
      // Only the first '=' separates, so --trace=a=b.jsonl names the file a=b.jsonl.
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      // Advancing i keeps the loop from reading the value as an argument of its own. A next
      // argument that starts with -- is left alone as another option, so such a value has to be
      // written with '='. A single dash is accepted, which lets --screenshot -1:a.png reach the
      // message about negative times.
      value = args[++i];
    } else {
      cl.error = Error(std::string(option->name) + " without its " + std::string(option->value_name), usage);
      return cl;
    }
    // Catches both --scene= and an empty separate argument. An empty first_scene means no scene
    // was asked for in the check after the loop, so an empty name must not get that far.
    if (value.empty()) {
      cl.error = Error(std::string(option->name) + " with an empty " + std::string(option->value_name), usage);
      return cl;
    }
    if (screenshot) {
      Screenshot shot;
      // Success returns an empty text, so this assignment leaves error clear for the next
      // argument.
      cl.error = ParseScreenshot(value, shot);
      if (!cl.error.empty()) return cl;
      cl.options.screenshots.push_back(std::move(shot));
      continue;
    }
    cl.options.*(option->field) = std::string(value);
  }
  if (!cl.options.first_scene.empty()) {
    const std::vector<std::string> scenes = AppSceneNames();
    // The match is exact, including case, and the error lists every scene name, separated by
    // commas.
    if (std::find(scenes.begin(), scenes.end(), cl.options.first_scene) == scenes.end()) {
      std::string names;
      for (const std::string& scene : scenes) names += (names.empty() ? "" : ", ") + scene;
      cl.error = Error("unknown scene " + Quoted(cl.options.first_scene), "--scene NAME with one of " + names);
    }
  }
  return cl;
}

std::string HelpText() {
#ifdef ARMORY_HAS_DESKTOP
  constexpr std::string_view kWindowNote = "";
#else
  // The note ends with its own blank line, so the build with a window, where it is empty, shows no
  // gap in the help.
  constexpr std::string_view kWindowNote =
      "This build has no window (it was built without SDL2): it always plays\n"
      "headless, and --screenshot needs a build with SDL2 and SDL2_ttf.\n"
      "\n";
#endif
  return "usage: " + std::string(kUsage) +
         "\n"
         "       " +
         std::string(kConsentUsage) +
         "\n"
         "       " +
         std::string(report::kReportUsage) +
         "\n"
         "\n" +
         std::string(kWindowNote) +
         "Opens the player window when there is a display (DISPLAY or\n"
         "WAYLAND_DISPLAY); F1 in it lists the keys. Otherwise, with --headless or\n"
         "--scenario, plays a scenario on the simulated phone in virtual time and\n"
         "prints the readable trace. Without --scenario it plays the built-in demo\n"
         "and says in a few lines what it did (--verbose for every event).\n"
         "\n"
         "  --headless        no window: play the demo or the scenario headless\n"
         "  --scenario FILE   the scenario to play (always headless)\n"
         "  --scene NAME      open the app on this scene instead of its first, in the\n"
         "                    window or headless (a scenario's plain launch too);\n"
         "                    ads-test starts the services and opens the ads test\n"
         "  --trace FILE      also write the trace as JSON lines to FILE\n"
         "  --data-dir DIR    keep preferences in DIR/preferences.sqlite3; without it\n"
         "                    the window keeps them in the data folder\n"
         "                    ($XDG_DATA_HOME/armory or ~/.local/share/armory)\n"
         "                    and a headless run starts from an empty in-memory\n"
         "                    store; the headless demo always plays in memory\n"
         "  --remote-values FILE\n"
         "                    a JSON object of values the simulated Remote Config\n"
         "                    server holds, such as {\"AdTime\": 30, \"Reviewbool\": true}:\n"
         "                    the app's remote keys only, each of its kind; in the\n"
         "                    window or headless (a scenario's firebase value steps\n"
         "                    come after it)\n"
         "  --screenshot T:FILE.png\n"
         "                    save the screen (540x960) at game time T seconds;\n"
         "                    may be given more than once\n"
         "  --verbose         print every event of the demo as the readable trace\n"
         "                    (a --scenario run always does)\n"
         "  -h, --help        this text\n"
         "\n"
         "armory consent PURPOSES [GDPR_APPLIES] starts nothing: it prints what the\n"
         "stored TCF values lead to, one line an item: PURPOSES as\n"
         "\"IABTCF_PurposeConsents\" holds it ('1' a purpose consented, any other\n"
         "character not), GDPR_APPLIES as \"IABTCF_gdprApplies\" (0 when not given);\n"
         "then the eleven purpose slots, ispersonlizd and why, or the error event\n"
         "of a text the app cannot read, and what the start-up forwards to\n"
         "Firebase, Adjust and MAX. armory consent --help says more; see also\n"
         "docs/consent.md.\n"
         "\n"
         "armory report TRACE.jsonl starts nothing: it reads a trace that --trace\n"
         "wrote and prints, per ad network, format and placement, the requests,\n"
         "fills, shows, rewards, impressions and revenue, the requests refused by\n"
         "rule, and the publisher policy warnings with their game time; --html FILE\n"
         "also writes it as one page with a chart. armory report --help has the\n"
         "rest; see docs/report.md.\n"
         "\n"
         "Exit codes: 0 the scenario ran to its end, 1 an expectation failed or an\n"
         "until timed out, 2 a bad argument, file or scenario line, a trace that\n"
         "could not be written or a screenshot not taken, 130 (143) stopped by Ctrl-C\n"
         "(SIGTERM) with everything traced and stored up to then. armory consent: 0 for every\n"
         "text, 2 a bad argument. armory report: 0 the report was printed, 2 a bad\n"
         "argument or trace line.\n"
         "See docs/scenarios.md for the scenario language.\n";
}

}  // namespace armory::headless

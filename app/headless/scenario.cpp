#include "app/headless/scenario.h"

#include <cstdio>

#include "app/headless/app_words.h"
#include "platform/engine/shown_input.h"
#include "platform/sim/sim_steps.h"

namespace armory::headless {

namespace {

using namespace sim::scenario;

ScenarioWords MakeAppScenarioWords() {
  ScenarioWords words;
  AddAppSteps(words);
  AddAppConditions(words);
  AddTraceConditions(words);
  AddSettingSteps(words);
  AddAdsSteps(words);
  AddAdRequestSteps(words);
  sim::AddDeviceProfileSteps(words);
  sim::AddSensorSteps(words);
  sim::AddPermissionSteps(words);
  sim::AddJavaBridgeSteps(words);
  sim::AddPingSteps(words);
  sim::AddAdNetworkSteps(words);
  sim::AddFirebaseSteps(words);
  sim::AddConsentFormSteps(words);
  sim::AddNotificationSteps(words);
  sim::AddServiceSteps(words);
  AddServicesSteps(words);
  AddFacadeSteps(words);
  // Messages list the steps in the order they came into the language, so a
  // reader of an old message finds it unchanged; newer words fit in by their
  // service.
  words.SetListOrder({"device", "pref", "launch", "relaunch", "setting", "run", "until", "tap", "press", "release", "hold", "shake",
                      "network", "pause", "resume", "quit", "tree", "expect", "permission", "java", "slide", "start",
                      "dialog", "ping", "admob", "max", "ad", "ads"});
  return words;
}

}  // namespace

const ScenarioWords& AppScenarioWords() {
  static const ScenarioWords words = MakeAppScenarioWords();
  return words;
}

ParsedScenario ParseScenario(std::string name, std::string_view text, const std::vector<std::string>& scenes,
                             std::string_view gameplay_scene, const ScenarioWords& words) {
  ParsedScenario parsed;
  parsed.scenario.name = std::move(name);
  OrderState order;
  // Some editors start a UTF-8 file with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int line_number = 0;
  for (size_t pos = 0; pos <= text.size(); ++line_number) {
    const size_t newline = text.find('\n', pos);
    const std::string_view raw = text.substr(pos, newline == std::string_view::npos ? text.npos : newline - pos);
    pos = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
    // No step is that long: the file is not a scenario (or lost its line
    // ends), and its line is not worth splitting into words.
    if (raw.size() > kMaxLineLength) {
      parsed.error = LineError(parsed.scenario.name, line_number + 1,
                               "line of " + std::to_string(raw.size()) + " characters",
                               "lines of at most " + std::to_string(kMaxLineLength) + " characters, one step a line");
      parsed.scenario.trace_types.clear();
      parsed.scenario.steps.clear();
      return parsed;
    }

    // Read otherwise, its bytes would reach the trace and the messages as
    // they are; a scenario is text, in UTF-8.
    if (const size_t bad = engine::FirstNonUtf8(raw); bad != std::string_view::npos) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(raw[bad]));
      parsed.error = LineError(parsed.scenario.name, line_number + 1,
                               std::string("byte ") + byte + " at column " + std::to_string(bad + 1) + " is not UTF-8",
                               "a scenario saved as UTF-8 text");
      parsed.scenario.trace_types.clear();
      parsed.scenario.steps.clear();
      return parsed;
    }

    std::vector<Word> line_words;
    std::string line_text;
    MaybeProblem problem = SplitWords(raw, line_words, line_text);
    if (!problem && line_words.empty()) continue;
    StepPtr step;
    if (!problem) {
      const Word& head = line_words.front();
      const StepWord* word = head.quoted ? nullptr : words.FindStep(head.text);
      if (!word) {
        problem = Problem{"unknown step " + Quoted(head.text), words.StepList()};
      } else {
        const LineInput in{line_number + 1, raw, line_text, line_words, scenes, gameplay_scene, words};
        problem = words.ParseStep(*word, in, order, step);
      }
    }
    if (problem) {
      parsed.error = LineError(parsed.scenario.name, line_number + 1, problem->what, problem->expected);
      parsed.scenario.steps.clear();
      parsed.scenario.trace_types.clear();
      return parsed;
    }
    if (const Condition* c = step->GetCondition()) c->TraceTypes(parsed.scenario.trace_types);
    parsed.scenario.steps.push_back(std::move(step));
  }
  // A run of nothing would end "well" having checked nothing.
  if (parsed.scenario.steps.empty())
    parsed.error = ShownInput(parsed.scenario.name) + ": no steps, " +
                   (text.empty() ? "the file is empty" : "only blank lines and comments") +
                   "; expected one step a line, such as start gameplay";
  return parsed;
}

}  // namespace armory::headless

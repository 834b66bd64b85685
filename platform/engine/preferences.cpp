#include "platform/engine/preferences.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <vector>

namespace engine {

Preferences::Preferences() = default;

Preferences::Preferences(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
  // A null backend is what the opener hands back when the file is unusable;
  // the app then simply runs with an in-memory store.
  if (backend_) values_ = backend_->LoadAll();
}

// Saving is the frame loop's job (Flush at the end of a frame); tearing the
// store down does not write, so a discarded store loses exactly what an app
// killed at that moment would lose.
Preferences::~Preferences() = default;

void Preferences::Put(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  if (!changed_.contains(key)) changed_.emplace(key);
  if (observer_) observer_(it->first, it->second);
}

void Preferences::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }

void Preferences::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

int32_t Preferences::GetInt(std::string_view key, int32_t default_value) const {
  const PrefValue* value = Find(key);
  const int32_t* stored = value ? std::get_if<int32_t>(value) : nullptr;
  return stored ? *stored : default_value;
}

float Preferences::GetFloat(std::string_view key, float default_value) const {
  const PrefValue* value = Find(key);
  const float* stored = value ? std::get_if<float>(value) : nullptr;
  return stored ? *stored : default_value;
}

std::string Preferences::GetString(std::string_view key, std::string_view default_value) const {
  const PrefValue* value = Find(key);
  const std::string* stored = value ? std::get_if<std::string>(value) : nullptr;
  return stored ? *stored : std::string(default_value);
}

bool Preferences::HasKey(std::string_view key) const { return values_.contains(key); }

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting a key that is not there changes nothing, so there is nothing to
  // save and nothing for the trace to record.
  if (it == values_.end()) return;
  auto node = values_.extract(it);
  if (!changed_.contains(key)) changed_.insert(node.key());
  if (observer_) observer_(node.key(), std::nullopt);
}

void Preferences::DeleteAll() {
  // Keys go one by one so the observer sees the store as it is after each
  // deletion, the same as a run of DeleteKey calls.
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  for (const auto& key : keys) DeleteKey(key);
}

const PrefValue* Preferences::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool Preferences::Flush() {
  if (changed_.empty()) return true;
  if (!backend_) {
    changed_.clear();
    return true;
  }
  std::map<std::string, std::optional<PrefValue>, std::less<>> changes;
  for (const auto& key : changed_) {
    auto it = values_.find(key);
    changes.emplace(key, it == values_.end() ? std::nullopt : std::optional<PrefValue>(it->second));
  }
  // On failure the keys stay marked: the next flush sends their latest values.
  if (!backend_->Write(changes)) return false;
  changed_.clear();
  return true;
}

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          // Bytes from 0x80 up pass through: stored strings are UTF-8 text.
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

std::string FormatPrefValue(const PrefValue& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    // The shortest text that reads back as the same float, so the trace shows
    // 0.1 and not 0.100000001.
    char buffer[32];
    auto result = std::to_chars(std::begin(buffer), std::end(buffer), *f);
    return std::string(buffer, result.ptr);
  }
  std::string out;
  AppendJsonString(out, std::get<std::string>(value));
  return out;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One stored value. The kind is part of the value: reading it as another kind
// gives the caller's default, exactly as a missing key does.
using PrefValue = std::variant<int32_t, float, std::string>;

// Where the store's values live between runs. The in-memory store has none.
class PrefBackend {
 public:
  virtual ~PrefBackend() = default;
  // Everything stored, read once at start-up.
  virtual std::map<std::string, PrefValue, std::less<>> LoadAll() = 0;
  // Writes the changed keys in one transaction: a value present is stored,
  // std::nullopt deletes the key. A value the store cannot hold is reported
  // by the backend, once, and left out; the rest is still written and true
  // returned. Returns false (after one log line an outage) when the write
  // failed as a whole for a passing reason; the values stay in memory and are
  // tried again next flush.
  virtual bool Write(const std::map<std::string, std::optional<PrefValue>, std::less<>>& changes) = 0;
};

// The key-value store the app keeps across runs. Reads and writes are served
// from memory; Flush(), called by the frame loop at the end of a frame, hands
// the keys changed since the last flush to the backend.
class Preferences {
 public:
  // Called on every write or delete (std::nullopt) so the trace can record it.
  using Observer = std::function<void(std::string_view key, const std::optional<PrefValue>& value)>;

  Preferences();  // in memory only
  explicit Preferences(std::unique_ptr<PrefBackend> backend);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  int32_t GetInt(std::string_view key, int32_t default_value = 0) const;
  float GetFloat(std::string_view key, float default_value = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view default_value = "") const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // The stored value of any kind, for the runner's conditions and the trace.
  const PrefValue* Find(std::string_view key) const;
  const std::map<std::string, PrefValue, std::less<>>& All() const { return values_; }

  bool Dirty() const { return !changed_.empty(); }
  // Writes the pending changes; true when there was nothing to write or the
  // backend took them.
  bool Flush();

  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  void Put(std::string_view key, PrefValue value);

  std::unique_ptr<PrefBackend> backend_;
  std::map<std::string, PrefValue, std::less<>> values_;
  std::set<std::string, std::less<>> changed_;
  Observer observer_;
};

// Formats a stored value for the log and the readable trace: 3, 0.5, "text".
std::string FormatPrefValue(const PrefValue& value);

}  // namespace engine

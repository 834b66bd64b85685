#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace support {

// Sets (or, with nullopt or a null pointer, clears) an environment variable
// for one scope and puts back what was there. Child processes inherit it.
class EnvOverride {
 public:
  EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  EnvOverride(const char* name, const char* value)
      : EnvOverride(name, value ? std::optional<std::string>(value) : std::nullopt) {}
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace support

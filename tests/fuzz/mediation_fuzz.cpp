// Any text handed to the mediation file's reader gets settings or a
// ContentError of one line, never a crash; and the line shows nothing of
// the keys, units and tokens of the shipped file, however the text around
// them was mangled (the seeds are that file and near misses of it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mediation/wiring/mediation_settings.h"
#include "platform/content/content_reader.h"

namespace {

// Every stretch of 8 characters of each key, unit and token of the shipped
// file; an AdMob unit without the prefix every unit shares, which the
// messages name as the expected shape.
std::vector<std::string> SecretPieces() {
  const mediation_wiring::MediationSettings& s = mediation_wiring::MediationSettings::BuiltIn();
  std::vector<std::string> secrets = {s.max.sdk_key, s.max.banner, s.max.square_banner, s.max.interstitial,
                                      s.max.rewarded_video, s.max.rewarded_interstitial, s.adjust.app_token};
  for (const std::string& unit : {s.admob.app_open, s.admob.banner, s.admob.square_banner, s.admob.interstitial,
                                  s.admob.splash_interstitial, s.admob.rewarded_video, s.admob.rewarded_interstitial})
    secrets.push_back(unit.substr(std::string_view("ca-app-pub-").size()));
  std::vector<std::string> pieces;
  for (const std::string& secret : secrets)
    for (size_t i = 0; i + 8 <= secret.size(); ++i) pieces.push_back(secret.substr(i, 8));
  // Adjust's event tokens are shorter than a piece: each is one whole.
  pieces.push_back(s.adjust.purchase_event);
  for (const auto& event : s.adjust.events) pieces.push_back(event.token);
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> pieces = SecretPieces();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)mediation_wiring::MediationSettings::Parse("mediation.json", text);
  } catch (const engine::content::ContentError& error) {
    const std::string_view message = error.what();
    if (message.find('\n') != std::string_view::npos) {
      std::fprintf(stderr, "mediation error is not one line: %s\n", error.what());
      std::abort();
    }
    for (const std::string& piece : pieces)
      if (message.find(piece) != std::string_view::npos) {
        std::fprintf(stderr, "mediation error shows part of a key, unit or token: %s\n", error.what());
        std::abort();
      }
  }
  return 0;
}

#include "generate/modBase64.h"

namespace modBase64 {

std::unique_ptr<clsB64> objB64;
ByteArray pbFileData;
platform::SharedBytes pbResult;
platform::SharedBytes pbEncoded;
std::string_view strEncoded;

void NewEncoder() {
  // The new encoder exists before the old one goes, so every run really has its own instance.
  auto fresh = std::make_unique<clsB64>();
  objB64 = std::move(fresh);
}

void Reset() {
  ByteArray().swap(pbFileData);
  strEncoded = {};
  pbEncoded.reset();
  pbResult.reset();
}

}  // namespace modBase64

#include "generate/modBase64.h"

namespace modBase64 {

std::unique_ptr<clsB64> objB64;
ByteArray pbFileData;
ByteArray pbEncoded;
Text strEncoded;

void NewEncoder() {
  objB64.reset();
  objB64 = std::make_unique<clsB64>();
}

void Reset() {
  ByteArray().swap(pbFileData);
  ByteArray().swap(pbEncoded);
  Text().swap(strEncoded);
}

}  // namespace modBase64

// The state one Generate run leaves behind: the encoder and the buffers of that run.
#pragma once

#include <memory>
#include <string_view>

#include "encoder/byte_array.h"
#include "encoder/clsB64.h"
#include "platform/shared_bytes.h"

namespace modBase64 {

extern std::unique_ptr<clsB64> objB64;  // the encoder of the current or last run
// Never filled by Generate, which reads the file a piece at a time through the conversion
// pipeline straight into pbResult, so the whole file is never held; it is the array the
// encoder's Load and Encode take.
extern ByteArray pbFileData;
// The data URI, prefix and Base64 in one block: the result box and the clipboard share it.
extern platform::SharedBytes pbResult;
extern platform::SharedBytes pbEncoded;  // its Base64 characters (a view into pbResult)
extern std::string_view strEncoded;      // the same characters as text

// Releases the current encoder and creates a new one.
void NewEncoder();

// Lets go of the buffers (before a run builds new ones, and after a failed run, so that no
// buffer holds data from another file than its neighbours).
void Reset();

}  // namespace modBase64

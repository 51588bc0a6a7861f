// The state one Generate run leaves behind: the encoder and the three buffers of that run.
#pragma once

#include <memory>

#include "encoder/byte_array.h"
#include "encoder/clsB64.h"

namespace modBase64 {

extern std::unique_ptr<clsB64> objB64;  // the encoder of the current or last run
extern ByteArray pbFileData;            // the file's bytes
extern ByteArray pbEncoded;             // their Base64 characters as ASCII codes
extern Text strEncoded;                 // the Base64 text

// Releases the current encoder and creates a new one.
void NewEncoder();

// Empties the three buffers and frees their memory (after a failed run, so that no buffer
// holds data from another file than its neighbours).
void Reset();

}  // namespace modBase64

/*
 * Gives each fault a fixed English phrase; being string literals, they need no allocation even
 * when memory has run out, and they outlive the exception. The system error number is not
 * included.
 */
#include "platform/failure.h"

namespace platform {

const char* Failure::what() const noexcept {
  switch (fault_) {
    case Fault::Overflow:
      return "overflow";
    case Fault::OutOfRange:
      return "index out of range";
    case Fault::OutOfMemory:
      return "out of memory";
    case Fault::NotFound:
      return "file not found";
    case Fault::Denied:
      return "permission denied";
    case Fault::NotOrdinary:
      return "not an ordinary file";
    case Fault::ReadError:
      return "read error";
    case Fault::Changed:
      return "file changed while it was read";
    case Fault::Empty:
      return "file is empty";
    case Fault::Unreadable:
      return "file cannot be read whole";
  }
  // Reached only by a value outside the enumerators, since each of those returns above.
  return "failure";
}

}  // namespace platform

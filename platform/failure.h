// The one failure type that the encoder, the file services and Generate pass upwards.
#pragma once

#include <exception>

namespace platform {

enum class Fault {
  Overflow,     // a length or position left the signed 32-bit range
  OutOfRange,   // an index outside an array
  OutOfMemory,  // a buffer could not be allocated
  NotFound,     // no such file (or it vanished)
  Denied,       // the file exists but may not be read
  NotOrdinary,  // the path names a folder, device, pipe or socket
  ReadError,    // the read itself failed
  Changed,      // the file was changed while it was read
  Empty,        // the file holds no bytes
  Unreadable,   // the file stayed the same but its content is shorter than its size says
};

class Failure : public std::exception {
 public:
  explicit Failure(Fault fault, int system_error = 0)
      : fault_(fault), system_error_(system_error) {}
  Fault fault() const noexcept { return fault_; }
  int system_error() const noexcept { return system_error_; }
  const char* what() const noexcept override;

 private:
  Fault fault_;
  int system_error_;
};

}  // namespace platform

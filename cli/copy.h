// vellumix-cli --copy: the whole output, as one text, on the clipboard instead of standard
// output. It is written to an unnamed file in memory first (as it would go to standard output),
// then handed over: on Linux to a child that serves the X selection CLIPBOARD until another
// program takes it, on Windows to the clipboard as CF_UNICODETEXT and CF_TEXT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cli {

class ClipboardOutput {
 public:
  ClipboardOutput() = default;
  ~ClipboardOutput();
  ClipboardOutput(const ClipboardOutput&) = delete;
  ClipboardOutput& operator=(const ClipboardOutput&) = delete;

  // Makes the file the output goes to; false, with ErrorText, when it cannot be made.
  bool Create();
  // Its descriptor or handle, for LineOutput.
  std::intptr_t handle() const { return handle_; }
  std::string ErrorText() const { return error_; }

  // Puts what was written on the clipboard. The exit status: 0 once the clipboard holds it
  // (on Linux, once the child serving it owns the selection), else 1 with the reason on
  // standard error.
  int Publish();

 private:
  std::intptr_t handle_ = -1;
  std::string error_;
};

}  // namespace cli

// vellumix-cli --copy: the whole output, as one text, on the clipboard instead of standard
// output. It is written to an unnamed file in memory first (as it would go to standard output,
// platform::ClipboardFile), then handed over: on Linux to a child that serves the X selection
// CLIPBOARD until another program takes it (xsel::ServeInChild), on Windows to the clipboard as
// CF_UNICODETEXT and CF_TEXT (platform::PutUtf8OnClipboard). What is said when is decided here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clipboard.h"

namespace cli {

class ClipboardOutput {
 public:
  ClipboardOutput() = default;
  ClipboardOutput(const ClipboardOutput&) = delete;
  ClipboardOutput& operator=(const ClipboardOutput&) = delete;

  // Makes the file the output goes to; false, with ErrorText, when it cannot be made.
  bool Create();
  // Its descriptor or handle, for LineOutput.
  std::intptr_t handle() const { return file_.handle(); }
  std::string ErrorText() const { return error_; }

  // Puts what was written on the clipboard. The exit status: 0 once the clipboard holds it
  // (on Linux, once the child serving it owns the selection), else 1 with the reason on
  // standard error.
  int Publish();

 private:
  platform::ClipboardFile file_;
  std::string error_;
};

}  // namespace cli

// What vellumix-cli tells on standard error, and the -o rule, the same for every way it writes
// (converting, decoding, copying).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "convert/checks.h"
#include "convert/messages.h"
#include "platform/output.h"
#include "platform/path.h"

namespace cli {

// Writes "vellumix-cli: " and the message on standard error, with a newline.
void Say(convert::Message message, std::initializer_list<std::string_view> args = {});

// Reports a refused or failed input on standard error: "vellumix-cli: NAME: MESSAGE", the name
// quoted (convert::QuoteName).
void Complain(std::string_view name, convert::Message message, std::string_view argument = {});

// The message for a named input's refusal: one that found no ordinary file there says what
// the path names instead (convert::WhatItIs), where the window's text says only that it is none.
convert::Message MessageOf(const platform::Path& input, const convert::Refusal& refusal);

// Warns that a file named with one extension holds another known format's content:
// "vellumix-cli: NAME: warning: the extension is .EXT but the content is FORMAT ...".
void WarnMismatch(std::string_view name, std::string_view extension, std::string_view content);

// -o FILE: everything goes to a new file beside FILE, which takes FILE's place at the end only
// when every input went through and was written. A device or pipe is written as it is.
class OutputTarget {
 public:
  // Makes the new file when -o was given; false (the reason told) when it cannot be made.
  bool Open(const std::optional<platform::Path>& output);
  // The open file to write to, or nothing for standard output.
  std::optional<std::intptr_t> handle() const;
  // With status 0, FILE is replaced (status 1, the reason told, when that fails); otherwise
  // the new file is dropped and FILE kept as it was (told). The final status.
  int Close(int status);

 private:
  std::optional<platform::ReplacementFile> file_;
  std::string name_;
};

}  // namespace cli

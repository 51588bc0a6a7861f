/*
 * Words the program's messages for standard error and carries out -o. Open creates the new file,
 * handle passes it to whatever writes, and Close commits or discards it by the final status;
 * without -o they change nothing.
 */
#include "cli/report.h"

#include "convert/quote.h"
#include "platform/console.h"

namespace cli {

void Say(convert::Message message, std::initializer_list<std::string_view> args) {
  platform::WriteError("vellumix-cli: " + convert::Text(message, args) + "\n");
}

void WarnMismatch(std::string_view name, std::string_view extension, std::string_view content) {
  platform::WriteError("vellumix-cli: " + std::string(name) + ": " +
                       convert::Text(convert::Message::ContentMismatch, {extension, content}) +
                       "\n");
}

void Complain(std::string_view name, convert::Message message, std::string_view argument) {
  platform::WriteError("vellumix-cli: " + std::string(name) + ": " +
                       convert::Text(message, {argument}) + "\n");
}

convert::Message MessageOf(const platform::Path& input, const convert::Refusal& refusal) {
  // Only NotOrdinary leads to another look at the path.
  if (refusal.message != convert::Message::NotOrdinary) return refusal.message;
  return convert::WhatItIs(input, refusal.message);
}

bool OutputTarget::Open(const std::optional<platform::Path>& output) {
  if (!output) return true;
  name_ = convert::InlineName(*output);
  file_.emplace(*output);
  if (file_->Create()) return true;
  Say(file_->in_place() ? convert::Message::NoReplace : convert::Message::NoTemporary,
      {name_, file_->ErrorText()});
  // Comes after ErrorText, which needs the file. From here handle returns nothing, which means
  // standard output, so a caller must stop when Open gives false.
  file_.reset();
  return false;
}

std::optional<std::intptr_t> OutputTarget::handle() const {
  if (!file_) return std::nullopt;
  return file_->handle();
}

// Output must be completely written before this, and a failed write already counted in `status`,
// because 0 commits the file. A nonzero status is returned unchanged.
int OutputTarget::Close(int status) {
  if (!file_) return status;
  if (status != 0) {
    file_->Discard();
    // A device or pipe written as it is has had whatever went out before the failure.
    if (!file_->in_place()) Say(convert::Message::OutputKept, {name_});
  } else if (!file_->Commit()) {
    Say(convert::Message::NoReplace, {name_, file_->ErrorText()});
    status = 1;
  }
  return status;
}

}  // namespace cli

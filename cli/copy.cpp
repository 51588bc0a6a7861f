/*
 * Hands the text gathered in a file to the clipboard, with one hand-over for Windows and another
 * for other systems. Create has to succeed before anything is written to the file, and Publish
 * belongs after the last write, since it reads the contents back.
 */
#include "cli/copy.h"

#include <new>
#include <optional>
#include <string_view>

#include "cli/report.h"
#include "convert/messages.h"
#include "platform/console.h"

#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <cstring>

#include "xsel/child.h"
#endif

namespace cli {

bool ClipboardOutput::Create() {
  return file_.Create(error_);
}

#ifdef _WIN32

int ClipboardOutput::Publish() {
  std::optional<std::string_view> text;
  std::string reason;
  try {
    text = file_.Contents(reason);
  } catch (const std::bad_alloc&) {
    Say(convert::Message::OutOfMemory);
    return 1;
  }
  // An empty text still counts as a value and goes on; only an absent one stops here, with its
  // cause in reason.
  if (!text) {
    Say(convert::Message::NoClipboard, {reason});
    return 1;
  }
  DWORD error = 0;
  switch (platform::PutUtf8OnClipboard(*text, error)) {
    case platform::ClipboardPut::Done:
      return 0;
    case platform::ClipboardPut::NoRoom:
      Say(convert::Message::OutOfMemory);
      return 1;
    case platform::ClipboardPut::Failed:
      // Of the three cases only this one reaches the message below, which puts error into words.
      break;
  }
  Say(convert::Message::NoClipboard, {platform::SystemErrorText(error)});
  return 1;
}

#else

int ClipboardOutput::Publish() {
  // Whether there is a display is found first: without one nothing else is tried.
  if (!xsel::DisplayReachable()) {
    Say(convert::Message::NoDisplay);
    return 1;
  }
  std::string reason;
  const std::optional<std::string_view> text = file_.Contents(reason);
  if (!text) {
    Say(convert::Message::NoClipboard, {reason});
    return 1;
  }
  const xsel::Handover handed = xsel::ServeInChild(*text);
  if (handed.owned) return 0;
  // A nonzero error is an errno value that strerror can word; with zero there is no system reason
  // to add.
  if (handed.error != 0) {
    Say(convert::Message::NoClipboard, {std::strerror(handed.error)});
  } else {
    Say(convert::Message::ClipboardNotTaken);
  }
  return 1;
}

#endif

}  // namespace cli

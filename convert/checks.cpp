/*
 * Screens an input by its name and then by its length. The two path checks hand a refusal back in
 * Checked and fill its path only on success, so a caller tests refusal first; the length check
 * throws Refusal instead. Both path checks look for an ordinary file before the extension, so a
 * missing file of unknown format gets the file message.
 */
#include "convert/checks.h"

#include "encoder/clsB64.h"
#include "platform/files.h"

namespace convert {

Checked CheckPathText(std::u16string_view path_text) {
  Checked checked;
  const std::u16string_view trimmed = Trim(path_text);
  // The name tested is the name read: the text as entered when it names an ordinary file (a
  // dropped "x.png " is that file, not x.png), else the text without its surrounding spaces.
  std::optional<platform::Path> path;
  // Counted in UTF-16 units: "a.gif" (5) goes on, while "a.js" (4) leaves path empty and is
  // refused below without a file lookup.
  if (trimmed.size() >= kShortestPathText) {
    path = platform::Path::FromText(path_text);
    if (trimmed.size() != path_text.size() && !(path && platform::IsOrdinaryFile(*path))) {
      path = platform::Path::FromText(trimmed);
    }
  }
  if (!path || !platform::IsOrdinaryFile(*path)) {
    checked.refusal = Message::SelectImageFile;
    checked.focus_path = true;
    return checked;
  }
  const std::optional<Format> format = FormatFor(Extension(path_text), Table::Window);
  if (!format) {
    checked.refusal = Message::UnknownFormat;
    return checked;
  }
  checked.path = std::move(*path);
  checked.format = *format;
  return checked;
}

Message WhatItIs(const platform::Path& path, Message otherwise) {
  switch (platform::KindOf(path)) {
    case platform::FileKind::Folder:
      return Message::IsFolder;
    case platform::FileKind::Pipe:
      return Message::IsPipe;
    case platform::FileKind::Socket:
      return Message::IsSocket;
    case platform::FileKind::Device:
      return Message::IsDevice;
    case platform::FileKind::Absent:
    case platform::FileKind::Regular:
      break;
  }
  return otherwise;
}

Checked CheckPath(const platform::Path& path, Table table, std::optional<Format> type,
                  bool by_content) {
  Checked checked;
  if (!platform::IsOrdinaryFile(path)) {
    checked.refusal = WhatItIs(path, Message::SelectImageFile);
    return checked;
  }
  // A given type is ignored here too, not just the extension.
  if (by_content) {
    checked.path = path;
    return checked;
  }
  const std::optional<Format> format =
      type ? type : FormatFor(Extension(path.DisplayText()), table);
  if (!format) {
    checked.refusal = Message::UnknownFormat;
    return checked;
  }
  checked.path = path;
  checked.format = *format;
  return checked;
}

void CheckLength(std::uint64_t length, std::optional<std::uint64_t> max_size) {
  // This bound comes first, so an input past both limits reports TooLargeToConvert.
  if (length > static_cast<std::uint64_t>(clsB64::kMaxInput)) {
    throw Refusal{Message::TooLargeToConvert, {}};
  }
  if (length == 0) throw Refusal{Message::Empty, {}};
  // The limit itself passes: with max_size 10, length 10 is accepted and 11 throws with "10".
  if (max_size && length > *max_size) {
    throw Refusal{Message::OverMaxSize, std::to_string(*max_size)};
  }
}

}  // namespace convert

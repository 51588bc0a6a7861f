// The checks a name goes through before a byte of its file is read, and those on the file's
// length once it is open: the same rules for the window's path box and the command line's
// arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/formats.h"
#include "convert/messages.h"
#include "platform/path.h"

namespace convert {

// The shortest path text the window takes, once trimmed.
inline constexpr std::size_t kShortestPathText = 5;

// What the checks found: a refusal, or the file to read and its format.
struct Checked {
  std::optional<Message> refusal;
  bool focus_path = false;  // the window moves the focus back to its path box
  platform::Path path;
  Format format;
};

// The window's path box: the trimmed text has at least kShortestPathText characters; the text
// as entered, or else the trimmed text, spells a path and names an ordinary file (else
// SelectImageFile, with the focus back on the box); the extension of the untrimmed text is in
// the window's table (else UnknownFormat). The name that passed is the path read.
Checked CheckPathText(std::u16string_view path_text);

// The command line's message for a path that names no ordinary file: what it names instead
// (IsFolder, IsPipe, IsSocket, IsDevice), or `otherwise` when it is none of those (nothing, a
// hidden file, a file gone meanwhile).
Message WhatItIs(const platform::Path& path, Message otherwise);

// A path given as it is, by the command line: it names an ordinary file (else what it names,
// WhatItIs, or SelectImageFile);
// its format is `type` when given, else its extension's in the table (else UnknownFormat). When
// the content is to decide (by_content), the name's extension is not looked at and the format
// is left empty, for the caller to choose from the first bytes.
Checked CheckPath(const platform::Path& path, Table table, std::optional<Format> type,
                  bool by_content = false);

// An input longer than a --max-size limit; the limit goes into its message.
struct Refusal {
  Message message;
  std::string argument;
};

// The checks on an input's length: Empty for none, TooLargeToConvert when its Base64 would
// not have a signed 32-bit length, OverMaxSize past the limit. Throws Refusal.
void CheckLength(std::uint64_t length, std::optional<std::uint64_t> max_size);

}  // namespace convert

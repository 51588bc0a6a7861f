// What a link dropped on the Win32 window says, read without any Windows call so that its fuzz
// target runs on Linux too: whether a dropped text is a link at all, and the local file a file:
// link names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gui::win32 {

// The link a dropped text holds: the text without the blanks and line ends around it, when that
// is one URL (a scheme of two or more letters, digits, '+', '-' or '.', starting with a letter,
// then ':' and at least one more character, none of them a blank or a control character).
// Nothing for any other text: a drive path (C:\...) has a one-letter scheme and is no link.
std::optional<std::u16string> LinkText(std::u16string_view text);

// The path of the file a file: link names on this machine: file:///C:/dir/name.png (or
// file://localhost/..., or file://HOST/... where HOST is this_machine, in any case) gives
// C:\dir\name.png, its %XX escapes decoded as UTF-8 and its characters kept as they are;
// file://C:/... and the old C| spelling of the drive are taken too, and what follows a '?' or a
// '#' is not part of the path. Nothing when the link names no file here: another scheme or
// machine, no path, escapes that are not UTF-8, or a NUL, '/' or '\' spelt by an escape (no name
// holds them).
std::optional<std::u16string> FileLinkPath(std::u16string_view url,
                                           std::u16string_view this_machine);

// The first name in a DROPFILES block (what a drop of files hands over as CF_HDROP) of size
// bytes: its code units, UTF-16 when the block says its names are wide, otherwise its ANSI
// bytes one to a unit. Nothing when the block is shorter than its header, its names start
// outside it, or the first name is empty or does not end inside it.
struct DroppedName {
  std::u16string units;
  bool wide = true;
};
std::optional<DroppedName> FirstDroppedName(const unsigned char* block, std::size_t size);

}  // namespace gui::win32

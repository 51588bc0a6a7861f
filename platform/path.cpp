/*
 * Converts paths to and from text, unit by unit on Windows and through the UTF-8 helpers
 * elsewhere, and splits them at the last separator without asking the file system.
 */
#include "platform/path.h"

#include "platform/text.h"

namespace platform {
namespace {

// Where the last component starts.
std::size_t FileNameAt(const Path::Native& native) {
  const auto slash = native.find_last_of(kPathSeparators);
  // Without a separator the whole name is the last component. "a/b" gives 2; "a/" also gives 2,
  // its size, so FileName comes out empty.
  return slash == Path::Native::npos ? 0 : slash + 1;
}

}  // namespace

Path Path::FromNative(Native native) {
  return Path(std::move(native));
}

std::optional<Path> Path::FromText(std::u16string_view text) {
  // System calls take NUL-terminated names, so a NUL would cut the path short.
  if (text.find(u'\0') != std::u16string_view::npos) return std::nullopt;
#ifdef _WIN32
  return Path(Native(text.begin(), text.end()));
#else
  std::string bytes;
  if (!PathToUtf8(text, bytes)) return std::nullopt;
  return Path(std::move(bytes));
#endif
}

std::u16string Path::DisplayText() const {
#ifdef _WIN32
  return std::u16string(native_.begin(), native_.end());
#else
  return FromUtf8(native_);
#endif
}

std::string Path::DisplayUtf8() const {
#ifdef _WIN32
  return ToUtf8(DisplayText());
#else
  return ToUtf8(FromUtf8(native_));
#endif
}

Path Path::FileName() const {
  return Path(native_.substr(FileNameAt(native_)));
}

Path Path::WithFileName(const Native& name) const {
  return Path(native_.substr(0, FileNameAt(native_)) + name);
}

}  // namespace platform

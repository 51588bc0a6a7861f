// A file's name as the system takes it: bytes on POSIX systems, UTF-16 on Windows. A Path is
// made only from the system's own form (the program's arguments, a dialog's answer, a dropped
// link's decoded bytes) or from the text of a text box by one lossless rule, and it is shown to
// people only through the functions named for display. Text is never taken for a Path: every
// file service takes a Path, so handing it display text does not compile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes (code units) that end a name in a path; the last is the one the system writes.
#ifdef _WIN32
inline constexpr std::wstring_view kPathSeparators = L"/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

class Path {
 public:
#ifdef _WIN32
  using Native = std::wstring;  // UTF-16 as Windows keeps it, unpaired surrogates and all
#else
  using Native = std::string;  // bytes, which need not be UTF-8
#endif

  Path() = default;
  // A name in the system's own form, taken as it is.
  static Path FromNative(Native native);
  // The one path a text box's text spells (the inverse of DisplayText): on POSIX systems each
  // character's UTF-8, with U+DC80..U+DCFF standing for the bytes 0x80..0xFF that no character
  // spells; on Windows the UTF-16 itself. Nothing when no name is spelt so (a NUL, or a lone
  // surrogate or run of escapes that stands for no byte string).
  static std::optional<Path> FromText(std::u16string_view text);

  const Native& native() const {
    return native_;
  }
  bool empty() const {
    return native_.empty();
  }

  // The name as a text box shows it, losing nothing: FromText gives this path back.
  std::u16string DisplayText() const;
  // The name as UTF-8 for a terminal or a log: what no character spells becomes U+FFFD.
  std::string DisplayUtf8() const;

  // The last component, after the last separator.
  Path FileName() const;
  // A sibling: this path's folder part followed by name (no separator of its own).
  Path WithFileName(const Native& name) const;

  friend bool operator==(const Path&, const Path&) = default;

 private:
  explicit Path(Native native) : native_(std::move(native)) {}
  Native native_;
};

// The path made absolute against the current folder with the system's own call; as it was when
// that fails.
Path Absolute(const Path& path);

// The one absolute name of what the path names once every symbolic link (and, on Windows,
// junction) on the way is followed and every "." and ".." taken out; nothing when it does not
// exist or cannot be reached.
std::optional<Path> RealPath(const Path& path);

// True when path names the ordinary file that standard output writes to (the shell's
// "> FILE"), by whatever name or link: the same file, not the same name.
bool IsStandardOutput(const Path& path);

// True when real (a RealPath) is folder (another RealPath) or lies somewhere under it.
bool IsWithin(const Path& real, const Path& folder);

// The path that a URL's path names from folder: its parts ('/'-separated bytes, UTF-8 on Windows)
// after folder's own, joined by the system's separator. Nothing when a part cannot be spelt as a
// name here (on Windows, bytes that are not UTF-8). ".." parts are left for RealPath.
std::optional<Path> Joined(const Path& folder, std::string_view url_path);

}  // namespace platform

#include "platform/path.h"

#include "platform/text.h"

namespace platform {
namespace {

#ifdef _WIN32
constexpr std::wstring_view kSeparators = L"/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

// Where the last component starts.
std::size_t FileNameAt(const Path::Native& native) {
  const auto slash = native.find_last_of(kSeparators);
  return slash == Path::Native::npos ? 0 : slash + 1;
}

}  // namespace

Path Path::FromNative(Native native) {
  return Path(std::move(native));
}

std::optional<Path> Path::FromText(std::u16string_view text) {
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

bool IsWithin(const Path& real, const Path& folder) {
  const Path::Native& r = real.native();
  Path::Native f = folder.native();
  if (r == f) return true;
  if (f.empty()) return false;
  if (kSeparators.find(f.back()) == Path::Native::npos) f += kSeparators.back();
  // Both come from the system's own resolution, which spells a folder the same way each time.
  return r.starts_with(f);
}

std::optional<Path> Joined(const Path& folder, std::string_view url_path) {
  Path::Native out = folder.native();
  if (!out.empty() && kSeparators.find(out.back()) == Path::Native::npos) out += kSeparators.back();
  bool first = true;
  while (!url_path.empty()) {
    const std::size_t slash = url_path.find('/');
    const std::string_view part = url_path.substr(0, slash);
    url_path = slash == std::string_view::npos ? std::string_view() : url_path.substr(slash + 1);
    if (part.empty()) continue;
    if (!first) out += kSeparators.back();
    first = false;
#ifdef _WIN32
    std::size_t i = 0;
    std::u16string units;
    while (i < part.size()) {
      const std::optional<char32_t> c = NextUtf8(part, i);
      if (!c) return std::nullopt;
      AppendUtf16(*c, units);
    }
    out.append(units.begin(), units.end());
#else
    out += part;
#endif
  }
  return Path::FromNative(std::move(out));
}

}  // namespace platform

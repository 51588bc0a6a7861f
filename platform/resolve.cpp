// Where a site's URL leads on this machine: a path joined from a URL's parts, its real name once
// every link is followed, and whether that lies inside a folder. Apart from the other path
// services so that only the command line's --inline links it.
#include <string>

#include "platform/path.h"
#include "platform/text.h"

#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace platform {

bool IsWithin(const Path& real, const Path& folder) {
  const Path::Native& r = real.native();
  Path::Native f = folder.native();
  if (r == f) return true;
  if (f.empty()) return false;
  if (kPathSeparators.find(f.back()) == Path::Native::npos) f += kPathSeparators.back();
  // Both come from the system's own resolution, which spells a folder the same way each time.
  return r.starts_with(f);
}

std::optional<Path> Joined(const Path& folder, std::string_view url_path) {
  Path::Native out = folder.native();
  if (!out.empty() && kPathSeparators.find(out.back()) == Path::Native::npos)
    out += kPathSeparators.back();
  bool first = true;
  while (!url_path.empty()) {
    const std::size_t slash = url_path.find('/');
    const std::string_view part = url_path.substr(0, slash);
    url_path = slash == std::string_view::npos ? std::string_view() : url_path.substr(slash + 1);
    if (part.empty()) continue;
    if (!first) out += kPathSeparators.back();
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

#ifdef _WIN32
std::optional<Path> RealPath(const Path& path) {
  // The name of the file itself, as the system reaches it through every link and junction.
  const HANDLE h =
      CreateFileW(path.native().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
  if (n >= name.size()) {
    name.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
  }
  CloseHandle(h);
  if (n == 0 || n >= name.size()) return std::nullopt;
  name.resize(n);
  // \\?\C:\... and \\?\UNC\server\... back to the names the other calls take.
  if (name.starts_with(L"\\\\?\\UNC\\")) {
    name = L"\\\\" + name.substr(8);
  } else if (name.starts_with(L"\\\\?\\")) {
    name = name.substr(4);
  }
  return Path::FromNative(std::move(name));
}

bool IsStandardOutput(const Path& path) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_DISK)
    return false;
  BY_HANDLE_FILE_INFORMATION written, named;
  if (!GetFileInformationByHandle(out, &written)) return false;
  const HANDLE h =
      CreateFileW(path.native().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool got = GetFileInformationByHandle(h, &named) != 0;
  CloseHandle(h);
  return got && written.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         written.nFileIndexHigh == named.nFileIndexHigh &&
         written.nFileIndexLow == named.nFileIndexLow;
}

#else
std::optional<Path> RealPath(const Path& path) {
  char* real = ::realpath(path.native().c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string out(real);
  std::free(real);
  return Path::FromNative(std::move(out));
}

bool IsStandardOutput(const Path& path) {
  struct stat written, named;
  if (::fstat(STDOUT_FILENO, &written) != 0 || !S_ISREG(written.st_mode)) return false;
  return ::stat(path.native().c_str(), &named) == 0 && named.st_dev == written.st_dev &&
         named.st_ino == written.st_ino;
}

#endif

}  // namespace platform

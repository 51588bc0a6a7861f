// File services on Windows: the wide calls, so that any path the user can type works whatever
// the system's ANSI code page.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/win32_api.h"

namespace platform {
namespace {

// Maps a Windows error code to the fault the user is told about.
Fault FaultOf(DWORD err) {
  switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Fault::Denied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return Fault::OutOfMemory;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_NOT_READY:
      return Fault::NotFound;
    case ERROR_INVALID_PARAMETER:  // what a reserved device name (aux.png) can give on open
    case ERROR_BAD_DEV_TYPE:
      return Fault::NotOrdinary;
    default:
      return Fault::ReadError;
  }
}

// The path as the system takes it; false for a path no file can have (empty, or with a NUL).
bool NativePath(const Path& path, std::wstring& out) {
  if (path.empty() || path.native().find(L'\0') != std::wstring::npos) return false;
  out = path.native();
  return true;
}

// True for the name of a named pipe (\\.\pipe\NAME): it is known by its name, since opening
// one, even for its attributes only, would take a connection from its server.
bool IsPipeName(const std::wstring& native) {
  for (const std::wstring_view pipes : {L"\\\\.\\pipe\\", L"\\\\?\\pipe\\"}) {
    if (native.size() > pipes.size() &&
        CompareStringOrdinal(native.data(), static_cast<int>(pipes.size()), pipes.data(),
                             static_cast<int>(pipes.size()), TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

// Attributes that make a name something other than an ordinary file.
constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// Opens the path for asking about the file only, links followed: no read access, so that neither
// another program's sharing mode nor a missing read permission keeps it shut. Never waits.
HANDLE OpenForQuery(const std::wstring& native) {
  return CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True when an open handle is a file on a disk rather than a device, pipe or folder. A reserved
// name such as aux.png opens the device, whatever file of that name the folder holds.
bool IsDiskFile(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Throws the failure for the last error, telling a folder apart from a denied file.
[[noreturn]] void ThrowLastError(const std::wstring& native) {
  const DWORD err = GetLastError();
  if (err == ERROR_ACCESS_DENIED) {
    const DWORD attr = GetFileAttributesW(native.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY))
      throw Failure(Fault::NotOrdinary, static_cast<int>(err));
  }
  throw Failure(FaultOf(err), static_cast<int>(err));
}

}  // namespace

bool IsOrdinaryFile(const Path& path) {
  std::wstring native;
  if (!NativePath(path, native) || IsPipeName(native)) return false;
  // The exact name only: the attribute query takes no wildcards (a "*" or "?" is an invalid
  // name), so "*.png" never stands for whatever file happens to match it. The attributes are the
  // entry's own, so a hidden link is hidden.
  const DWORD attr = GetFileAttributesW(native.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & kNotOrdinary) != 0) return false;
  // Device names report the attributes of a plain file; only opening one tells it apart.
  const HANDLE h = OpenForQuery(native);
  if (h == INVALID_HANDLE_VALUE) {
    // A file kept shut even to this is still a file: the read will say it is denied.
    const DWORD err = GetLastError();
    return err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk_file = IsDiskFile(h, info);
  CloseHandle(h);
  return disk_file;
}

FileKind KindOf(const Path& path) {
  std::wstring native;
  if (!NativePath(path, native)) return FileKind::Absent;
  if (IsPipeName(native)) return FileKind::Pipe;
  const DWORD attr = GetFileAttributesW(native.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileKind::Folder;
  }
  if (attr == INVALID_FILE_ATTRIBUTES) return FileKind::Absent;
  // A device tells what it is only once opened.
  const HANDLE h = OpenForQuery(native);
  if (h == INVALID_HANDLE_VALUE) return FileKind::Regular;
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  if (type == FILE_TYPE_PIPE) return FileKind::Pipe;
  if (type == FILE_TYPE_CHAR || (attr & FILE_ATTRIBUTE_DEVICE) != 0) return FileKind::Device;
  return FileKind::Regular;
}

std::int64_t FileLength(const Path& path) {
  std::wstring native;
  if (!NativePath(path, native)) throw Failure(Fault::NotFound);
  if (IsPipeName(native)) throw Failure(Fault::NotOrdinary);
  // Asked of the opened file: the attributes of a file symlink describe the link, not its target.
  const HANDLE h = OpenForQuery(native);
  if (h == INVALID_HANDLE_VALUE) ThrowLastError(native);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk_file = IsDiskFile(h, info);
  CloseHandle(h);
  if (!disk_file) throw Failure(Fault::NotOrdinary);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                   info.nFileSizeLow);
}

InputFile::InputFile(const Path& path) : handle_(0) {
  std::wstring native;
  if (!NativePath(path, native)) throw Failure(Fault::NotFound);
  if (IsPipeName(native)) throw Failure(Fault::NotOrdinary);
  // Others may keep writing the file; the size check after the read catches any change.
  const HANDLE h = CreateFileW(
      native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowLastError(native);
  // A device name such as NUL or COM1 opens too; only a file on a disk is read.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    throw Failure(Fault::NotOrdinary);
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  try {
    opened_ = Stamp();
  } catch (...) {
    CloseHandle(h);
    throw;
  }
}

InputFile::~InputFile() {
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

FileStamp InputFile::Stamp() const {
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  LARGE_INTEGER size{};
  FILE_BASIC_INFO times{};
  if (!GetFileSizeEx(h, &size) ||
      !GetFileInformationByHandleEx(h, FileBasicInfo, &times, sizeof times))
    throw Failure(Fault::ReadError, static_cast<int>(GetLastError()));
  return {static_cast<std::int64_t>(size.QuadPart),
          static_cast<std::int64_t>(times.LastWriteTime.QuadPart),
          static_cast<std::int64_t>(times.ChangeTime.QuadPart)};
}

std::size_t InputFile::Read(std::uint8_t* dst, std::size_t n) {
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), dst, want, &got, nullptr)) {
    const DWORD err = GetLastError();
    throw Failure(FaultOf(err) == Fault::Denied ? Fault::Denied : Fault::ReadError,
                  static_cast<int>(err));
  }
  return got;
}

std::size_t InputFile::ReadAt(std::uint8_t* dst, std::size_t n, std::uint64_t offset) const {
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
  // The offset goes with the call, so that reads on several threads never share a position.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), dst, want, &got, &at)) {
    const DWORD err = GetLastError();
    if (err == ERROR_HANDLE_EOF) return 0;  // an offset at or past the end
    throw Failure(FaultOf(err) == Fault::Denied ? Fault::Denied : Fault::ReadError,
                  static_cast<int>(err));
  }
  return got;
}

std::size_t ReadStandardInput(std::uint8_t* dst, std::size_t n) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return 0;  // no standard input: as if empty
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
  DWORD got = 0;
  if (!ReadFile(in, dst, want, &got, nullptr)) {
    const DWORD err = GetLastError();
    if (err == ERROR_BROKEN_PIPE) return 0;  // the writer closed its end: the input's end
    throw Failure(Fault::ReadError, static_cast<int>(err));
  }
  return got;
}

Path Absolute(const Path& path) {
  if (path.empty()) return path;
  // GetFullPathNameW works on the text alone, as the file calls would read the name.
  const DWORD needed = GetFullPathNameW(path.native().c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(path.native().c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return path;
  full.resize(written);
  return Path::FromNative(std::move(full));
}

}  // namespace platform

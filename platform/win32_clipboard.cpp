// The clipboard on Windows: a temporary file deleted on close as the clipboard file, the one
// open-and-retry of the window and vellumix-cli.exe, and a text put on in both text formats.
#include <cstring>
#include <new>

#include "platform/clipboard.h"

namespace platform {

ClipboardFile::~ClipboardFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ClipboardFile::Create(std::string& error) {
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vx", 0, name) == 0) {
    error = SystemErrorText(GetLastError());
    return false;
  }
  // Kept in memory where there is room, and gone once closed.
  const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemErrorText(GetLastError());
    DeleteFileW(name);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

std::optional<std::string_view> ClipboardFile::Contents(std::string& error) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart >= 0x7fffffff) throw std::bad_alloc();
  read_.resize(static_cast<std::size_t>(size.QuadPart));
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  std::size_t got = 0;
  while (got < read_.size()) {
    DWORD n = 0;
    if (!ReadFile(file, read_.data() + got, static_cast<DWORD>(read_.size() - got), &n, nullptr) ||
        n == 0) {
      error = SystemErrorText(GetLastError());
      return std::nullopt;
    }
    got += n;
  }
  return std::string_view(read_.data(), read_.size());
}

bool OpenClipboardWaiting(HWND owner) {
  // Half a second: those who hold it let go within a few milliseconds, and a window's thread
  // waits here with its input unanswered, so one that keeps it longer is told as busy instead.
  const DWORD start = GetTickCount();
  while (!OpenClipboard(owner)) {
    if (GetTickCount() - start >= kClipboardWaitMs) return false;
    Sleep(kClipboardRetryMs);
  }
  return true;
}

ClipboardPut PutUtf8OnClipboard(std::string_view text, DWORD& error) {
  // The text is ASCII, or UTF-8 for the rest: CF_TEXT gets the bytes, CF_UNICODETEXT their
  // UTF-16, each ending in a NUL.
  const int units = text.empty() ? 0
                                 : MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                                       static_cast<int>(text.size()), nullptr, 0);
  HGLOBAL wide = GlobalAlloc(GMEM_MOVEABLE, (static_cast<std::size_t>(units) + 1) * 2);
  HGLOBAL narrow = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (wide == nullptr || narrow == nullptr) {
    if (wide != nullptr) GlobalFree(wide);
    if (narrow != nullptr) GlobalFree(narrow);
    return ClipboardPut::NoRoom;
  }
  auto* w = static_cast<wchar_t*>(GlobalLock(wide));
  if (units > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w, units);
  }
  w[units] = L'\0';
  GlobalUnlock(wide);
  auto* a = static_cast<char*>(GlobalLock(narrow));
  if (!text.empty()) std::memcpy(a, text.data(), text.size());
  a[text.size()] = '\0';
  GlobalUnlock(narrow);
  if (!OpenClipboardWaiting(nullptr)) {
    error = GetLastError();
    GlobalFree(wide);
    GlobalFree(narrow);
    return ClipboardPut::Failed;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_UNICODETEXT, wide) != nullptr;
  if (!put) {
    error = GetLastError();
    GlobalFree(wide);
  }
  const bool put_narrow = SetClipboardData(CF_TEXT, narrow) != nullptr;
  if (!put_narrow) {
    if (put) error = GetLastError();
    GlobalFree(narrow);
  }
  CloseClipboard();
  return put && put_narrow ? ClipboardPut::Done : ClipboardPut::Failed;
}

}  // namespace platform

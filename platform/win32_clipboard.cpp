// The clipboard on Windows: a temporary file deleted on close as the clipboard file, the one
// open-and-retry of the window and vellumix-cli.exe, and a text put on in both text formats
// (CF_TEXT in the ANSI code page).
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

namespace {

// True when every byte of the text is ASCII, which reads the same in every ANSI code page.
bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The ANSI code page of the system's locale: the one programs that read CF_TEXT take it in.
// Not CP_ACP: this program's manifest makes its own ANSI code page UTF-8.
UINT SystemAnsiCodePage() {
  UINT code_page = 0;
  if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                     reinterpret_cast<LPWSTR>(&code_page),
                     sizeof code_page / sizeof(wchar_t)) == 0 ||
      code_page == 0) {
    return CP_ACP;
  }
  return code_page;
}

}  // namespace

ClipboardPut PutUtf8OnClipboard(std::string_view text, DWORD& error) {
  // CF_UNICODETEXT gets the text's UTF-16, and CF_TEXT the same text in the system's ANSI code
  // page, as programs that read CF_TEXT take it (what that code page has no character for
  // becomes its default character, as the system's own conversion gives it); ASCII is the same
  // bytes in every one. Each ends in a NUL.
  const int units = text.empty() ? 0
                                 : MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                                       static_cast<int>(text.size()), nullptr, 0);
  HGLOBAL wide = GlobalAlloc(GMEM_MOVEABLE, (static_cast<std::size_t>(units) + 1) * 2);
  if (wide == nullptr) return ClipboardPut::NoRoom;
  auto* w = static_cast<wchar_t*>(GlobalLock(wide));
  if (units > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w, units);
  }
  w[units] = L'\0';
  const bool ascii = IsAscii(text);
  const UINT code_page = ascii ? CP_ACP : SystemAnsiCodePage();
  const int bytes = ascii || units == 0
                        ? static_cast<int>(text.size())
                        : WideCharToMultiByte(code_page, 0, w, units, nullptr, 0, nullptr, nullptr);
  HGLOBAL narrow = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(bytes) + 1);
  if (narrow == nullptr) {
    GlobalUnlock(wide);
    GlobalFree(wide);
    return ClipboardPut::NoRoom;
  }
  auto* a = static_cast<char*>(GlobalLock(narrow));
  if (ascii) {
    if (!text.empty()) std::memcpy(a, text.data(), text.size());
  } else if (bytes > 0) {
    WideCharToMultiByte(code_page, 0, w, units, a, bytes, nullptr, nullptr);
  }
  a[bytes] = '\0';
  GlobalUnlock(narrow);
  GlobalUnlock(wide);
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

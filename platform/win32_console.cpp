// The command-line tool's process on Windows: the wide environment, the user's UI language, and
// WriteConsoleW for a console, which shows any character whatever its code page.
#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/text.h"
#include "platform/win32_api.h"

namespace platform {

void KeepStandardStreams() {
  // Windows gives a process started without a stream no handle for it (null), which no file
  // the program opens can take: nothing to do. (Under Wine the loader's own files could take the
  // free descriptor before the program starts; cmake/wine-run gives Wine /dev/null there.)
}

std::optional<std::string> Environment(const char* name) {
  const std::u16string wide_name = FromUtf8(name);
  const auto* w = reinterpret_cast<const wchar_t*>(wide_name.c_str());
  // Cleared first, since a stale ERROR_ENVVAR_NOT_FOUND could make a variable that is set look
  // absent.
  SetLastError(ERROR_SUCCESS);
  const DWORD need = GetEnvironmentVariableW(w, nullptr, 0);
  if (need == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  // The sizing call counts the closing NUL, the second call does not: "abc" gives need 4, then got
  // 3.
  std::vector<wchar_t> value(need);
  const DWORD got = GetEnvironmentVariableW(w, value.data(), need);
  // A got of need or more means the value grew between the two calls; it is then given as empty,
  // not cut.
  if (got == 0 || got >= need) return std::string();
  return ToUtf8(std::u16string(value.begin(), value.begin() + got));
}

std::string SystemLocale() {
  // The sublanguage is dropped, so every regional form of Chinese gives zh_CN.
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? "zh_CN" : "en";
}

namespace {

// Writes the text to a console handle as UTF-16; false when the console refused some of it.
bool WriteWide(HANDLE console, std::string_view text) {
  const std::u16string wide = FromUtf8(text);
  const auto* w = reinterpret_cast<const wchar_t*>(wide.data());
  for (std::size_t at = 0; at < wide.size();) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    if (!WriteConsoleW(console, w + at, want, &put, nullptr) || put == 0) return false;
    at += put;
  }
  return true;
}

// Whether the handle is a console's.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

void WriteError(std::string_view text) {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  if (IsConsole(err)) {
    WriteWide(err, text);
    return;
  }
  while (!text.empty()) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
    if (!WriteFile(err, text.data(), want, &put, nullptr) || put == 0) return;
    text.remove_prefix(put);
  }
}

std::optional<bool> WriteConsoleOutput(std::string_view text, std::string& error) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsConsole(out)) return std::nullopt;
  if (WriteWide(out, text)) return true;
  error = SystemErrorText(GetLastError());
  return false;
}

}  // namespace platform

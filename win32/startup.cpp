// Start-up on Windows, before the window exists: the arguments as the system keeps them, and the
// program's own texts (help, version, usage errors) for whoever started it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/messages.h"
#include "platform/output.h"
#include "platform/text.h"
#include "win32/backend.h"

namespace gui::win32 {
namespace {

// Writes text to a console with WriteConsoleW, which shows any character whatever the console's
// code page; why it could not, or empty when it could.
std::string WriteConsoleText(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
    if (!WriteConsoleW(console, text.data(), want, &put, nullptr))
      return platform::SystemErrorText(GetLastError());
    if (put == 0) return platform::SystemErrorText(ERROR_WRITE_FAULT);
    text.remove_prefix(put);
  }
  return {};
}

}  // namespace
}  // namespace gui::win32

namespace gui {

std::vector<platform::Path> Arguments(int /*argc*/, char** /*argv*/) {
  // The narrow argv went through the ANSI code page, which cannot spell every file name; the
  // wide command line holds each name as the system does, unpaired surrogates and all.
  std::vector<platform::Path> out;
  int n = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
  if (args == nullptr) return out;
  for (int i = 1; i < n; ++i) out.push_back(platform::Path::FromNative(args[i]));
  LocalFree(args);
  return out;
}

std::string NoWindowReason() {
  // A Windows session always has its desktop, but Wine without a display has no driver to make
  // windows with: every CreateWindowExW fails there. A hidden pop-up of a system class tells.
  SetLastError(ERROR_SUCCESS);
  const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  if (probe != nullptr) {
    DestroyWindow(probe);
    return {};
  }
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? platform::SystemErrorText(error)
                                : "no display driver could be loaded";
}

std::string Tell(std::string_view utf8, bool error) {
  const std::wstring text = win32::Wide(platform::FromUtf8(utf8));
  const HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) return win32::WriteConsoleText(out, text);
    // A file, a pipe or a device such as NUL: the bytes as they are. A closed descriptor under
    // Wine still gives a handle, which refuses the write: that is a write error, as a full disk
    // is, and not a reason to look elsewhere for a reader.
    platform::StdOut stream(reinterpret_cast<std::intptr_t>(out));
    if (stream.Write(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size())) return {};
    return stream.ErrorText();
  }
  // No standard handle: a GUI program started from a console gets none, and writes into its
  // parent's console; one started from the desktop shows the text in a message box. Under Wine
  // the program may hold its parent's console already, which AttachConsole refuses as denied.
  const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (attached || GetLastError() == ERROR_ACCESS_DENIED) {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    std::optional<std::string> why;
    if (console != INVALID_HANDLE_VALUE) {
      why = win32::WriteConsoleText(console, text);
      CloseHandle(console);
    }
    if (attached) FreeConsole();
    if (why) return *why;
  }
  // The box has only OK, which every way of closing it answers; anything else is a box that
  // never showed (Wine without a display gives -1).
  const std::wstring title =
      error ? win32::Wide(convert::Chinese(convert::Message::Title)) : std::wstring(L"Vellumix");
  if (MessageBoxW(nullptr, text.c_str(), title.c_str(),
                  MB_OK | (error ? MB_ICONSTOP : MB_ICONINFORMATION)) != IDOK)
    return platform::SystemErrorText(GetLastError());
  return {};
}

}  // namespace gui

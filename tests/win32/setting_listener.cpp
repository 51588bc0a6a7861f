// Listens, for the installer's test, for the WM_SETTINGCHANGE that a program broadcasts when it
// has changed a setting. A hidden top-level window of its own (a broadcast reaches no
// message-only window) writes "ready" to FILE once it listens, then each message's section
// name (its lParam: "Environment" for the environment), a UTF-8 line each. It ends at the first
// "Environment", or after half a minute.
//   setting_listener FILE
#include <cstdio>
#include <cwchar>

#include "platform/win32_api.h"

namespace {

std::FILE* out = nullptr;

// Writes the section a WM_SETTINGCHANGE names, and ends the program at "Environment" or when
// the timer runs out.
LRESULT CALLBACK Listen(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETTINGCHANGE && lparam != 0) {
    const auto* section = reinterpret_cast<const wchar_t*>(lparam);
    char utf8[512];
    if (WideCharToMultiByte(CP_UTF8, 0, section, -1, utf8, sizeof utf8, nullptr, nullptr) > 0) {
      std::fprintf(out, "%s\n", utf8);
      std::fflush(out);
    }
    if (std::wcscmp(section, L"Environment") == 0) DestroyWindow(window);
    return 0;
  }
  if (message == WM_TIMER) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  out = _wfopen(argv[1], L"wb");  // LF line ends, as the test reads them
  if (out == nullptr) return 3;
  WNDCLASSW type{};
  type.lpfnWndProc = Listen;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"VellumixSettingListener";
  if (RegisterClassW(&type) == 0) return 4;
  const HWND window = CreateWindowExW(0, type.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                                      nullptr, nullptr, type.hInstance, nullptr);
  if (window == nullptr) return 4;
  SetTimer(window, 1, 30000, nullptr);
  std::fprintf(out, "ready\n");
  std::fflush(out);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  std::fclose(out);
  return 0;
}

// Another program that pastes, for the window tests: each time the event named by its first
// argument is set, it opens the clipboard for a window of its own, asks for CF_UNICODETEXT,
// closes the clipboard once it has the text, writes the text (UTF-16, nothing when there was
// none) to the file its third argument names, and sets the second event. Its fourth argument
// is how many pastes to make; it ends after them, or when no request comes for a minute.
//   paster GO DONE OUTPUT ROUNDS
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/win32_api.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 2;
  const HANDLE go = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, argv[1]);
  const HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (go == nullptr || done == nullptr) return 3;
  const HWND own = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  const long rounds = std::wcstol(argv[4], nullptr, 10);
  for (long round = 0; round < rounds; ++round) {
    if (WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) return 4;
    bool open = false;
    for (int attempt = 0; attempt < 500 && !open; ++attempt) {
      open = OpenClipboard(own) != 0;
      if (!open) Sleep(2);
    }
    // The text copied out and the clipboard closed at once, as a program pastes.
    std::wstring text;
    if (open) {
      if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const auto* chars = static_cast<const wchar_t*>(GlobalLock(data));
        const SIZE_T units = GlobalSize(data) / sizeof(wchar_t);
        std::size_t n = 0;
        while (n < units && chars[n] != L'\0') ++n;
        text.assign(chars, n);
        GlobalUnlock(data);
      }
      CloseClipboard();
    }
    const HANDLE out = CreateFileW(argv[3], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD put = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &put, nullptr);
    CloseHandle(out);
    SetEvent(done);
  }
  return 0;
}

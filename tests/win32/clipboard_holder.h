// Another window holding the clipboard open for a while, on a thread of its own, as clipboard
// viewers and Wine's bridge to X do for a moment after each change: what the window's copies
// and vellumix-cli.exe --copy wait for (platform::OpenClipboardWaiting).
#pragma once

#include "platform/win32_api.h"

class ClipboardHolder {
 public:
  // Returns once the clipboard is open (held() says whether it could be opened for a window:
  // with no display Wine makes no window, and a clipboard opened for none shuts out no one);
  // it is closed again `ms` milliseconds later.
  explicit ClipboardHolder(DWORD ms) : ms_(ms) {
    opened_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
    WaitForSingleObject(opened_, INFINITE);
  }
  // Waits until the clipboard is closed again.
  ~ClipboardHolder() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(opened_);
  }
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;

  bool held() const { return held_; }

 private:
  // The holding thread: opens the clipboard for a window of its own (a thread that opened it
  // for no window would share the test's), keeps it ms_, closes it.
  static DWORD WINAPI Hold(void* arg) {
    auto* self = static_cast<ClipboardHolder*>(arg);
    const HWND own = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    for (int i = 0; i < 100 && own != nullptr && !self->held_; ++i) {
      self->held_ = OpenClipboard(own) != 0;
      if (!self->held_) Sleep(10);
    }
    SetEvent(self->opened_);
    if (self->held_) {
      Sleep(self->ms_);
      CloseClipboard();
    }
    DestroyWindow(own);
    return 0;
  }

  DWORD ms_;
  bool held_ = false;
  HANDLE opened_ = nullptr;
  HANDLE thread_ = nullptr;
};

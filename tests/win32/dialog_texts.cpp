// Prints what a top-level window shows, for the installer's test: its title, then the text of
// every visible window inside it (labels, buttons, the page's own controls), one line each, in
// UTF-8; a check box's line ends in " [x]" when it is ticked and " [ ]" when it is not. The
// window is the visible one whose title begins with TITLE (an installer adds the page's name to
// it); the exit status is 1 when there is none. With BUTTON, it then presses the button inside it
// whose text is BUTTON (as a click would: BM_CLICK, posted), and ends with 3 when there is none.
//   dialog_texts TITLE [BUTTON]
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/win32_api.h"

namespace {

// The text of a window of any process, asked for with WM_GETTEXT (which Windows carries across
// processes); nothing when the window does not answer within a second.
std::wstring WideTextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 1000, &copied)) {
    return {};
  }
  text.resize(copied);
  return text;
}

// The same as UTF-8, on one line.
std::string TextOf(HWND window) {
  const std::wstring text = WideTextOf(window);
  std::string utf8(text.size() * 3, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  // One line per window: a label's line breaks become spaces.
  for (char& c : utf8) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return utf8;
}

// Prints one visible window inside the dialog, and marks a check box's state.
BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  if (!IsWindowVisible(child)) return TRUE;
  std::string line = TextOf(child);
  wchar_t kind[32] = {};
  GetClassNameW(child, kind, 32);
  const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
  if (lstrcmpiW(kind, L"Button") == 0 && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)) {
    DWORD_PTR state = 0;
    SendMessageTimeoutW(child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 1000, &state);
    line += state == BST_CHECKED ? " [x]" : " [ ]";
  }
  if (!line.empty()) std::printf("%s\n", line.c_str());
  return TRUE;
}

struct Press {
  std::wstring text;
  bool pressed = false;
};

// Presses the first visible button whose text is the one given.
BOOL CALLBACK PressChild(HWND child, LPARAM context) {
  auto& press = *reinterpret_cast<Press*>(context);
  wchar_t kind[32] = {};
  GetClassNameW(child, kind, 32);
  if (!IsWindowVisible(child) || lstrcmpiW(kind, L"Button") != 0 ||
      WideTextOf(child) != press.text) {
    return TRUE;
  }
  press.pressed = PostMessageW(child, BM_CLICK, 0, 0) != 0;
  return FALSE;
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

// Stops at the visible top-level window whose title begins with the one searched for.
BOOL CALLBACK Match(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  const std::wstring_view seen(title);
  const std::size_t n = search.title.size();
  if (seen.substr(0, n) == search.title) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) return 2;
  Search search{argv[1]};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  const HWND dialog = search.found;
  if (dialog == nullptr) return 1;
  std::printf("%s\n", TextOf(dialog).c_str());
  EnumChildWindows(dialog, PrintChild, 0);
  if (argc == 3) {
    Press press{argv[2]};
    EnumChildWindows(dialog, PressChild, reinterpret_cast<LPARAM>(&press));
    if (!press.pressed) return 3;
  }
  return 0;
}

// What the Win32 backend shows of itself to its own files and to the tests that drive the real
// window: window handles, WM_COMMAND ids, the hook of the Open dialog, and the clipboard.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h defines these as macros that would rename the FormHost methods.
#include <cderr.h>
#include <commdlg.h>
#undef MessageBox

#include <string>
#include <string_view>

#include "gui/result_model.h"
#include "gui/form.h"

namespace gui::win32 {

// The window of a control of a form made by CreateFormWindow; an empty name gives the form.
HWND Handle(FormWindow& form, std::string_view control);
// The WM_COMMAND id that a button's click or a menu item's choice sends; 0 for no such name.
int CommandId(FormWindow& form, std::string_view name);
// The pop-up menu of that name, as TrackPopupMenu shows it.
HMENU Menu(FormWindow& form, std::string_view menu);
// Hooks every later Open dialog (OFN_ENABLEHOOK | OFN_EXPLORER), or none with nullptr.
void SetOpenDialogHook(LPOFNHOOKPROC hook);

// The clipboard, opened for the given owner: emptied of every format, or given a text as
// CF_UNICODETEXT. False when the clipboard could not be had.
bool ClipboardClear(HWND owner);
bool ClipboardSetText(HWND owner, std::u16string_view text);
// Characters begin to end of a result box's model as CF_UNICODETEXT and CF_TEXT together, both
// made before the clipboard is touched, so a copy that has no room changes nothing.
CopyOutcome ClipboardSetRange(HWND owner, const ResultModel& model, std::size_t begin,
                              std::size_t end);

// A font of the given face and size in points at the given DPI.
HFONT MakeFont(const Font& font, int dpi);

// The result box: our own window class, registered once. Its window holds a ResultModel.
ATOM RegisterResultBoxClass();
inline constexpr wchar_t kResultBoxClass[] = L"VellumixResultBox";
// The event a result box raises in its parent: MouseDown, with the button code (1, 2, 4) in the
// low byte of wParam, the shift state (1 Shift, 2 Ctrl, 4 Alt) in the next byte and the box's
// control id in the high word; the position in pixels in lParam.
inline constexpr UINT kResultBoxMouseDown = WM_APP + 1;
// What a result box asks of its parent on Ctrl+C or Ctrl+Insert: copy its selection, with the
// box's control id in wParam.
inline constexpr UINT kResultBoxCopy = WM_APP + 2;
// The result box's text and selection, for the form's FormHost calls.
bool ResultBoxSetText(HWND box, std::u16string_view head, std::u16string_view tail);
void ResultBoxSetShared(HWND box, SharedBytes ascii);
const ResultModel& ResultBoxModel(HWND box);
std::u16string ResultBoxText(HWND box);
std::u16string ResultBoxSelText(HWND box);

}  // namespace gui::win32

// The clipboard on Windows: plain texts, a result box's text copied in both text formats at once,
// and Copy code's whole text promised (delayed rendering) and made only when a program pastes.
// The clipboard is opened as vellumix-cli.exe opens it, waiting while another program holds it.
#include "platform/clipboard.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/memory.h"
#include "win32/backend.h"

namespace gui::win32 {
namespace {

// A movable global block of n bytes, or nullptr. The clipboard owns it once given, so it counts
// against the cap on large buffers (which tests lower) only while it is made.
HGLOBAL GlobalBlock(SIZE_T n) {
  if (!platform::ChargeLarge(n)) return nullptr;
  platform::RefundLarge(n);
  return GlobalAlloc(GMEM_MOVEABLE, n);
}

// A movable global block with n ASCII characters and a NUL, as CF_UNICODETEXT or CF_TEXT;
// nullptr when there is no room. copy(at, k, out) writes characters at..at+k to out; the wide
// form is made from them a piece at a time, so no narrow copy of the whole text is needed.
template <class Copy>
HGLOBAL GlobalNarrow(std::size_t n, UINT format, Copy&& copy) {
  const std::size_t unit = format == CF_UNICODETEXT ? sizeof(wchar_t) : 1;
  if (n >= static_cast<std::size_t>(-1) / unit - 1) return nullptr;
  const HGLOBAL mem = GlobalBlock((n + 1) * unit);
  if (mem == nullptr) return nullptr;
  void* dst = GlobalLock(mem);
  try {
    if (format == CF_UNICODETEXT) {
      auto* wide = static_cast<wchar_t*>(dst);
      char piece[1 << 14];
      for (std::size_t at = 0; at < n; at += sizeof piece) {
        const std::size_t k = std::min(sizeof piece, n - at);
        copy(at, k, piece);
        for (std::size_t i = 0; i < k; ++i) wide[at + i] = static_cast<unsigned char>(piece[i]);
      }
      wide[n] = 0;
    } else {
      copy(std::size_t{0}, n, static_cast<char*>(dst));
      static_cast<char*>(dst)[n] = 0;
    }
  } catch (const std::bad_alloc&) {
    // A packed text needs room of its own to be read back (a paste's WM_RENDERFORMAT must not
    // throw through the window procedure): no room is no block.
    GlobalUnlock(mem);
    GlobalFree(mem);
    return nullptr;
  }
  GlobalUnlock(mem);
  return mem;
}

// n ASCII characters as a global block in the format; nullptr when there is no room.
HGLOBAL GlobalAscii(const char* ascii, std::size_t n, UINT format) {
  return GlobalNarrow(n, format, [ascii](std::size_t at, std::size_t k, char* out) {
    std::memcpy(out, ascii + at, k);
  });
}

// A whole shared text as a global block in the format, made from its packed form if it is
// packed; nullptr when there is no room.
HGLOBAL GlobalShared(const SharedBytes& text, UINT format) {
  return GlobalNarrow(text.size(), format, [&text](std::size_t at, std::size_t k, char* out) {
    text.CopyText(at, k, out);
  });
}

// Characters begin to end of the model as a global block in the format (CF_UNICODETEXT or
// CF_TEXT); nullptr when there is no room. Only ASCII goes byte for byte into CF_TEXT; any
// other text is converted to the ANSI code page.
HGLOBAL GlobalText(const ResultModel& model, std::size_t begin, std::size_t end, UINT format) {
  if (model.ascii()) return GlobalAscii(model.bytes().data() + begin, end - begin, format);
  const std::u16string text = model.Slice(begin, end);
  const auto* wide = reinterpret_cast<const wchar_t*>(text.c_str());
  const int n = static_cast<int>(text.size());
  if (format == CF_UNICODETEXT) {
    const HGLOBAL mem = GlobalBlock((text.size() + 1) * sizeof(wchar_t));
    if (mem == nullptr) return nullptr;
    std::memcpy(GlobalLock(mem), wide, (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    return mem;
  }
  const int bytes =
      n == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, wide, n, nullptr, 0, nullptr, nullptr);
  const HGLOBAL mem = GlobalBlock(static_cast<SIZE_T>(bytes) + 1);
  if (mem == nullptr) return nullptr;
  auto* dst = static_cast<char*>(GlobalLock(mem));
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide, n, dst, bytes, nullptr, nullptr);
  dst[bytes] = 0;
  GlobalUnlock(mem);
  return mem;
}

}  // namespace

bool ClipboardClear(HWND owner) {
  if (!platform::OpenClipboardWaiting(owner)) return false;
  const bool ok = EmptyClipboard() != 0;
  CloseClipboard();
  return ok;
}

bool ClipboardSetText(HWND owner, std::u16string_view text) {
  if (!platform::OpenClipboardWaiting(owner)) return false;
  // Left as it is while it holds our own last text; what another program put there goes first,
  // so that no stale narrow text of theirs sits beside ours for programs that paste ANSI.
  if (GetClipboardOwner() != owner) EmptyClipboard();
  const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  bool ok = false;
  if (mem != nullptr) {
    auto* dst = static_cast<wchar_t*>(GlobalLock(mem));
    std::copy(text.begin(), text.end(), dst);
    dst[text.size()] = L'\0';
    GlobalUnlock(mem);
    ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  return ok;
}

CopyOutcome ClipboardSetRange(HWND owner, const ResultModel& model, std::size_t begin,
                              std::size_t end) {
  HGLOBAL wide = nullptr, ansi = nullptr;
  try {
    wide = GlobalText(model, begin, end, CF_UNICODETEXT);
    if (wide != nullptr) ansi = GlobalText(model, begin, end, CF_TEXT);
  } catch (const std::bad_alloc&) {
  }
  const auto free_both = [&] {
    if (wide != nullptr) GlobalFree(wide);
    if (ansi != nullptr) GlobalFree(ansi);
  };
  if (wide == nullptr || ansi == nullptr) {
    free_both();
    return CopyOutcome::OutOfMemory;
  }
  if (!platform::OpenClipboardWaiting(owner)) {
    free_both();
    return CopyOutcome::ClipboardBusy;
  }
  // Left as it is while it holds our own last text; what another program put there goes first,
  // so that none of its other formats sits beside our text.
  if (GetClipboardOwner() != owner) EmptyClipboard();
  // Both text formats at once: an ANSI paste gets this text, never an older one left behind.
  const bool wide_set = SetClipboardData(CF_UNICODETEXT, wide) != nullptr;
  if (!wide_set) GlobalFree(wide);
  const bool ansi_set = SetClipboardData(CF_TEXT, ansi) != nullptr;
  if (!ansi_set) GlobalFree(ansi);
  CloseClipboard();
  return wide_set && ansi_set ? CopyOutcome::Done : CopyOutcome::OutOfMemory;
}

void ClipboardText::Hold(HWND owner) {
  if (promised_.empty() || !rendered_ || GetClipboardOwner() != owner) return;
  // Another program may have it open a moment (Wine's bridge to X does after each change).
  if (!platform::OpenClipboardWaiting(owner)) return;
  if (GetClipboardOwner() == owner) {
    holding_ = true;
    EmptyClipboard();
    holding_ = false;
    SetClipboardData(CF_UNICODETEXT, nullptr);
    SetClipboardData(CF_TEXT, nullptr);
    rendered_ = false;
  }
  CloseClipboard();
}

bool ClipboardText::Clear(HWND owner) {
  swapping_ = false;
  if (answering_) return true;  // the paste's program holds the clipboard, which holds our promise
  if (!promised_.empty() && !rendered_ && GetClipboardOwner() == owner) {
    swapping_ = true;
    return true;
  }
  return ClipboardClear(owner);
}

CopyOutcome ClipboardText::Put(HWND owner, const ResultModel& model, bool selection_only) {
  const bool swapping = std::exchange(swapping_, false);
  if (answering_ || swapping) {
    // This window owns what the clipboard holds, none of it made yet: the text becomes what
    // the next paste gets (the one being answered, if any), and every later one.
    const std::size_t begin = selection_only ? model.sel_start() : 0;
    const std::size_t end = selection_only ? model.sel_end() : model.size();
    if (model.ascii() && begin < end) {
      promised_ = model.bytes().Part(begin, end - begin);
      return CopyOutcome::Done;
    }
    // The program that pastes holds the clipboard open; with it free, the text is copied.
    if (answering_) return CopyOutcome::ClipboardBusy;
  }
  if (!selection_only && model.ascii() && !model.bytes().empty()) {
    // Copy code has just emptied the clipboard, which made this window its owner: the text is
    // promised rather than copied, and each format is made only when a program pastes it.
    if (!platform::OpenClipboardWaiting(owner)) return CopyOutcome::ClipboardBusy;
    if (GetClipboardOwner() == owner) {
      promised_ = model.bytes();
      rendered_ = false;
      SetClipboardData(CF_UNICODETEXT, nullptr);
      SetClipboardData(CF_TEXT, nullptr);
      CloseClipboard();
      return CopyOutcome::Done;
    }
    CloseClipboard();
  }
  const std::size_t begin = selection_only ? model.sel_start() : 0;
  const std::size_t end = selection_only ? model.sel_end() : model.size();
  const CopyOutcome outcome = ClipboardSetRange(owner, model, begin, end);
  // Both formats now hold real text: nothing promised is left to make.
  if (outcome == CopyOutcome::Done) promised_.reset();
  return outcome;
}

bool ClipboardText::OnMessage(HWND owner, UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_RENDERFORMAT: {
      const bool was_answering = answering_;
      answering_ = true;
      HandleQueuedInput();
      answering_ = was_answering;
      Render(owner, static_cast<UINT>(wp));
      return true;
    }
    case WM_RENDERALLFORMATS:
      // Closing: the promised text is made now, so it stays on the clipboard after the program;
      // a Copy code still queued goes first, with the clipboard free for it.
      HandleQueuedInput();
      if (OpenClipboard(owner)) {
        if (GetClipboardOwner() == owner) {
          Render(owner, CF_UNICODETEXT);
          Render(owner, CF_TEXT);
        }
        CloseClipboard();
      }
      return true;
    case WM_DESTROYCLIPBOARD:
      if (!holding_) promised_.reset();
      return true;
    default:
      return false;
  }
}

void ClipboardText::Render(HWND owner, UINT format) {
  if (promised_.empty()) return;
  const HGLOBAL mem = GlobalShared(promised_, format);
  if (mem == nullptr) {
    PostMessageW(owner, kPasteFailed, 0, 0);
    return;
  }
  if (SetClipboardData(format, mem) == nullptr) {
    GlobalFree(mem);
    return;
  }
  rendered_ = true;
}

}  // namespace gui::win32

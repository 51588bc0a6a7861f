// Drops on a Win32 window, whatever part of it they land on. OLE's drag and drop, through the
// window's registered drop target: files (CF_HDROP), links (UniformResourceLocatorW) and texts
// that are one link (CF_UNICODETEXT). A file: link to a file on this machine is a file; any
// other link is its text. WM_DROPFILES too, which programs that drop only files still post.
#include "win32/backend.h"
// After windows.h, which backend.h includes with UNICODE defined.
#include <ole2.h>

#include <atomic>
#include <string>
#include <utility>

#include "win32/drop_link.h"

namespace gui::win32 {
namespace {

// This machine's name, as a file: link names it.
std::u16string ThisMachine() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &n)) return {};
  return FromWide(std::wstring_view(name, n));
}

// The text of one format of a drop, read only within its block and up to its first NUL;
// nothing when the drop does not hold that format as a global block.
std::optional<std::u16string> TextOf(IDataObject* data, CLIPFORMAT format) {
  FORMATETC fe{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&fe, &medium))) return std::nullopt;
  std::optional<std::u16string> text;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    const SIZE_T units = GlobalSize(medium.hGlobal) / sizeof(wchar_t);
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
      std::size_t n = 0;
      while (n < units && chars[n] != L'\0') ++n;
      text = FromWide(std::wstring_view(chars, n));
      GlobalUnlock(medium.hGlobal);
    }
  }
  ReleaseStgMedium(&medium);
  return text;
}

// The first file of a drop's CF_HDROP, as the dropping program spelt it.
std::optional<platform::Path> FileOf(IDataObject* data) {
  FORMATETC fe{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&fe, &medium))) return std::nullopt;
  std::optional<DroppedName> name;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    if (const auto* block = static_cast<const unsigned char*>(GlobalLock(medium.hGlobal))) {
      name = FirstDroppedName(block, GlobalSize(medium.hGlobal));
      GlobalUnlock(medium.hGlobal);
    }
  }
  ReleaseStgMedium(&medium);
  if (!name) return std::nullopt;
  if (name->wide) return platform::Path::FromNative(Wide(name->units));
  // An old program's names in the ANSI code page.
  const std::string bytes(name->units.begin(), name->units.end());
  const int n =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return platform::Path::FromNative(std::move(wide));
}

// What a drop holds that the window takes, in this order: a file, a link, a text that is a
// link; nothing for anything else.
std::optional<Dropped> Read(IDataObject* data) {
  if (data == nullptr) return std::nullopt;
  if (std::optional<platform::Path> file = FileOf(data)) return Dropped{std::move(file), {}};
  // CFSTR_INETURLW: a browser's link, or one from the address bar.
  static const auto url_format =
      static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"UniformResourceLocatorW"));
  for (const CLIPFORMAT format : {url_format, static_cast<CLIPFORMAT>(CF_UNICODETEXT)}) {
    const std::optional<std::u16string> text = TextOf(data, format);
    const std::optional<std::u16string> link = text ? LinkText(*text) : std::nullopt;
    if (!link) continue;
    if (const std::optional<std::u16string> path = FileLinkPath(*link, ThisMachine()))
      return Dropped{platform::Path::FromNative(Wide(*path)), {}};
    return Dropped{std::nullopt, *link};
  }
  return std::nullopt;
}

// The copy the window makes of what is dropped; nothing is moved.
DWORD EffectOf(DWORD allowed) {
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

// The drop target registered for one window.
class DropTarget final : public IDropTarget {
 public:
  DropTarget(HWND window, std::function<void(Dropped)> dropped)
      : window_(window), dropped_(std::move(dropped)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
      *out = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD /*keys*/, POINTL /*at*/,
                                      DWORD* effect) override {
    // Read once on entering: a drag passes over many points, and a browser's data is slow.
    takes_ = Read(data).has_value();
    return Answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD /*keys*/, POINTL /*at*/, DWORD* effect) override {
    return Answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    takes_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD /*keys*/, POINTL /*at*/,
                                 DWORD* effect) override {
    takes_ = false;
    std::optional<Dropped> dropped = IsWindowEnabled(window_) ? Read(data) : std::nullopt;
    if (effect == nullptr) return E_INVALIDARG;
    *effect = dropped ? EffectOf(*effect) : DROPEFFECT_NONE;
    if (dropped && *effect != DROPEFFECT_NONE) dropped_(std::move(*dropped));
    return S_OK;
  }

 private:
  ~DropTarget() = default;

  // The effect for the point under the drag: none while the window takes no input (a message
  // box or dialog over it disables it) or the drag holds nothing it takes.
  HRESULT Answer(DWORD* effect) const {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = takes_ && IsWindowEnabled(window_) ? EffectOf(*effect) : DROPEFFECT_NONE;
    return S_OK;
  }

  std::atomic<ULONG> refs_{1};
  HWND window_;
  std::function<void(Dropped)> dropped_;
  bool takes_ = false;
};

}  // namespace

void AcceptDrops(HWND window, std::function<void(Dropped)> dropped) {
  DragAcceptFiles(window, TRUE);
  // Without OLE on the thread (see Win32Form) this fails, and WM_DROPFILES is all there is.
  auto* target = new DropTarget(window, std::move(dropped));
  RegisterDragDrop(window, target);
  target->Release();  // RegisterDragDrop holds it while registered
}

void RevokeDrops(HWND window) {
  RevokeDragDrop(window);
}

std::optional<platform::Path> TakeDrop(HWND window, HDROP drop) {
  std::wstring name;
  if (IsWindowEnabled(window) && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    // The name as the shell wrote it, code unit for code unit: an unpaired surrogate stays one.
    name.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
  }
  DragFinish(drop);
  if (name.empty()) return std::nullopt;
  return platform::Path::FromNative(std::move(name));
}

}  // namespace gui::win32

// The result box's accessible object: the standard client object of its window, with what only
// the box knows put on top of it. The role is a text, its state read-only and focusable, its
// value the box's text, and it has no name: no label on the form names it, as on the Qt side.
#include "win32/accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

namespace gui::win32 {
namespace {

// True only for the object itself: VT_I4 holding CHILDID_SELF, which is 0. A child number such as
// 1, or a VARIANT of another type such as VT_EMPTY, is refused, so the methods that test with this
// serve no child elements.
bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Lives by its COM reference count and holds one reference to the standard object for its whole
// life. A client may keep it longer than the window exists, so box_ can name a destroyed window,
// and methods that read the box test for that first.
class ResultBoxAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to standard without an AddRef of its own; the destructor
  // gives it back.
  ResultBoxAccessible(HWND box, IAccessible* standard) : box_(box), standard_(standard) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, IID_IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because refs_ can't be read once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch, as the standard object answers it.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    return standard_->GetTypeInfoCount(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
    return standard_->GetTypeInfo(i, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT n, LCID lcid,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, n, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* info, UINT* arg) override {
    return standard_->Invoke(id, iid, lcid, flags, params, result, info, arg);
  }

  // What the box itself says.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    // S_FALSE with a null string is MSAA's way to say that the element has no name, as distinct
    // from a failed call.
    return IsSelf(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    // Initialised before the child is checked, so a refused call still leaves a valid, empty
    // VARIANT.
    VariantInit(role);
    if (!IsSelf(child)) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    if (!IsSelf(child)) return E_INVALIDARG;
    if (!IsWindow(box_)) return RPC_E_DISCONNECTED;
    // The window's own (hidden, disabled, off-screen), then the text's.
    VARIANT standard;
    VariantInit(&standard);
    LONG bits = 0;
    // If the standard object fails or answers in another type, bits stays 0 and the box still
    // reports its own two states below.
    if (SUCCEEDED(standard_->get_accState(child, &standard)) && standard.vt == VT_I4)
      bits = standard.lVal;
    VariantClear(&standard);
    bits |= STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE;
    // The standard object's focus bit is dropped and decided afresh. If it gives 0x4 (focused)
    // while another window has the focus, the result is 0x100040: focusable and read-only.
    bits &= ~STATE_SYSTEM_FOCUSED;
    if (GetFocus() == box_) bits |= STATE_SYSTEM_FOCUSED;
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    // Must come before ResultBoxModel, which needs a live box to return a model from.
    if (!IsWindow(box_)) return RPC_E_DISCONNECTED;
    const ResultModel& model = ResultBoxModel(box_);
    // A text of 65536 characters is given whole. One of 65537 gives n = 65536 and cut true, so
    // 65537 units are allocated, the last for the ellipsis. SysAllocStringLen adds the terminating
    // NUL itself, and given no source it leaves the characters for the loop to fill.
    const std::size_t n = std::min(model.size(), kAccessibleValueLimit);
    const bool cut = n < model.size();
    *value = SysAllocStringLen(nullptr, static_cast<UINT>(n + (cut ? 1 : 0)));
    if (*value == nullptr) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < n; ++i) (*value)[i] = static_cast<wchar_t>(model.at(i));
    if (cut) (*value)[n] = L'\u2026';
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override {
    return E_ACCESSDENIED;  // read-only: only the program writes the box
  }

  // What is the same for any window: its place, parent, focus and keyboard, from the standard
  // object.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* n) override {
    // No children, in step with get_accChild, which gives none for any id.
    if (n == nullptr) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (child == nullptr) return E_POINTER;
    *child = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
    return standard_->get_accHelp(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    // With the focus elsewhere the VARIANT stays empty and S_FALSE says that nothing here has it.
    // GetFocus knows only the calling thread's windows, so this relies on running on the box's
    // thread.
    if (GetFocus() != box_) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    return S_FALSE;  // no children to select
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG dir, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(dir, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }

 private:
  // Private, so that only Release can end the object: it can't be put on the stack or deleted from
  // outside.
  ~ResultBoxAccessible() { standard_->Release(); }

  // Starts at 1, the creator's own reference, which ResultBoxObject drops once the object is
  // handed over.
  std::atomic<ULONG> refs_{1};
  HWND box_;
  IAccessible* standard_;
};

}  // namespace

LRESULT ResultBoxObject(HWND box, WPARAM wp, LPARAM lp) {
  // Compared as 32 bits: OBJID_CLIENT is -4, and the upper half of a 64-bit lParam may or may not
  // carry its sign.
  if (static_cast<LONG>(lp) != OBJID_CLIENT) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(box, OBJID_CLIENT, IID_IAccessible,
                                       reinterpret_cast<void**>(&standard))) ||
      standard == nullptr)
    return 0;
  auto* object = new (std::nothrow) ResultBoxAccessible(box, standard);
  if (object == nullptr) {
    // No object was made to take over the standard one, so its reference is released here.
    standard->Release();
    return 0;
  }
  const LRESULT answer = LresultFromObject(IID_IAccessible, wp, object);
  // If LresultFromObject failed, this is the last reference, and the object and its standard one
  // go here.
  object->Release();  // LresultFromObject holds it for the asking program
  // A negative answer is a failed HRESULT, not an object handle, so it becomes 0, as when no
  // object could be made.
  return answer < 0 ? 0 : answer;
}

}  // namespace gui::win32

#include "qt/clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#ifdef __linux__
#include <QtGui/qguiapplication_platform.h>
#include <sys/mman.h>
#include <xcb/xcb.h>
#endif

#include "platform/memory.h"

namespace gui {
namespace {

// A block whose bytes a QByteArray owns: the clipboard's copies of the QByteArray share them and
// keep them alive after the box and modBase64 have let go.
struct QtBlock final : SharedBytes::Block {
  explicit QtBlock(std::size_t n) {
    if (n > static_cast<std::size_t>(PTRDIFF_MAX) - 1 || !platform::ChargeLarge(n)) {
      throw std::bad_alloc();
    }
    charged = n;
    bytes = QByteArray(static_cast<qsizetype>(n), Qt::Uninitialized);
    data = bytes.data();
    size = n;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // 2 MB pages for the aligned middle of a large text: far fewer faults as it is written.
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + n) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
  }
  ~QtBlock() override {
    platform::RefundLarge(charged);
  }
  // A QByteArray handed out (an X transfer still sending it) shares the bytes.
  bool ReadElsewhere() const override {
    return !bytes.isDetached();
  }
  void Release(std::size_t offset) noexcept override {
#ifdef __linux__
    // The pages from offset on read as zeros if touched again; the QByteArray frees them whole.
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + offset + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    (void)offset;
#endif
  }
  QByteArray bytes;
  std::size_t charged = 0;
};

// The one handler of copies that failed outside the window's commands.
std::function<void(CopyOutcome)>& CopyFailureHandler() {
  static std::function<void(CopyOutcome)> handler;
  return handler;
}

// The requesting window of the last paste refused, 0 when none is still waiting for its report.
std::uint32_t& LastRefused() {
  static std::uint32_t window = 0;
  return window;
}

// Who is pasting: the X window that asked for the selection being answered now (0 for this
// program itself, or where there is no X). Seen as each request comes in, before Qt's clipboard
// answers it; a request for a text that cannot be made is refused here, as Qt's clipboard would
// answer it with an empty text.
class Requestors final : public QAbstractNativeEventFilter {
 public:
  static Requestors& Get() {
    static Requestors* filter = [] {
      auto* f = new Requestors;
      QCoreApplication::instance()->installNativeEventFilter(f);
      return f;
    }();
    return *filter;
  }
  std::uint32_t current() const { return current_; }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  std::uint32_t current_ = 0;
};

// Tells the handler, once the paste that needed it is over, that the text could not be made.
// A program that pastes asks for the text more than once (each format, again after a refusal):
// one paste brings one report. Another program's paste is known by its requesting window, so
// a report comes again only once that window is gone, or it has had a paste served since.
void ReportPasteFailure() {
  static bool pending = false;
  const std::uint32_t requestor = Requestors::Get().current();
  if (requestor != 0 && requestor == LastRefused()) return;
  LastRefused() = requestor;
  if (pending) return;
  pending = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        pending = false;
        ReportCopyFailure(CopyOutcome::OutOfMemory);
      },
      Qt::QueuedConnection);
}

// The bytes begin to end of a text, copied into a block of its own; empty for none. Throws
// std::bad_alloc when there is no room.
SharedBytes CopyOf(const SharedBytes& text, std::size_t begin, std::size_t end) {
  if (end <= begin) return {};
  SharedBytes copy = SharedBytes::Allocate(end - begin);
  text.CopyText(begin, end - begin, copy.data());
  return copy;
}

// An ASCII text on the clipboard: its bytes are offered as they are (shared, not copied) while
// they are there, and once the whole result is held by the clipboard alone it is packed and the
// text is made again for each paste, then dropped. A paste it has no room to make the text for
// is refused: the format is not there for it, so X tells the pasting program the conversion
// failed rather than handing it an empty text.
class ResultMime final : public QMimeData {
 public:
  explicit ResultMime(SharedBytes text) : text_(std::move(text)) {
    Requestors::Get();  // watching who pastes from now on
    // Checked now and then while another program's transfer holds the bytes.
    retry_.setInterval(200);
    QObject::connect(&retry_, &QTimer::timeout, this, [this] { Pack(); });
  }
  QStringList formats() const override {
    // ASCII is its own UTF-8: X programs asking for UTF8_STRING or text/plain get these bytes.
    // A Wayland compositor may keep a copy of each selection in its first format, and Qt gives
    // text/plain there by way of a QString: the bytes as they are go first.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      return {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
    }
    return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
  }
  // A text that cannot be made is not there to paste.
  bool hasFormat(const QString& type) const override { return formats().contains(type) && Ready(); }
  // True when a paste can be given the text now (made for it if need be); false, with the
  // failure told, when there is no room to make it.
  bool CanServe() const { return Ready(); }
  // Packs the text when nothing but the clipboard holds it any more. While a paste still reads
  // its bytes (an X transfer sent a piece at a time shares them) it waits for that to end.
  void Pack() {
    const auto* block = dynamic_cast<const QtBlock*>(text_.block());
    if (!text_.Pack() && block != nullptr && block->ReadElsewhere()) {
      if (!retry_.isActive()) retry_.start();
    } else {
      retry_.stop();
    }
  }

 protected:
  QVariant retrieveData(const QString& type, QMetaType /*preferred*/) const override {
    if (!formats().contains(type) || !Ready()) return {};
    if (Direct()) return text_.empty() ? QByteArray() : Block()->bytes;
    return std::exchange(made_, QByteArray());  // the paste's copy keeps the bytes alive
  }

 private:
  const QtBlock* Block() const { return dynamic_cast<const QtBlock*>(text_.block()); }
  // True when the text is offered as the bytes it is in.
  bool Direct() const {
    return text_.empty() || (!text_.packed() && Block() != nullptr && text_.whole());
  }
  // True when there is a text to hand over: the bytes themselves, or a copy made for this
  // paste (kept until the paste takes it or the event loop moves on). False, with the failure
  // told, when there is no room to make it.
  bool Ready() const {
    if (Direct() || !made_.isNull()) return true;
    try {
      // Made in a block counted against the large-buffer cap, as every large text is, so that
      // running out of room here is found and told as it is elsewhere.
      QtBlock made(text_.size());
      text_.CopyText(0, text_.size(), made.data);
      made_ = made.bytes;
    } catch (const std::bad_alloc&) {
      ReportPasteFailure();
      return false;
    }
    if (Requestors::Get().current() == LastRefused()) LastRefused() = 0;
    auto* self = const_cast<ResultMime*>(this);
    QMetaObject::invokeMethod(
        self, [self] { self->made_ = QByteArray(); }, Qt::QueuedConnection);
    return true;
  }

  SharedBytes text_;
  mutable QByteArray made_;
  QTimer retry_;
};

bool Requestors::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
#ifdef __linux__
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
    // The window whose paste was refused is gone: the next one is a new paste, whatever its id.
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == LastRefused()) LastRefused() = 0;
    return false;
  }
  if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
  const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
  current_ = request->requestor;
  // Answered before the event loop moves on: whatever asks later is not this window.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [this] { current_ = 0; }, Qt::QueuedConnection);
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return false;
  xcb_connection_t* c = x11->connection();
  const auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (reply != nullptr) a = reply->atom;
    std::free(reply);
    return a;
  };
  static const xcb_atom_t clipboard = atom("CLIPBOARD");
  // Qt answers what says what the clipboard holds; only a request for the text needs it made.
  static const xcb_atom_t kept[] = {atom("TARGETS"), atom("TIMESTAMP"), atom("MULTIPLE"),
                                    atom("SAVE_TARGETS")};
  if (request->selection != clipboard) return false;
  for (const xcb_atom_t a : kept) {
    if (request->target == a) return false;
  }
  const auto* mime = dynamic_cast<const ResultMime*>(
      QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
  if (mime == nullptr || mime->CanServe()) return false;
  // Told when that window goes, as X reuses window ids.
  const std::uint32_t watch = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &watch);
  // The answer of a conversion that failed: no property (ICCCM 2.2), as a 32-byte event.
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request->time;
  notify.requestor = request->requestor;
  notify.selection = request->selection;
  notify.target = request->target;
  notify.property = XCB_ATOM_NONE;
  char sent[32] = {};
  std::memcpy(sent, &notify, sizeof notify);
  xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, sent);
  xcb_flush(c);
  return true;
#else
  (void)type;
  (void)message;
  return false;
#endif
}

}  // namespace

std::shared_ptr<SharedBytes::Block> MakeQtBlock(std::size_t n) {
  return std::make_shared<QtBlock>(n);
}

bool ClearClipboard() {
  QGuiApplication::clipboard()->clear();
  return true;
}

void PutTextOnClipboard(std::u16string_view text) {
  QGuiApplication::clipboard()->setText(
      QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
}

CopyOutcome PutOnClipboard(const ResultModel& model, bool selection_only) {
  const std::size_t begin = selection_only ? model.sel_start() : 0;
  const std::size_t end = selection_only ? model.sel_end() : model.size();
  try {
    if (model.ascii()) {
      const SharedBytes& text = model.bytes();
      const bool all = text.whole() && begin == 0 && end == text.size();
      QGuiApplication::clipboard()->setMimeData(
          new ResultMime(all ? text : CopyOf(text, begin, end)));
    } else {
      const std::u16string text = model.Slice(begin, end);
      auto mime = std::make_unique<QMimeData>();
      mime->setText(QString(reinterpret_cast<const QChar*>(text.data()),
                            static_cast<qsizetype>(text.size())));
      QGuiApplication::clipboard()->setMimeData(mime.release());
    }
  } catch (const std::bad_alloc&) {
    return CopyOutcome::OutOfMemory;
  }
  return CopyOutcome::Done;
}

void PackClipboard() {
  // Only what this program put there is its own QMimeData (another owner's comes as a copy).
  if (auto* mime = dynamic_cast<ResultMime*>(
          const_cast<QMimeData*>(QGuiApplication::clipboard()->mimeData()))) {
    mime->Pack();
  }
}

void SetCopyFailureHandler(std::function<void(CopyOutcome)> handler) {
  CopyFailureHandler() = std::move(handler);
}

void ReportCopyFailure(CopyOutcome outcome) {
  if (CopyFailureHandler()) CopyFailureHandler()(outcome);
}

}  // namespace gui

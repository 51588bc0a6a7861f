#include "qt/clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#ifdef __linux__
#include <QtGui/qguiapplication_platform.h>
#include <sys/mman.h>
#include <xcb/xcb.h>

#include "qt/window_system.h"
#include "xsel/server.h"
#endif

#include "platform/memory.h"

namespace gui::qt {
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
    platform::AdviseHugePages(data, n);  // far fewer faults as a large text is written
  }
  ~QtBlock() override { platform::RefundLarge(charged); }
  // A QByteArray handed out (an X transfer still sending it) shares the bytes.
  bool ReadElsewhere() const override { return !bytes.isDetached(); }
  // The pages from offset on read as zeros if touched again; the QByteArray frees them whole.
  void Release(std::size_t offset) noexcept override {
    platform::ReleasePages(data, size, offset);
    released = true;
  }
  // Any text that fits, unless it would leave more than half of the memory unused, and never
  // over given-back pages. It is asked only while no copy of the QByteArray (the clipboard's)
  // shares it (ReadElsewhere), so its size changes in place, the bytes staying where they are.
  bool Reuse(std::size_t n) override {
    if (released || n > charged || n < charged / 2) return false;
    bytes.resize(static_cast<qsizetype>(n));  // within its capacity: the same bytes
    data = bytes.data();
    size = n;
    return true;
  }
  QByteArray bytes;
  std::size_t charged = 0;
  bool released = false;  // some of its pages were given back
};

// Makes QtBlocks.
class QtBlockMaker final : public SharedBytes::BlockMaker {
 public:
  std::shared_ptr<SharedBytes::Block> Make(std::size_t n) const override {
    return std::make_shared<QtBlock>(n);
  }
};

// The requesting window of the last paste refused, 0 when none is still waiting for its report.
std::uint32_t& LastRefused() {
  static std::uint32_t window = 0;
  return window;
}

// Tells the handler, once the paste that needed it is over, that the text could not be made.
// A program that pastes asks for the text more than once (each format, again after a refusal):
// one paste brings one report. Another program's paste is known by its requesting window, so
// a report comes again only once that window is gone, or it has had a paste served since.
void ReportPasteFailure(std::uint32_t requestor) {
  static bool pending = false;
  if (requestor != 0 && requestor == LastRefused()) return;
  LastRefused() = requestor;
  if (pending) return;
  pending = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        pending = false;
        emit ClipboardNotices::Get().copyFailed(CopyOutcome::OutOfMemory);
      },
      Qt::QueuedConnection);
}

// The bytes begin to end of a text, copied into a block of its own; empty for none. Throws
// std::bad_alloc when there is no room.
SharedBytes CopyOf(const SharedBytes& text, std::size_t begin, std::size_t end) {
  if (end <= begin) return {};
  SharedBytes copy = SharedBytes::Allocate(end - begin, QtBlocks());
  text.CopyText(begin, end - begin, copy.data());
  return copy;
}

#ifdef __linux__
// The clipboard's text as the X selection server reads it: the bytes themselves while they are
// there, and once packed one piece at a time, made again into a buffer of a piece's size
// (counted against the large-buffer cap, so that a lack of room is found and told as it is
// elsewhere).
class XText final : public xsel::Text {
 public:
  explicit XText(SharedBytes text) : text_(std::move(text)) {}
  std::size_t size() const override { return text_.size(); }
  const char* Piece(std::size_t offset, std::size_t n, std::vector<char>&) const override {
    if (!text_.packed()) return text_.data() + offset;
    if (piece_ == nullptr || piece_->size < n) {
      piece_.reset();
      piece_ = std::make_unique<QtBlock>(std::max(n, std::min(text_.size(), kPiece)));
    }
    text_.CopyText(offset, n, piece_->data);
    return piece_->data;
  }

 private:
  static constexpr std::size_t kPiece = xsel::Server::kPieceBytes;
  SharedBytes text_;
  mutable std::unique_ptr<QtBlock> piece_;
};
#endif

#ifdef __linux__
// The X server's time as Qt keeps it, which Qt takes the clipboard with: the latest time that
// the X events Qt has handled carry (input, property changes, SelectionClear). Watching from
// the start, after any filter installed later (those run first), it sees the events Qt sees.
class XClock final : public QAbstractNativeEventFilter {
 public:
  static XClock& Get() {
    static XClock* clock = new XClock;
    return *clock;
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type != "xcb_generic_event_t") return false;
    if (!asked_) {
      // XInput 2's events, in which Qt reads the pointer, are known by the extension's opcode.
      asked_ = true;
      auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
      if (x11 != nullptr && x11->connection() != nullptr && xsel::LoadXcb()) {
        xinput_ = xsel::ExtensionOpcode(x11->connection(), "XInputExtension");
      }
    }
    const xcb_timestamp_t time =
        xsel::EventTime(static_cast<const xcb_generic_event_t*>(message), xinput_);
    if (time != XCB_CURRENT_TIME && (now_ == XCB_CURRENT_TIME || xsel::Later(time, now_))) {
      now_ = time;
    }
    return false;
  }
  // CurrentTime until an event has told the time.
  xcb_timestamp_t now() const { return now_; }

 private:
  xcb_timestamp_t now_ = XCB_CURRENT_TIME;
  std::uint8_t xinput_ = 0;
  bool asked_ = false;
};

// Starts the clock with the application, before Qt hands it any X event.
void StartXClock() {
  QCoreApplication::instance()->installNativeEventFilter(&XClock::Get());
}
Q_COREAPP_STARTUP_FUNCTION(StartXClock)
#endif

// The X side of the clipboard, where there is X: every request for CLIPBOARD while it holds a
// result is answered here, by the selection server over Qt's own connection, and never by Qt's
// clipboard (which still owns the selection, so that this program's own pastes read the text
// directly). Before any request is answered, the input the X server sent before it is handled,
// so that a Copy code clicked before a paste is the text that paste gets.
class XClipboard final : public QAbstractNativeEventFilter {
 public:
  static XClipboard& Get() {
    static XClipboard* filter = [] {
      auto* f = new XClipboard;
      QCoreApplication::instance()->installNativeEventFilter(f);
      made() = true;
      return f;
    }();
    return *filter;
  }
  // True once Get has made it: before, nothing has been served.
  static bool& made() {
    static bool yes = false;
    return yes;
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
  // Transfers still reading a text.
  std::size_t transfers() const;
  // Runs the event loop until no transfer is under way.
  void Finish();

 private:
  XClipboard();
  // Ends Finish's loop once the last transfer is over.
  void Settled() {
    if (finishing_ != nullptr && transfers() == 0) finishing_->quit();
  }
  QEventLoop* finishing_ = nullptr;
#ifdef __linux__
  xcb_connection_t* c_ = nullptr;
  std::unique_ptr<xsel::Server> server_;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  QTimer expire_;
  std::uint32_t refused_ = 0;  // the requestor refused during the request being answered
#endif
};

// An ASCII text on the clipboard: its bytes are offered as they are (shared, not copied) while
// they are there, and once the whole result is held by the clipboard alone it is packed and the
// text is made again for each paste, then dropped. A paste it has no room to make the text for
// is refused: the format is not there for it, so X tells the pasting program the conversion
// failed rather than handing it an empty text.
class ResultMime final : public QMimeData {
 public:
  explicit ResultMime(SharedBytes text) : text_(std::move(text)) {
    XClipboard::Get();  // answering X's requests from now on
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
  // Packs the text when nothing but the clipboard holds it any more. While a paste still reads
  // its bytes (an X transfer sent a piece at a time holds them) it waits for that to end.
  void Pack() {
    const auto* block = dynamic_cast<const QtBlock*>(text_.block());
    const bool read =
        (block != nullptr && block->ReadElsewhere()) || XClipboard::Get().transfers() > 0;
    if (!text_.Pack() && !text_.packed() && read) {
      if (!retry_.isActive()) retry_.start();
    } else {
      retry_.stop();
    }
  }
  const SharedBytes& text() const { return text_; }
  // The X server's time when this text took the clipboard; CurrentTime where unknown.
  std::uint32_t since = 0;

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
      ReportPasteFailure(0);
      return false;
    }
    auto* self = const_cast<ResultMime*>(this);
    QMetaObject::invokeMethod(
        self, [self] { self->made_ = QByteArray(); }, Qt::QueuedConnection);
    return true;
  }

  SharedBytes text_;
  mutable QByteArray made_;
  QTimer retry_;
};

#ifdef __linux__
XClipboard::XClipboard() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Wayland, offscreen (whose X11 interface may have no connection): Qt's clipboard answers, in
  // the process.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
      x11->connection() == nullptr || !xsel::LoadXcb()) {
    return;
  }
  c_ = x11->connection();
  clipboard_ = xsel::Atom(c_, "CLIPBOARD");
  server_ = std::make_unique<xsel::Server>(c_, clipboard_);
  server_->set_no_room([this](xcb_window_t requestor) {
    refused_ = requestor;
    // Told when that window goes, as X reuses window ids.
    xsel::Watch(c_, requestor, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    ReportPasteFailure(requestor);
  });
  // A requestor that stops taking pieces is let go once it has been silent for 5 s.
  expire_.setSingleShot(true);
  QObject::connect(&expire_, &QTimer::timeout, [this] {
    const auto next = server_->Expire();
    if (next.count() >= 0) expire_.start(next);
    PackClipboard();
    Settled();
  });
}

std::size_t XClipboard::transfers() const {
  return server_ == nullptr ? 0 : server_->transfers();
}

void XClipboard::Finish() {
  if (transfers() == 0) return;
  // The window is gone: a paste that fails now has no one to tell.
  const QSignalBlocker quiet(&ClipboardNotices::Get());
  QEventLoop loop;
  finishing_ = &loop;
  loop.exec();
  finishing_ = nullptr;
}

bool XClipboard::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  if (server_ == nullptr || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t kind = event->response_type & 0x7f;
  if (kind == XCB_DESTROY_NOTIFY) {
    // The window whose paste was refused is gone: the next one is a new paste, whatever its id.
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == LastRefused()) LastRefused() = 0;
    const bool ours = server_->Handle(event);
    Settled();
    return ours;
  }
  if (kind == XCB_PROPERTY_NOTIFY) {
    const bool ours = server_->Handle(event);
    if (ours && server_->transfers() == 0) PackClipboard();
    Settled();
    return ours;
  }
  if (kind != XCB_SELECTION_REQUEST) return false;
  const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
  if (request->selection != clipboard_) return false;
  // The clicks and keys that came before this request are handled first (Qt queues them to be
  // delivered after the X events it has read): a Copy code made before the paste is what the
  // paste gets. Not while this very filter is already handling them.
  static bool flushing = false;
  if (!flushing) {
    flushing = true;
    FlushQueuedWindowSystemEvents();
    flushing = false;
  }
  const auto* mime = dynamic_cast<const ResultMime*>(
      QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
  if (mime == nullptr) return false;  // a plain text of Qt's own
  server_->SetText(std::make_shared<XText>(mime->text()), mime->since);
  refused_ = 0;
  const bool answered = server_->Handle(event);
  server_->SetText(nullptr, XCB_CURRENT_TIME);  // what is held later is asked for then
  if (answered && refused_ == 0 && request->requestor == LastRefused()) LastRefused() = 0;
  if (server_->transfers() > 0 && !expire_.isActive()) expire_.start(1000);
  return answered;
}
#else
XClipboard::XClipboard() = default;
std::size_t XClipboard::transfers() const {
  return 0;
}
void XClipboard::Finish() {}
bool XClipboard::nativeEventFilter(const QByteArray&, void*, qintptr*) {
  return false;
}
#endif

}  // namespace

const SharedBytes::BlockMaker& QtBlocks() {
  static const QtBlockMaker maker;
  return maker;
}

namespace {
// Copy empties the clipboard and then puts its text there. Emptied at once, the selection would
// have no owner for a moment, and a paste that reached the X server (or the compositor) then
// would find nothing to paste; so the emptying waits for the event loop, and a text put there
// first replaces the old one without a gap.
bool clear_pending = false;
}  // namespace

bool ClearClipboard() {
  if (!std::exchange(clear_pending, true)) {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
      if (std::exchange(clear_pending, false)) QGuiApplication::clipboard()->clear();
    });
  }
  return true;
}

void PutTextOnClipboard(std::u16string_view text) {
  clear_pending = false;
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
      auto* mime = new ResultMime(all ? text : CopyOf(text, begin, end));
      clear_pending = false;
      QGuiApplication::clipboard()->setMimeData(mime);
#ifdef __linux__
      mime->since = XClock::Get().now();
#endif
    } else {
      const std::u16string text = model.Slice(begin, end);
      auto mime = std::make_unique<QMimeData>();
      mime->setText(QString(reinterpret_cast<const QChar*>(text.data()),
                            static_cast<qsizetype>(text.size())));
      clear_pending = false;
      QGuiApplication::clipboard()->setMimeData(mime.release());
    }
  } catch (const std::bad_alloc&) {
    return CopyOutcome::OutOfMemory;
  }
  return CopyOutcome::Done;
}

void FinishTransfers() {
  if (XClipboard::made()) XClipboard::Get().Finish();
}

void PackClipboard() {
  // Only what this program put there is its own QMimeData (another owner's comes as a copy).
  if (auto* mime = dynamic_cast<ResultMime*>(
          const_cast<QMimeData*>(QGuiApplication::clipboard()->mimeData()))) {
    mime->Pack();
  }
}

ClipboardNotices& ClipboardNotices::Get() {
  static ClipboardNotices* const notices = new ClipboardNotices;  // lives as long as the program
  return *notices;
}

}  // namespace gui::qt

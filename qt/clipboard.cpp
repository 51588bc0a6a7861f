#include "qt/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <climits>
#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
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

// Tells the handler, once the paste that needed it is over, that the text could not be made.
// A program that pastes asks for the text more than once (each format, again after a failure):
// one paste brings one report.
void ReportPasteFailure() {
  static bool pending = false;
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
// text is made again for each paste, then dropped.
class ResultMime final : public QMimeData {
 public:
  explicit ResultMime(SharedBytes text) : text_(std::move(text)) {}
  QStringList formats() const override {
    // ASCII is its own UTF-8: X programs asking for UTF8_STRING or text/plain get these bytes.
    return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
  }
  bool hasFormat(const QString& type) const override { return formats().contains(type); }
  // Packs the text when nothing but the clipboard holds it any more.
  void Pack() { text_.Pack(); }

 protected:
  QVariant retrieveData(const QString& type, QMetaType /*preferred*/) const override {
    if (!hasFormat(type)) return {};
    if (text_.empty()) return QByteArray();
    const auto* block = dynamic_cast<const QtBlock*>(text_.block());
    if (!text_.packed() && block != nullptr && text_.whole()) return block->bytes;
    try {
      // Made in a block counted against the large-buffer cap, as every large text is, so that
      // running out of room here is found and told as it is elsewhere.
      QtBlock made(text_.size());
      text_.CopyText(0, text_.size(), made.data);
      return made.bytes;
    } catch (const std::bad_alloc&) {
      ReportPasteFailure();
      return {};
    }
  }

 private:
  SharedBytes text_;
};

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

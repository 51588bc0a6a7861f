#include "qt/result_box.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "platform/memory.h"

namespace gui {
namespace {

constexpr int kMargin = 2;  // pixels between the frame and the text

// The model's name for a Qt key, or nothing when the box does not answer it.
std::optional<ResultModel::Key> KeyOf(int key) {
  using Key = ResultModel::Key;
  switch (key) {
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    case Qt::Key_A:
      return Key::A;
    case Qt::Key_C:
      return Key::C;
    case Qt::Key_Insert:
      return Key::Insert;
    default:
      return std::nullopt;
  }
}

// The modifiers as the model takes them; the keypad's own flag is no modifier, and the Meta
// key counts as Alt does: neither combination belongs to the box.
ResultModel::Modifiers ModifiersOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
          m.testFlag(Qt::AltModifier) || m.testFlag(Qt::MetaModifier)};
}

// One row's characters as a QString (a copy of at most a row's width).
QString RowString(const std::u16string& row) {
  return QString(reinterpret_cast<const QChar*>(row.data()), static_cast<qsizetype>(row.size()));
}

// A block whose bytes a QByteArray owns: the clipboard's copies of the QByteArray share them and
// keep them alive after the box and modBase64 have let go.
struct QtBlock final : SharedBytes::Block {
  explicit QtBlock(std::size_t n) {
    if (n > static_cast<std::size_t>(PTRDIFF_MAX) - 1 || !platform::ChargeLarge(n)) throw std::bad_alloc();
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

// Tells the user, once the paste that needed it is over, that the text could not be made.
void ReportPasteFailure() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        const std::u16string_view text = CopyFailureMessage(CopyOutcome::OutOfMemory);
        QMessageBox box(QMessageBox::Critical,
                        QString(reinterpret_cast<const QChar*>(kCopyMessageTitle.data()),
                                static_cast<qsizetype>(kCopyMessageTitle.size())),
                        QString(reinterpret_cast<const QChar*>(text.data()),
                                static_cast<qsizetype>(text.size())),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
      },
      Qt::QueuedConnection);
}

// The whole result on the clipboard: its bytes are offered as they are (shared, not copied)
// while the result box shows them, and once only the clipboard holds them they are packed
// and the text is made again for each paste, then dropped.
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
    const auto* block = dynamic_cast<const QtBlock*>(text_.block());
    if (!text_.packed() && block != nullptr && text_.whole()) return block->bytes;
    try {
      QByteArray made(static_cast<qsizetype>(text_.size()), Qt::Uninitialized);
      text_.CopyText(0, text_.size(), made.data());
      return made;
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

CopyOutcome PutOnClipboard(const ResultModel& model, bool selection_only) {
  const std::size_t begin = selection_only ? model.sel_start() : 0;
  const std::size_t end = selection_only ? model.sel_end() : model.size();
  try {
    const SharedBytes& text = model.bytes();
    if (model.ascii() && text.whole() && begin == 0 && end == text.size()) {
      // The whole block: shared, not copied.
      QGuiApplication::clipboard()->setMimeData(new ResultMime(text));
      return CopyOutcome::Done;
    }
    auto mime = std::make_unique<QMimeData>();
    if (model.ascii()) {
      QByteArray bytes;
      if (end > begin) bytes = QByteArray(text.data() + begin, static_cast<qsizetype>(end - begin));
      // ASCII is its own UTF-8: X programs asking for UTF8_STRING or text/plain get these bytes.
      mime->setData(QStringLiteral("text/plain"), bytes);
      mime->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
    } else {
      const std::u16string text = model.Slice(begin, end);
      mime->setText(QString(reinterpret_cast<const QChar*>(text.data()),
                            static_cast<qsizetype>(text.size())));
    }
    QGuiApplication::clipboard()->setMimeData(mime.release());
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

QtResultBox::QtResultBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // the grid never changes width
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  Relayout();
}

bool QtResultBox::SetText(std::u16string_view head, std::u16string_view tail) {
  bool room = true;
  try {
    model_.SetText(head, tail);
  } catch (const std::bad_alloc&) {
    room = false;  // the model is empty
  }
  SyncScrollBar();
  viewport()->update();
  return room;
}

void QtResultBox::SetText(SharedBytes ascii) {
  model_.SetText(std::move(ascii));
  SyncScrollBar();
  viewport()->update();
}

void QtResultBox::Relayout() {
  // Measured over a whole row's worth of characters, so that any rounding of the advance that
  // drawing a row applies is in the grid too.
  constexpr int kProbe = 256;
  const QFontMetricsF metrics(font());
  char_width_ = std::max(1.0, metrics.horizontalAdvance(QString(kProbe, u'0')) / kProbe);
  line_height_ = std::max(1, QFontMetrics(font()).lineSpacing());
  const QSize size = viewport()->size();
  const auto first =
      static_cast<std::size_t>(model_.first_row()) * static_cast<std::size_t>(model_.columns());
  model_.SetGrid(static_cast<int>((size.width() - 2 * kMargin) / char_width_),
                 size.height() / line_height_);
  // Keep the first character in sight where it was when the grid changes.
  model_.ScrollTo(static_cast<std::int64_t>(first / static_cast<std::size_t>(model_.columns())));
  SyncScrollBar();
  viewport()->update();
}

void QtResultBox::SyncScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker quiet(bar);
  bar->setRange(0, static_cast<int>(std::min<std::int64_t>(model_.max_first_row(), INT_MAX)));
  bar->setPageStep(model_.visible_rows());
  bar->setValue(static_cast<int>(std::min<std::int64_t>(model_.first_row(), INT_MAX)));
}

void QtResultBox::scrollContentsBy(int /*dx*/, int /*dy*/) {
  model_.ScrollTo(verticalScrollBar()->value());
  viewport()->update();
}

void QtResultBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPalette& pal = palette();
  const int ascent = QFontMetrics(font()).ascent();
  const QRect dirty = event->rect();
  const int first_line = std::max(0, dirty.top() / line_height_);
  const int last_line = dirty.bottom() / line_height_;  // a partly shown row is painted too
  painter.setPen(pal.color(QPalette::Text));
  for (int line = first_line; line <= last_line; ++line) {
    const std::int64_t row = model_.first_row() + line;
    if (row >= model_.rows()) break;
    model_.RowText(row, row_);
    if (row_.empty()) continue;
    const int y = line * line_height_;
    const QString text = RowString(row_);
    painter.drawText(QPointF(kMargin, y + ascent), text);
    int begin = 0, end = 0;
    model_.RowSelection(row, begin, end);
    if (begin < end) {
      const QRectF band(kMargin + begin * char_width_, y, (end - begin) * char_width_,
                        line_height_);
      painter.fillRect(band, pal.color(QPalette::Highlight));
      painter.setPen(pal.color(QPalette::HighlightedText));
      painter.drawText(QPointF(band.left(), y + ascent), text.mid(begin, end - begin));
      painter.setPen(pal.color(QPalette::Text));
    }
  }
  if (hasFocus()) {
    const std::int64_t line = model_.caret_row() - model_.first_row();
    if (line >= 0 && line <= model_.visible_rows()) {
      const int x = kMargin + static_cast<int>(std::lround(model_.caret_column() * char_width_));
      const int y = static_cast<int>(line) * line_height_;
      painter.fillRect(QRect(x, y, 1, line_height_), pal.color(QPalette::Text));
    }
  }
}

void QtResultBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

void QtResultBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) Relayout();
}

bool QtResultBox::event(QEvent* event) {
  // The keys the box answers (Ctrl+A and Ctrl+C among them) are its own while it has the
  // focus, whatever shortcuts exist.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const auto k = KeyOf(key->key());
    if (k && ResultModel::Answers(*k, ModifiersOf(key->modifiers()))) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void QtResultBox::keyPressEvent(QKeyEvent* event) {
  const auto key = KeyOf(event->key());
  switch (key ? model_.PressKey(*key, ModifiersOf(event->modifiers()))
              : ResultModel::KeyResult::Ignored) {
    case ResultModel::KeyResult::Ignored:
      // Anything typed is refused: only the program writes the text.
      event->ignore();
      return;
    case ResultModel::KeyResult::Copy:
      CopySelection();
      return;
    case ResultModel::KeyResult::Done:
      break;
  }
  SyncScrollBar();
  viewport()->update();
}

std::size_t QtResultBox::PositionAt(QPoint point) const {
  return model_.HitTest(point.x() - kMargin, point.y(), char_width_, line_height_);
}

void QtResultBox::mousePressEvent(QMouseEvent* event) {
  if (on_press) on_press(event);
  if (event->button() != Qt::LeftButton) return;
  model_.SetCaret(PositionAt(event->position().toPoint()),
                  event->modifiers().testFlag(Qt::ShiftModifier));
  dragging_ = true;
  viewport()->update();
}

void QtResultBox::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  // Dragging past the top or the bottom scrolls, a row a move.
  if (point.y() < 0) model_.ScrollBy(-1);
  if (point.y() >= viewport()->height()) model_.ScrollBy(1);
  model_.SetCaret(PositionAt(point), true);
  SyncScrollBar();
  viewport()->update();
}

void QtResultBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void QtResultBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void QtResultBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void QtResultBox::CopySelection() {
  const CopyOutcome outcome = PutOnClipboard(model_, true);
  if (outcome == CopyOutcome::Done) return;
  const std::u16string_view text = CopyFailureMessage(outcome);
  QMessageBox box(
      QMessageBox::Critical,
      QString(reinterpret_cast<const QChar*>(kCopyMessageTitle.data()),
              static_cast<qsizetype>(kCopyMessageTitle.size())),
      QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())),
      QMessageBox::Ok, window());
  box.exec();
}

}  // namespace gui

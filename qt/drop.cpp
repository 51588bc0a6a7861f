#include "qt/drop.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace gui {
namespace {

// Stands in front of each widget's own drop handling (a line edit's would insert the text).
class DropFilter final : public QObject {
 public:
  DropFilter(QWidget* window, std::function<void(std::u16string)> dropped)
      : QObject(window), window_(window), dropped_(std::move(dropped)) {}

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True when the window takes input now: no message box or dialog over it.
  bool Open() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return window_->isEnabled() && (modal == nullptr || modal == window_);
  }

  QWidget* window_;
  std::function<void(std::u16string)> dropped_;
};

bool DropFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto* drop = static_cast<QDropEvent*>(event);
  if (drop->mimeData() == nullptr || !drop->mimeData()->hasUrls()) {
    return QObject::eventFilter(watched, event);
  }
  if (!Open()) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  if (type == QEvent::Drop) {
    const QUrl url = drop->mimeData()->urls().value(0);
    const QString path =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    // Handed over from the event loop once the drop has been answered: the program that
    // dragged is not kept waiting while Generate runs or its message box is up.
    QMetaObject::invokeMethod(
        this, [this, text = path.toStdU16String()] { dropped_(text); }, Qt::QueuedConnection);
  }
  return true;
}

}  // namespace

void TakeFileDrops(QWidget* window, std::function<void(std::u16string)> dropped) {
  auto* filter = new DropFilter(window, std::move(dropped));
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets << window;
  // A scroll area's drops land on its viewport, which findChildren lists too.
  for (QWidget* w : widgets) {
    w->setAcceptDrops(true);
    w->installEventFilter(filter);
  }
}

}  // namespace gui

#include "qt/drop.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

#include "platform/text.h"

namespace gui::qt {
namespace {

// Stands in front of each widget's own drop handling (a line edit's would insert the text).
class DropFilter final : public QObject {
 public:
  DropFilter(QWidget* window, std::function<void(const platform::Path&)> file_dropped,
             std::function<void(std::u16string)> link_dropped)
      : QObject(window),
        window_(window),
        file_dropped_(std::move(file_dropped)),
        link_dropped_(std::move(link_dropped)) {}

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True when the window takes input now: no message box or dialog over it.
  bool Open() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return window_->isEnabled() && (modal == nullptr || modal == window_);
  }

  QWidget* window_;
  std::function<void(const platform::Path&)> file_dropped_;
  std::function<void(std::u16string)> link_dropped_;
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
    // Handed over from the event loop once the drop has been answered: the program that
    // dragged is not kept waiting while Generate runs or its message box is up.
    if (std::optional<platform::Path> file = LocalFile(url)) {
      QMetaObject::invokeMethod(
          this, [this, file = std::move(*file)] { file_dropped_(file); }, Qt::QueuedConnection);
    } else {
      QMetaObject::invokeMethod(
          this, [this, text = url.toString().toStdU16String()] { link_dropped_(text); },
          Qt::QueuedConnection);
    }
  }
  return true;
}

// True when a file link's host is this machine: none, localhost, or this machine's own name.
bool OnThisMachine(const QString& host) {
  return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<platform::Path> LocalFile(const QUrl& url) {
  if (!url.isLocalFile() || !OnThisMachine(url.host())) return std::nullopt;
  // The path as the link spells it, every byte that is not plain ASCII still percent-encoded.
  const std::optional<std::string> bytes =
      platform::FileUrlPathBytes(url.path(QUrl::FullyEncoded).toStdString());
  if (!bytes) return std::nullopt;
  return platform::Path::FromNative(*bytes);
}

void TakeFileDrops(QWidget* window, std::function<void(const platform::Path&)> file_dropped,
                   std::function<void(std::u16string)> link_dropped) {
  auto* filter = new DropFilter(window, std::move(file_dropped), std::move(link_dropped));
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets << window;
  // A scroll area's drops land on its viewport, which findChildren lists too.
  for (QWidget* w : widgets) {
    w->setAcceptDrops(true);
    w->installEventFilter(filter);
  }
}

}  // namespace gui::qt

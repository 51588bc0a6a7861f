// The real window, built as the program builds it (CreateFormWindow + Form1), driven through
// its widgets: real files, the real modal boxes and menus, the real clipboard.
#include "window/Form1.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "convert/messages.h"
#include "generate/modBase64.h"
#include "gui/form.h"
#include "gui/result_model.h"
#include "platform/failure.h"
#include "platform/memory.h"
#include "platform/path.h"
#include "qt/result_box.h"
#include "window/startup.h"

namespace {

QString ToQ(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// The name of the control with the focus; empty when none has it.
QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w == nullptr ? QString() : w->objectName();
}

QString Failure(platform::Fault fault) {
  return ToQ(convert::Chinese(convert::MessageFor(fault)));
}

QString Said(convert::Message message) {
  return ToQ(convert::Chinese(message));
}

// A file's name in the system's own form (bytes, which need not be UTF-8) as the path box shows
// it: losslessly, bytes that are not UTF-8 as U+DC80..U+DCFF.
QString Shown(const QByteArray& native) {
  return ToQ(platform::Path::FromNative(native.toStdString()).DisplayText());
}

// Writes a file by its name's bytes, as a shell would (QFile would take the name as UTF-8).
bool WriteNative(const QByteArray& name, const QByteArray& bytes) {
  std::FILE* f = std::fopen(name.constData(), "wb");
  if (f == nullptr) return false;
  const bool written =
      std::fwrite(bytes.constData(), 1, bytes.size(), f) == std::size_t(bytes.size());
  return std::fclose(f) == 0 && written;
}

// The link a file manager drags for a file: file:// and the name's bytes percent-encoded.
QUrl FileLink(const QByteArray& native) {
  return QUrl::fromEncoded("file://" + native.toPercentEncoding("/"), QUrl::StrictMode);
}

// Waits for each modal window (or pop-up menu) that shows while it lives, the test blocked in
// the call that opened it, and answers it. A window that never comes leaves seen() false; one
// that the answer does not close is closed after a while so the test fails instead of hanging.
class Answerer {
 public:
  enum Kind { Modal, Popup };
  Answerer(Kind kind, std::function<void(QWidget*)> answer)
      : kind_(kind), answer_(std::move(answer)) {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  bool seen() const { return seen_; }

 private:
  void Poll() {
    QWidget* w =
        kind_ == Modal ? QApplication::activeModalWidget() : QApplication::activePopupWidget();
    // Watched through a QPointer: the next box may be made where the last one was.
    if (w != nullptr && w->isVisible() && w != answered_) {
      // A modal window is answered once it has the keyboard, as a user answers the window in
      // front. Answered before, it could close before its own activation reached the X server,
      // which then gave the focus to that window once it had gone, that is to no window at
      // all: the window under it would never be active again.
      if (w != waiting_) {
        waiting_ = w;
        waited_.start();
      }
      if (kind_ == Modal && !w->isActiveWindow() && waited_.elapsed() < 10000) return;
      answered_ = w;
      seen_ = true;
      clock_.restart();
      answer_(w);
      return;
    }
    if (answered_ != nullptr && w == answered_ && clock_.elapsed() > 10000) w->close();
  }
  Kind kind_;
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  QElapsedTimer clock_;
  QPointer<QWidget> answered_;
  QPointer<QWidget> waiting_;  // the one to answer once it is active, since waited_
  QElapsedTimer waited_;
  bool seen_ = false;
};

// What the last message box showed, read before pressing its OK button, and how many came.
struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  bool busy = false;  // the busy cursor was still up over the box
  int count = 0;
};

// Reads each message box into *seen and presses its OK button.
std::unique_ptr<Answerer> ReadBox(SeenBox* seen) {
  return std::make_unique<Answerer>(Answerer::Modal, [seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr) return;
    *seen = {box->windowTitle(),
             box->text(),
             box->icon(),
             static_cast<int>(box->buttons().size()),
             QGuiApplication::overrideCursor() != nullptr,
             seen->count + 1};
    box->button(QMessageBox::Ok)->click();
  });
}

// Checks that a box said `text` as every message of the window is said.
#define VERIFY_MESSAGE(seen, message)               \
  do {                                              \
    QCOMPARE((seen).text, (message));               \
    QCOMPARE((seen).title, QStringLiteral("提示")); \
    QCOMPARE((seen).icon, QMessageBox::Critical);   \
    QCOMPARE((seen).buttons, 1);                    \
  } while (false)

// Drags links over a widget and drops them there, as a file manager would; says whether the
// widget took the drag and the drop.
struct DropTaken {
  bool enter = false, drop = false;
};
DropTaken DropOn(QWidget* w, const QList<QUrl>& urls) {
  // File managers offer the links as plain text too, which a line edit would insert.
  QMimeData mime;
  mime.setUrls(urls);
  QStringList text;
  for (const QUrl& url : urls) text << url.toString();
  mime.setText(text.join(u'\n'));
  const QPoint at = w->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  return {enter.isAccepted(), drop.isAccepted()};
}

// Runs in the given folder for as long as it lives.
class InFolder {
 public:
  explicit InFolder(const QString& dir) : old_(QDir::currentPath()) {
    if (!dir.isEmpty()) QDir::setCurrent(dir);
  }
  ~InFolder() { QDir::setCurrent(old_); }

 private:
  QString old_;
};

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void startState();
  void controls_data();
  void controls();
  void tabOrder();
  void noMaximizeButtonAndResizeLeavesControls();
  void messageBoxShowsItsWholeTitle();
  void generate_data();
  void generate();
  void enterRunsGenerateEscapeDoesNothing();
  void menuOpensOnRightPress_data();
  void menuOpensOnRightPress();
  void selectAllThenCopyGivesWhatCopyCodeGives();
  void copyOnEmptyBoxAndEmptySelection();
  void copiesShareTheResultsBytes();
  void pasteAfterTheNextGenerateGivesTheCopiedText();
  void generateWritesOverTheLastResultUnlessTheClipboardHoldsIt();
  void outOfMemoryIsReportedAndTheWindowStaysUsable();
  void copyWithNoRoomIsReported_data();
  void copyWithNoRoomIsReported();
  void pasteWithNoRoomIsReportedOnce();
  void textIsPackedOnceThePasteEnds();
  void browse();
  void resultBoxSelectsScrollsAndStaysReadOnly();
  void resultBoxReadsToAssistiveTechnology();
  void resultBoxTellsAssistiveTechnologyOfChanges();
  void everyKeyReachesTheModelAsItself();
  void pageDownTurnsTheRowsWhollyInView();
  void dropOnTheWindow_data();
  void dropOnTheWindow();
  void dropWhileAMessageBoxIsUpIsRefused();
  void startWithAFile_data();
  void startWithAFile();
  void hostileNames_data();
  void hostileNames();

 private:
  template <class T>
  T* Child(const char* name) const {
    T* w = top_->findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr) qFatal("no control %s", name);
    return w;
  }
  QAbstractScrollArea* Result() const { return Child<QAbstractScrollArea>("text1"); }
  QString ResultText() const { return QString::fromStdU16String(window_->Text("text1")); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // The text with "%1" standing for the folder of the files.
  QString InDir(QString text) const { return text.replace(QLatin1String("%1"), dir_.path()); }
  QString Expected(const QString& prefix, const QString& file) const;
  // Clicks Generate with the path text; returns the message box it brought up, if any.
  SeenBox ClickGenerate(const QString& path_text);
  // Clicks Browse and picks `pick` in the Open dialog (selected, or typed into its file name
  // box), or cancels it when `pick` is empty; returns what the dialog showed.
  struct Browsed {
    QStringList filters, filter_list;  // the name filters, and as the dialog lists them
    QString opened_in;                 // the folder it opened in
    QString warning;                   // a box of the dialog's own, which ends it
    bool seen = false;
  };
  Browsed Browse(const QString& pick, bool typed = false);
  // Presses a mouse button over the result box; returns the items of the menu that popped up
  // (empty when none) after choosing the item `choose` (or none).
  QStringList PressInResult(Qt::MouseButton button, const QString& choose = {});

  QTemporaryDir dir_;
  std::unique_ptr<gui::FormWindow> window_;
  std::unique_ptr<Form1> form_;
  QWidget* top_ = nullptr;
};

void Form1Test::initTestCase() {
  QVERIFY(dir_.isValid());
  const auto write = [this](const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
  };
  QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
  for (int i = 0; i < 3000; ++i) jpeg.append(static_cast<char>(i * 7 + (i >> 3)));
  write("photo.png", jpeg);  // JPEG bytes: the extension alone decides
  write("a.gif", "GIF");
  write("b.bmp", QByteArray(40000, 'b'));  // a text of many rows
  QVERIFY(QDir(dir_.path()).mkpath("pics.old"));
  write("photo.", "trailing dot");
  write("empty.png", {});
  write(QString(QChar(0xFFFD)) + ".png", "named U+FFFD");
  write("my 图片.bmp", "BM with a space and Chinese in its name");
  QVERIFY(QDir(dir_.path()).mkpath("d"));
  write("d/e.png", "what d%2Fe.png must not name");
}

void Form1Test::cleanupTestCase() {
  // QTemporaryDir reads names as UTF-8 and cannot remove the files whose names are not.
  std::error_code ignored;
  std::filesystem::remove_all(QFile::encodeName(dir_.path() + "/hostile").toStdString(), ignored);
}

void Form1Test::init() {
  window_ = gui::CreateFormWindow(Form1::Layout());
  form_ = std::make_unique<Form1>(*window_);
  window_->SetEvents(form_.get());
  window_->Show();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("Form1")) top_ = w;
  }
  QVERIFY(top_ != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(top_));
  // Active as well, as the window a user starts is, before anything is pressed in it: the focus
  // a closed menu or box gives back goes to the active window, and under load the activation
  // can come some turns of the event loop after the window is shown.
  QVERIFY(QTest::qWaitForWindowActive(top_));
}

void Form1Test::cleanup() {
  form_.reset();
  window_.reset();
  top_ = nullptr;
}

QString Form1Test::Expected(const QString& prefix, const QString& file) const {
  QFile f(Path(file));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read %1").arg(file);
  return prefix + QString::fromLatin1(f.readAll().toBase64());
}

SeenBox Form1Test::ClickGenerate(const QString& path_text) {
  Child<QLineEdit>("Text2")->setText(path_text);
  SeenBox seen;
  const auto reader = ReadBox(&seen);
  QTest::mouseClick(Child<QPushButton>("Command1"), Qt::LeftButton);
  return seen;
}

Form1Test::Browsed Form1Test::Browse(const QString& pick, bool typed) {
  Browsed out;
  int answered = 0;
  // A box the dialog puts up of its own is noted and ends the dialog.
  Answerer answer(Answerer::Modal, [&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (dialog == nullptr) {
      auto* box = qobject_cast<QMessageBox*>(w);
      out.warning = box != nullptr ? box->text() : w->objectName();
      w->close();
      return;
    }
    if (++answered > 1) {  // back from its own box: the pick was not taken
      dialog->reject();
      return;
    }
    out.filters = dialog->nameFilters();
    auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
    for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
      out.filter_list << combo->itemText(i);
    }
    out.opened_in = dialog->directory().absolutePath();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (pick.isEmpty()) {
      buttons->button(QDialogButtonBox::Cancel)->click();
      return;
    }
    if (typed) {
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      // Typed as a user types: into the focused box, over what the dialog filled in.
      dialog->activateWindow();
      name->setFocus(Qt::OtherFocusReason);
      QTRY_VERIFY(name->hasFocus());
      name->selectAll();
      QTest::keyClicks(name, pick);
    } else {
      // As selectFile picks it, but for the name: selectFile takes it from the dialog's model,
      // which learns a folder's names on a thread of its own and until then has an empty one.
      const QFileInfo picked(pick);
      dialog->setDirectory(picked.absolutePath());
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr);
      name->setText(picked.fileName());
    }
    buttons->button(QDialogButtonBox::Open)->click();
  });
  QTest::mouseClick(Child<QPushButton>("Command2"), Qt::LeftButton);
  out.seen = answer.seen();
  return out;
}

QStringList Form1Test::PressInResult(Qt::MouseButton button, const QString& choose) {
  QWidget* viewport = Result()->viewport();
  const QPoint at(20, 20);
  QCursor::setPos(viewport->mapToGlobal(at));
  QStringList items;
  QPoint menu_at;
  Answerer answer(Answerer::Popup, [&](QWidget* w) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (menu == nullptr) return;
    menu_at = menu->pos();
    for (QAction* a : menu->actions()) items << a->objectName() + '=' + a->text();
    for (QAction* a : menu->actions()) {
      if (a->objectName() == choose) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return;
      }
    }
    menu->close();
  });
  QTest::mousePress(viewport, button, {}, at);
  QTest::mouseRelease(viewport, button, {}, at);
  if (!items.isEmpty() && menu_at != viewport->mapToGlobal(at)) {
    items << QStringLiteral("menu not at the mouse");
  }
  return items;
}

void Form1Test::startState() {
  QCOMPARE(top_->windowTitle(), QStringLiteral("Vellumix"));
  QTRY_COMPARE(QApplication::focusWidget(), Child<QLineEdit>("Text2"));
  QVERIFY(top_->findChildren<QMenuBar*>().isEmpty());
  QVERIFY(!top_->findChild<QMenu*>("fre")->isVisible());
  // The client area, 6450 x 5655 twips, at the 96 DPI the suite runs at: 15 twips a pixel.
  QCOMPARE(top_->screen()->logicalDotsPerInch(), 96.0);
  QCOMPARE(top_->size(), QSize(430, 377));
  QVERIFY(QFontInfo(Result()->font()).fixedPitch());
  QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(48, 48)));
}

void Form1Test::controls_data() {
  QTest::addColumn<QString>("caption");  // the first text of the boxes
  QTest::addColumn<QRect>("geometry");   // pixels at 96 DPI: twips / 15, rounded
  QTest::addColumn<QString>("family");   // the free face drawn for the one asked for
  QTest::addColumn<qreal>("points");
  const QString yahei = "WenQuanYi Micro Hei", courier = "Liberation Mono";
  // Twips: 120,170,915,285 / 1020,150,4335,375 / 5430,135,870,380 / 90,630,6240,4335 /
  // 1680,5110,1335,375 / 3480,5110,1335,375.
  // clang-format off
  QTest::newRow("Label1") << "图像文件：" << QRect(8, 11, 61, 19) << yahei << 9.75;
  QTest::newRow("Text2") << "" << QRect(68, 10, 289, 25) << yahei << 9.0;
  QTest::newRow("Command2") << "浏览" << QRect(362, 9, 58, 25) << yahei << 9.0;
  QTest::newRow("text1") << "" << QRect(6, 42, 416, 289) << courier << 9.75;
  QTest::newRow("Command1") << "生成代码" << QRect(112, 341, 89, 25) << yahei << 9.0;
  QTest::newRow("Command4") << "复制代码" << QRect(232, 341, 89, 25) << yahei << 9.0;
  // clang-format on
}

void Form1Test::controls() {
  QFETCH(QString, caption);
  QFETCH(QRect, geometry);
  QFETCH(QString, family);
  QFETCH(qreal, points);
  QCOMPARE(top_->screen()->logicalDotsPerInch(), 96.0);
  const char* name = QTest::currentDataTag();
  QWidget* w = Child<QWidget>(name);
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    QCOMPARE(button->text(), caption);
  } else {
    QCOMPARE(QString::fromStdU16String(window_->Text(name)), caption);
  }
  QCOMPARE(w->geometry(), geometry);
  QCOMPARE(QFontInfo(w->font()).family(), family);
  QCOMPARE(w->font().pointSizeF(), points);
}

void Form1Test::tabOrder() {
  QWidget* w = Child<QLineEdit>("Text2");
  QTRY_COMPARE(QApplication::focusWidget(), w);
  QStringList order{w->objectName()};
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << FocusName();
  }
  QCOMPARE(order, (QStringList{"Text2", "Command1", "Command2", "text1", "Command4", "Text2"}));
}

void Form1Test::noMaximizeButtonAndResizeLeavesControls() {
  const Qt::WindowFlags flags = top_->windowFlags();
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(top_->minimumSize() != top_->maximumSize());  // sizable

  QMap<QString, QRect> before;
  for (QWidget* w : top_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    before[w->objectName()] = w->geometry();
  }
  for (const QSize size : {QSize(900, 700), QSize(200, 150)}) {
    top_->resize(size);
    QTRY_COMPARE(top_->size(), size);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      QCOMPARE(top_->findChild<QWidget*>(it.key())->geometry(), it.value());
    }
  }
}

void Form1Test::messageBoxShowsItsWholeTitle() {
  // Where Qt draws the title bar, it centres the title, in a 14-pixel font, between the window's
  // icon (35 pixels from its left) and its three buttons (77 from its right), and cuts off what
  // does not fit there; the title bar is 3 pixels wider than the box on either side.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    QSKIP("the window manager draws the title bar here");
  }
  QString title;
  int width = 0;
  Answerer answer(Answerer::Modal, [&](QWidget* w) {
    title = w->windowTitle();
    width = w->width();
    if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::Ok)->click();
  });
  Child<QLineEdit>("Text2")->clear();
  QTest::mouseClick(Child<QPushButton>("Command1"), Qt::LeftButton);  // "select an image file"
  QVERIFY(answer.seen());
  QCOMPARE(title, QStringLiteral("提示"));
  QFont font = QGuiApplication::font();
  font.setPixelSize(14);
  const int text = QFontMetrics(font).horizontalAdvance(title);
  QVERIFY2(width + 6 >= text + 2 * 77, qPrintable(QStringLiteral("%1 pixels").arg(width)));
}

void Form1Test::generate_data() {
  QTest::addColumn<QString>("path_text");  // "%1" is the folder of the files
  QTest::addColumn<QString>("file");       // the file whose Base64 is expected
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("message");  // the box's text; empty when there must be none
  QTest::addColumn<QString>("result");   // "previous", "empty" or "file"
  QTest::addColumn<QString>("focus");    // the control with the focus afterwards

  const QString select = ToQ(convert::Chinese(convert::Message::SelectImageFile));
  const QString unknown = ToQ(convert::Chinese(convert::Message::UnknownFormat));
  // clang-format off
  QTest::newRow("png holding JPEG bytes") << "%1/photo.png" << "photo.png" << "data:image/png;base64," << "" << "file" << "Command1";
  QTest::newRow("U+FFFD in the name") << QString("%1/") + QChar(0xFFFD) + ".png" << QString(QChar(0xFFFD)) + ".png" << "data:image/png;base64," << "" << "file" << "Command1";
  // A text box can hold a lone surrogate; it names no file, least of all the U+FFFD one above.
  QTest::newRow("lone surrogate") << QString("%1/") + QChar(0xD800) + ".png" << "" << "" << select << "previous" << "Text2";
  QTest::newRow("missing") << "%1/nothing.png" << "" << "" << select << "previous" << "Text2";
  QTest::newRow("trailing dot") << "%1/photo." << "" << "" << unknown << "previous" << "Command1";
  QTest::newRow("empty file") << "%1/empty.png" << "" << "" << Failure(platform::Fault::Empty) << "empty" << "Command1";
  // clang-format on
}

void Form1Test::generate() {
  QFETCH(QString, path_text);
  QFETCH(QString, file);
  QFETCH(QString, prefix);
  QFETCH(QString, message);
  QFETCH(QString, result);
  QFETCH(QString, focus);

  window_->SetText("text1", u"previous");
  const QString expected = result == "file" ? Expected(prefix, file) : QString();
  const SeenBox seen =
      ClickGenerate(path_text.contains("%1") ? path_text.arg(dir_.path()) : path_text);

  if (message.isEmpty()) {
    QCOMPARE(seen.count, 0);
  } else {
    VERIFY_MESSAGE(seen, message);
    QCOMPARE(seen.count, 1);
    QVERIFY(!seen.busy);
  }
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);  // no busy cursor left behind
  QCOMPARE(ResultText(), result == "file"       ? expected
                         : result == "previous" ? QStringLiteral("previous")
                                                : QString());
  QTRY_COMPARE(FocusName(), focus);
}

void Form1Test::enterRunsGenerateEscapeDoesNothing() {
  auto* path = Child<QLineEdit>("Text2");
  QTRY_COMPARE(QApplication::focusWidget(), path);
  path->setText(Path("photo.png"));
  QTest::keyClick(path, Qt::Key_Return);
  QCOMPARE(ResultText(), Expected("data:image/png;base64,", "photo.png"));

  // Escape answers nothing: no box, no change, the window stays.
  bool any_box = false;
  {
    Answerer answer(Answerer::Modal, [&any_box](QWidget* w) {
      any_box = true;
      w->close();
    });
    QTest::keyClick(path, Qt::Key_Escape);
    QTest::keyClick(Result(), Qt::Key_Escape);
    QCoreApplication::processEvents();  // anything the keys posted
  }
  QVERIFY(!any_box);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);  // nor one shown without waiting
  QVERIFY(top_->isVisible());
  QCOMPARE(path->text(), Path("photo.png"));
  QCOMPARE(ResultText(), Expected("data:image/png;base64,", "photo.png"));

  // Enter on a button with the focus presses that button.
  auto* copy = Child<QPushButton>("Command4");
  copy->setFocus();
  QGuiApplication::clipboard()->setText("stale");
  QTest::keyClick(copy, Qt::Key_Return);
  QCOMPARE(QGuiApplication::clipboard()->text(), ResultText());
}

void Form1Test::menuOpensOnRightPress_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<bool>("menu");
  QTest::newRow("right") << Qt::RightButton << true;
  QTest::newRow("left") << Qt::LeftButton << false;
  QTest::newRow("middle") << Qt::MiddleButton << false;
}

void Form1Test::menuOpensOnRightPress() {
  QFETCH(Qt::MouseButton, button);
  QFETCH(bool, menu);
  // The menu is answered while the press is still being handled: it opened on the press.
  QWidget* viewport = Result()->viewport();
  const QPoint at(20, 20);
  QCursor::setPos(viewport->mapToGlobal(at));
  QStringList items;
  bool on_press = false;
  {
    Answerer answer(Answerer::Popup, [&](QWidget* w) {
      for (QAction* a : static_cast<QMenu*>(w)->actions()) {
        items << a->objectName() + '=' + a->text();
      }
      w->close();
    });
    QTest::mousePress(viewport, button, {}, at);
    on_press = !items.isEmpty();
    QTest::mouseRelease(viewport, button, {}, at);
    QCoreApplication::processEvents();
    // A menu shown without waiting for a choice would still be up.
    if (QWidget* up = QApplication::activePopupWidget()) {
      items << QStringLiteral("a menu left up");
      up->close();
    }
  }
  if (menu) {
    QVERIFY(on_press);
    QCOMPARE(items, (QStringList{"slcall=Select All", "cpy=Copy"}));
  } else {
    QCOMPARE(items, QStringList());
  }
}

void Form1Test::selectAllThenCopyGivesWhatCopyCodeGives() {
  QCOMPARE(ClickGenerate(Path("b.bmp")).text, QString());
  const QString whole = Expected("data:image/bmp;base64,", "b.bmp");
  QClipboard* clipboard = QGuiApplication::clipboard();

  QCOMPARE(PressInResult(Qt::RightButton, "slcall"),
           (QStringList{"slcall=Select All", "cpy=Copy"}));
  // The menu gives focus back to the box once it has closed: under load that takes a turn of
  // the event loop.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Result()));
  // Ctrl+A was posted, not sent: the selection follows once the event loop has run.
  QTRY_COMPARE(QString::fromStdU16String(window_->SelText("text1")), whole);

  clipboard->setText("stale");
  PressInResult(Qt::RightButton, "cpy");
  QCOMPARE(clipboard->text(), whole);
  // Copy keeps the selection; Copy code puts the same whole text there.
  clipboard->setText("stale");
  QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), whole);
}

void Form1Test::copyOnEmptyBoxAndEmptySelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("stale");
  QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), QString());

  // Copy with nothing selected hands over an empty text too.
  QCOMPARE(ClickGenerate(Path("a.gif")).text, QString());
  clipboard->setText("stale");
  PressInResult(Qt::RightButton, "cpy");
  QCOMPARE(clipboard->text(), QString());
}

void Form1Test::copiesShareTheResultsBytes() {
  QCOMPARE(ClickGenerate(Path("b.bmp")).text, QString());
  const QString whole = Expected("data:image/bmp;base64,", "b.bmp");
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The bytes the clipboard offers are the result box's own, not a copy, under both names.
  const auto offered = [clipboard](const char* type) -> const void* {
    const QMimeData* mime = clipboard->mimeData();
    return mime == nullptr ? nullptr : mime->data(QString::fromLatin1(type)).constData();
  };
  const void* result = modBase64::pbResult.data();
  QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), whole);
  QCOMPARE(offered("text/plain"), result);
  QCOMPARE(offered("text/plain;charset=utf-8"), result);

  clipboard->setText("stale");
  PressInResult(Qt::RightButton, "slcall");
  QTRY_COMPARE(QString::fromStdU16String(window_->SelText("text1")), whole);
  PressInResult(Qt::RightButton, "cpy");
  QCOMPARE(clipboard->text(), whole);
  QCOMPARE(offered("text/plain"), result);

  // The next Generate lets its own hold go; the clipboard keeps the text it was given.
  QCOMPARE(ClickGenerate(Path("a.gif")).text, QString());
  QCOMPARE(clipboard->text(), whole);
}

// What another program pastes: on X, another process reading the real clipboard while the
// window answers it (x_paste, or xclip where the suite does not name x_paste); in-process, the
// clipboard's text and both of its byte formats, which must agree. *refused says whether the
// paste was turned down: x_paste told no property came (xclip cannot tell that from an empty
// text), or, in-process, neither format was there.
QByteArray Pasted(bool* refused = nullptr) {
  if (refused != nullptr) *refused = false;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    const QString x_paste = qEnvironmentVariable("VELLUMIX_X_PASTE");
    QProcess paster;
    if (x_paste.isEmpty()) {
      paster.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
    } else {
      paster.start(x_paste, {});
    }
    if (!paster.waitForStarted()) return "the pasting program did not start";
    while (paster.state() != QProcess::NotRunning)
      QApplication::processEvents(QEventLoop::AllEvents, 2);
    if (refused != nullptr) {
      *refused = paster.exitStatus() == QProcess::NormalExit && paster.exitCode() == 1 &&
                 paster.readAllStandardError() == "refused\n";
    }
    return paster.readAllStandardOutput();
  }
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime == nullptr) return "no clipboard";
  if (refused != nullptr) {
    *refused = !mime->hasFormat("text/plain") && !mime->hasFormat("text/plain;charset=utf-8");
  }
  const QByteArray plain = mime->data("text/plain");
  if (mime->data("text/plain;charset=utf-8") != plain) return "the two formats differ";
  if (QGuiApplication::clipboard()->text().toLatin1() != plain) return "text() differs";
  return plain;
}

// Copy code on one picture, then Generate on another: the clipboard still gives the first
// picture's URI, paste after paste, until the user copies again. Meanwhile it holds that text
// packed (a paste gets it made anew, not the old bytes).
void Form1Test::pasteAfterTheNextGenerateGivesTheCopiedText() {
  QByteArray a(3 << 19, '\0'), b(1 << 20, '\0');
  for (qsizetype i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i * 2654435761u >> 15);
  for (qsizetype i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 40503u >> 7);
  a.append("\x01", 1);  // a padded end
  for (const auto& [name, bytes] : {std::pair{"paste-a.png", a}, std::pair{"paste-b.gif", b}}) {
    QFile f(Path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
  }
  const QByteArray uri_a = "data:image/png;base64," + a.toBase64();
  const QByteArray uri_b = "data:image/gif;base64," + b.toBase64();
  auto* copy = Child<QPushButton>("Command4");

  QCOMPARE(ClickGenerate(Path("paste-a.png")).text, QString());
  const void* a_block = modBase64::pbResult.data();
  QTest::mouseClick(copy, Qt::LeftButton);
  QCOMPARE(Pasted(), uri_a);

  QCOMPARE(ClickGenerate(Path("paste-b.gif")).text, QString());
  QCOMPARE(ResultText().toLatin1(), uri_b);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  QVERIFY(mime != nullptr);
  QVERIFY(mime->data("text/plain").constData() != a_block);
  QCOMPARE(Pasted(), uri_a);
  QCOMPARE(Pasted(), uri_a);

  QTest::mouseClick(copy, Qt::LeftButton);
  QCOMPARE(Pasted(), uri_b);
}

// A Generate writes its text over the last result's block, asking the system for none, when only
// the window held it; while the clipboard serves that text (Copy code), the new text gets a
// block of its own and the clipboard's stays as it was.
void Form1Test::generateWritesOverTheLastResultUnlessTheClipboardHoldsIt() {
  const qsizetype n = 300000;
  for (const char* name : {"over-a.png", "over-b.png", "over-c.png", "over-d.png"}) {
    QByteArray bytes(n, name[5]);
    QFile f(Path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
  }
  const auto uri = [n](char c) { return "data:image/png;base64," + QByteArray(n, c).toBase64(); };
  const struct {
    const char* file;
    bool copy_first;  // Copy code on the last result before this Generate
    bool reused;
  } steps[] = {
      {"over-a.png", false, false},  // nothing to write over yet
      {"over-b.png", false, true},
      {"over-c.png", true, false},  // the clipboard serves b's text
      {"over-d.png", false, true},  // the clipboard still has b's, but c's block is free
  };
  const void* last = nullptr;
  QByteArray copied;
  for (const auto& step : steps) {
    if (step.copy_first) {
      QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
      copied = ResultText().toLatin1();
    }
    const std::size_t made = platform::LargeCharges();
    QCOMPARE(ClickGenerate(Path(step.file)).text, QString());
    QCOMPARE(ResultText().toLatin1(), uri(step.file[5]));
    QCOMPARE(platform::LargeCharges() - made, step.reused ? 0u : 1u);
    QCOMPARE(modBase64::pbResult.data() == last, step.reused);
    if (!copied.isEmpty()) {
      QCOMPARE(Pasted(), copied);
    }
    last = modBase64::pbResult.data();
  }
}

void Form1Test::outOfMemoryIsReportedAndTheWindowStaysUsable() {
  const QString path = Path("b.bmp");
  // Room for the file, not for its text; an earlier test's result, which this window never
  // showed, goes first, or the run would find room in its block.
  modBase64::Reset();
  platform::SetLargeBudget(platform::LargeInUse() + QFileInfo(path).size() + 4096);
  const SeenBox seen = ClickGenerate(path);
  platform::SetLargeBudget(SIZE_MAX);
  VERIFY_MESSAGE(seen, Failure(platform::Fault::OutOfMemory));
  QCOMPARE(ResultText(), QString());
  QVERIFY(modBase64::pbResult.empty());
  QCOMPARE(ClickGenerate(path).text, QString());
  QCOMPARE(ResultText(), Expected("data:image/bmp;base64,", "b.bmp"));
}

void Form1Test::copyWithNoRoomIsReported_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("menu Copy") << "cpy";
  QTest::newRow("Ctrl+C") << "C";
  QTest::newRow("Ctrl+Insert") << "Insert";
}

// A copy of part of the result has to make its own text; with no room for it the window says
// so (the keys through the box's own copy, the menu through Form1's), and the clipboard and the
// selection stay as they were.
void Form1Test::copyWithNoRoomIsReported() {
  QFETCH(QString, way);
  QCOMPARE(ClickGenerate(Path("b.bmp")).count, 0);
  auto* box = Result();
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  for (int i = 0; i < 5; ++i) QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
  QClipboard* clipboard = QGuiApplication::clipboard();
  const auto copy = [&] {
    if (way == "cpy") {
      PressInResult(Qt::RightButton, "cpy");
    } else {
      QTest::keyClick(box, way == "C" ? Qt::Key_C : Qt::Key_Insert, Qt::ControlModifier);
    }
  };

  clipboard->setText("from before");
  SeenBox seen;
  {
    const auto reader = ReadBox(&seen);
    platform::SetLargeBudget(platform::LargeInUse());
    copy();
    platform::SetLargeBudget(SIZE_MAX);
    QTRY_COMPARE(seen.count, 1);
  }
  VERIFY_MESSAGE(seen, Said(convert::Message::CopyOutOfMemory));
  QCOMPARE(clipboard->text(), QStringLiteral("from before"));
  QCOMPARE(QString::fromStdU16String(window_->SelText("text1")), QStringLiteral("data:"));

  // With room again the same copy goes through, and says nothing.
  seen = {};
  const auto reader = ReadBox(&seen);
  copy();
  QCOMPARE(clipboard->text(), QStringLiteral("data:"));
  QCoreApplication::processEvents();
  QCOMPARE(seen.count, 0);
}

// A paste of the text Copy code left packed on the clipboard, with no room to make it again:
// the paste is refused (xclip fails, rather than getting an empty text), the window says so once
// the paste is over, and once only, however many times the pasting program asked; with room
// again the paste gets the whole text.
void Form1Test::pasteWithNoRoomIsReportedOnce() {
  QCOMPARE(ClickGenerate(Path("b.bmp")).count, 0);
  const QByteArray uri = Expected("data:image/bmp;base64,", "b.bmp").toLatin1();
  QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
  QCOMPARE(ClickGenerate(Path("a.gif")).count, 0);  // the clipboard alone holds the text now

  SeenBox seen;
  const auto reader = ReadBox(&seen);
  for (int paste = 1; paste <= 2; ++paste) {  // a second paste is told of again
    platform::SetLargeBudget(platform::LargeInUse());
    bool refused = false;
    const QByteArray pasted = Pasted(&refused);
    platform::SetLargeBudget(SIZE_MAX);
    QVERIFY(refused);
    QVERIFY2(pasted.isEmpty(), pasted.left(40).constData());
    QTRY_COMPARE(seen.count, paste);
    VERIFY_MESSAGE(seen, Said(convert::Message::CopyOutOfMemory));
    QCoreApplication::processEvents();
    QCOMPARE(seen.count, paste);
  }
  bool refused = true;
  QCOMPARE(Pasted(&refused), uri);
  QVERIFY(!refused);
  QCOMPARE(ResultText(), Expected("data:image/gif;base64,", "a.gif"));
}

// Generate while a paste still reads the copied text (an X transfer, sent a piece at a time,
// holds the bytes as the copy taken here does): the text cannot be packed then, and is packed
// once that paste is over, with no further Generate; a paste then gets it made anew.
void Form1Test::textIsPackedOnceThePasteEnds() {
  QCOMPARE(ClickGenerate(Path("b.bmp")).count, 0);
  const QByteArray uri = Expected("data:image/bmp;base64,", "b.bmp").toLatin1();
  const void* block = modBase64::pbResult.data();
  QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
  const auto offered = [] {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime == nullptr ? nullptr : mime->data("text/plain").constData();
  };
  QByteArray reading = QGuiApplication::clipboard()->mimeData()->data("text/plain");
  QCOMPARE(static_cast<const void*>(reading.constData()), block);

  QCOMPARE(ClickGenerate(Path("a.gif")).count, 0);
  QCOMPARE(static_cast<const void*>(offered()), block);  // still read: left as it is
  QCOMPARE(reading, uri);
  reading = QByteArray();  // the paste is over
  QTRY_VERIFY_WITH_TIMEOUT(offered() != block, 30000);
  QCOMPARE(Pasted(), uri);
  QCOMPARE(Pasted(), uri);
}

void Form1Test::browse() {
  auto* path = Child<QLineEdit>("Text2");
  path->setText("typed before any pick");
  Browsed browsed = Browse({});  // cancel before the first pick: the path box is emptied
  QVERIFY(browsed.seen);
  QCOMPARE(path->text(), QString());
  QCOMPARE(browsed.filters,
           (QStringList{"支持的图片文件 (*.gif *.jpg *.jpeg *.jpe *.bmp *.png *.tif *.tiff)",
                        "全部文件 (*)"}));
  QCOMPARE(browsed.filter_list, (QStringList{"支持的图片文件", "全部文件"}));  // descriptions only
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(path));

  QVERIFY(Browse(Path("photo.png")).seen);
  QCOMPARE(path->text(), Path("photo.png"));

  path->setText("typed after a pick");
  browsed = Browse({});  // a later cancel puts the last pick back
  QCOMPARE(path->text(), Path("photo.png"));
  QCOMPARE(QDir(browsed.opened_in), QDir(dir_.path()));  // and it opened where it was picked

  // The picked path generates as a typed one does.
  QTest::mouseClick(Child<QPushButton>("Command1"), Qt::LeftButton);
  QCOMPARE(ResultText(), Expected("data:image/png;base64,", "photo.png"));

  // A name typed into the dialog that is not there comes back as it is; Generate refuses it.
  browsed = Browse("nothing here.png", true);
  QCOMPARE(browsed.warning, QString());
  QCOMPARE(path->text(), Path("nothing here.png"));
  const SeenBox seen = ClickGenerate(path->text());
  QCOMPARE(seen.text, Said(convert::Message::SelectImageFile));
  QTRY_COMPARE(FocusName(), QStringLiteral("Text2"));
}

void Form1Test::resultBoxSelectsScrollsAndStaysReadOnly() {
  QCOMPARE(ClickGenerate(Path("b.bmp")).text, QString());
  const QString whole = ResultText();
  QAbstractScrollArea* box = Result();
  QWidget* viewport = box->viewport();
  QScrollBar* bar = box->verticalScrollBar();
  QVERIFY(bar->isVisible());
  QVERIFY(bar->maximum() > 0);  // one line of text, wrapped into many rows
  QCOMPARE(bar->value(), 0);

  // Typing changes nothing.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(1, 1));
  // On a real display the focus follows once the window manager has the window active again.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
  QTest::keyClicks(box, "abc");
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(ResultText(), whole);

  // Shift with the arrows selects from the caret; Ctrl+C copies the selection.
  for (int i = 0; i < 5; ++i) QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(QString::fromStdU16String(window_->SelText("text1")), QStringLiteral("data:"));
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("data"));
  QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
  const QString two_rows = QString::fromStdU16String(window_->SelText("text1"));
  QVERIFY(two_rows.size() > 4 && whole.startsWith(two_rows));

  // A drag from the top left to the middle selects the text in between.
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(1, 1));
  QTest::mouseMove(viewport, QPoint(viewport->width() / 2, viewport->height() / 2));
  QTest::mouseRelease(viewport, Qt::LeftButton, {},
                      QPoint(viewport->width() / 2, viewport->height() / 2));
  const QString dragged = QString::fromStdU16String(window_->SelText("text1"));
  QVERIFY2(dragged.size() > two_rows.size() && whole.startsWith(dragged), qPrintable(dragged));

  // The wheel, Page Down and Ctrl+End scroll; Ctrl+Home goes back.
  QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  QVERIFY(bar->value() > 0);
  const int after_wheel = bar->value();
  QTest::keyClick(box, Qt::Key_PageDown);
  QVERIFY(bar->value() > after_wheel);
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(bar->value(), bar->maximum());
  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(bar->value(), 0);
  QCOMPARE(QString::fromStdU16String(window_->SelText("text1")), whole);
}

// What assistive technology was told, as QAccessible hands it to the platform's bridge.
struct Heard {
  QObject* object;
  QAccessible::Event type;
  int caret, start, end;  // the caret, or the selection's ends
  QString removed, inserted;
};
std::vector<Heard>& HeardEvents() {
  static std::vector<Heard> events;
  return events;
}
void Hear(QAccessibleEvent* event) {
  Heard heard{event->object(), event->type(), -1, -1, -1, {}, {}};
  if (event->type() == QAccessible::TextCaretMoved) {
    heard.caret = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
  } else if (event->type() == QAccessible::TextSelectionChanged) {
    const auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
    heard.start = e->selectionStart();
    heard.end = e->selectionEnd();
  } else if (event->type() == QAccessible::TextUpdated) {
    const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
    heard.start = e->changePosition();
    heard.removed = e->textRemoved();
    heard.inserted = e->textInserted();
  } else {
    return;
  }
  HeardEvents().push_back(heard);
}

// The result box's accessible interface reads its model a range at a time, moves its selection
// and caret, and tells of every change; the AT-SPI side of it is tests/e2e/accessibility_test.sh.
void Form1Test::resultBoxReadsToAssistiveTechnology() {
  QCOMPARE(ClickGenerate(Path("b.bmp")).text, QString());
  const QString whole = ResultText();
  const int n = static_cast<int>(whole.size());
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Result());
  QVERIFY(box != nullptr);
  QCOMPARE(box->role(), QAccessible::EditableText);
  QVERIFY(box->state().readOnly && box->state().multiLine && !box->state().editable);
  QAccessibleTextInterface* text = box->textInterface();
  QVERIFY(text != nullptr);
  QCOMPARE(text->characterCount(), n);

  // Ranges, clamped to the text; -1 is its end.
  const struct {
    int start, end;
    QString want;
  } ranges[] = {
      {0, 5, whole.left(5)},
      {n - 3, n, whole.right(3)},
      {n - 3, -1, whole.right(3)},
      {n - 3, n + 9, whole.right(3)},
      {-4, 3, whole.left(3)},
      {9, 4, QString()},
      {0, -1, whole},
  };
  for (const auto& r : ranges) QCOMPARE(text->text(r.start, r.end), r.want);

  // Pieces by boundary: [start, end) around, before and after an offset.
  int start = -1, end = -1;
  const QString line = text->textAtOffset(n / 2, QAccessible::LineBoundary, &start, &end);
  QVERIFY(start <= n / 2 && n / 2 < end && end - start < n / 4);
  QCOMPARE(line, whole.mid(start, end - start));
  const int line_start = start, line_end = end;
  const QString after = text->textAfterOffset(n / 2, QAccessible::LineBoundary, &start, &end);
  QCOMPARE(start, line_end);
  QCOMPARE(after, whole.mid(start, end - start));
  const QString before = text->textBeforeOffset(n / 2, QAccessible::LineBoundary, &start, &end);
  QCOMPARE(end, line_start);
  QCOMPARE(before, whole.mid(start, end - start));
  QCOMPARE(end - start, line_end - line_start);
  // The ends: the last character, nothing past the end or before the start, the whole text.
  int s0 = 0, e0 = 0;
  for (const auto& [offset, type, before, want_start, want_end] :
       {std::tuple{n - 1, QAccessible::CharBoundary, false, n - 1, n},
        std::tuple{n + 5, QAccessible::CharBoundary, false, n, n},
        std::tuple{0, QAccessible::LineBoundary, true, 0, 0},
        std::tuple{7, QAccessible::NoBoundary, false, 0, n}}) {
    const QString got = before ? text->textBeforeOffset(offset, type, &s0, &e0)
                               : text->textAtOffset(offset, type, &s0, &e0);
    QCOMPARE(s0, want_start);
    QCOMPARE(e0, want_end);
    QCOMPARE(got, whole.mid(want_start, want_end - want_start));
  }

  // A character's cell and the offset at a point are one another's answers.
  for (const int offset : {0, 7, line_start, line_start + 3}) {
    text->scrollToSubstring(offset, offset + 1);
    QCOMPARE(text->offsetAtPoint(text->characterRect(offset).center()), offset);
  }
  QCOMPARE(text->offsetAtPoint(Result()->viewport()->mapToGlobal(QPoint(-5, -5))), -1);
  text->scrollToSubstring(n - 1, n);
  QCOMPARE(Result()->verticalScrollBar()->value(), Result()->verticalScrollBar()->maximum());

  // Selection and caret, set through the interface, are the box's own.
  text->setSelection(0, 3, 8);
  QCOMPARE(QString::fromStdU16String(window_->SelText("text1")), whole.mid(3, 5));
  QCOMPARE(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  QCOMPARE(std::pair(start, end), std::pair(3, 8));
  QCOMPARE(text->cursorPosition(), 8);
  text->selection(1, &start, &end);  // there is one selection only
  QCOMPARE(std::pair(start, end), std::pair(0, 0));
  text->removeSelection(0);
  QCOMPARE(text->selectionCount(), 0);
  QCOMPARE(text->cursorPosition(), 8);
  text->addSelection(8, 2);  // the caret at 2, the anchor at 8
  QCOMPARE(QString::fromStdU16String(window_->SelText("text1")), whole.mid(2, 6));
  QCOMPARE(text->cursorPosition(), 2);
  text->setCursorPosition(n + 10);
  QCOMPARE(text->cursorPosition(), n);
  QCOMPARE(text->selectionCount(), 0);
}

// Keys and a new text are told to assistive technology: the caret, the selection, and the text
// (the old one's start and the new one's, at most 4096 characters each). Only a platform with
// an accessibility bridge (xcb) sends events.
void Form1Test::resultBoxTellsAssistiveTechnologyOfChanges() {
  QCOMPARE(ClickGenerate(Path("b.bmp")).text, QString());
  const QString whole = ResultText();
  QAccessible::setActive(true);
  if (!QAccessible::isActive()) QSKIP("no accessibility bridge on this platform");
  Result()->setFocus();
  QTest::keyClick(Result(), Qt::Key_End, Qt::ControlModifier);
  const auto previous = QAccessible::installUpdateHandler(Hear);
  HeardEvents().clear();
  // Home moves the caret alone; Shift+Right moves it and grows the selection.
  QTest::keyClick(Result(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(Result(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(Result(), Qt::Key_Right, Qt::ShiftModifier);
  std::vector<std::tuple<int, int, int>> moves;
  for (const Heard& h : HeardEvents()) {
    if (h.object == Result()) moves.emplace_back(h.type, h.caret, h.end);
  }
  const std::vector<std::tuple<int, int, int>> want_moves = {
      {QAccessible::TextCaretMoved, 0, -1},       {QAccessible::TextCaretMoved, 1, -1},
      {QAccessible::TextSelectionChanged, -1, 1}, {QAccessible::TextCaretMoved, 2, -1},
      {QAccessible::TextSelectionChanged, -1, 2},
  };
  QCOMPARE(moves, want_moves);
  HeardEvents().clear();
  QCOMPARE(ClickGenerate(Path("a.gif")).text, QString());
  std::vector<Heard> updates;
  for (const Heard& h : HeardEvents()) {
    if (h.object == Result() && h.type == QAccessible::TextUpdated) updates.push_back(h);
  }
  QAccessible::installUpdateHandler(previous);
  QAccessible::setActive(false);
  // Generate empties the box, then fills it.
  QCOMPARE(updates.size(), 2u);
  QCOMPARE(updates[0].removed, whole.left(4096));
  QCOMPARE(updates[0].inserted, QString());
  QCOMPARE(updates[1].removed, QString());
  QCOMPARE(updates[1].inserted, ResultText());
  QCOMPARE(updates[1].start, 0);
}

// Qt's key codes reach the shared model as the keys they are: a run of presses in the real box
// leaves its caret, anchor and view where the same keys leave a model of the same grid (whose
// own table of key cases is the model suite's).
void Form1Test::everyKeyReachesTheModelAsItself() {
  using Key = gui::ResultModel::Key;
  using Mods = gui::ResultModel::Modifiers;
  std::u16string text(5000, u'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = u"0123456789"[i % 10];
  window_->SetText("text1", text);
  auto* box = top_->findChild<gui::qt::QtResultBox*>("text1");
  QVERIFY(box != nullptr);
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  gui::ResultModel expected;
  expected.SetText(text);
  expected.SetGrid(box->model().columns(), box->model().visible_rows());
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
  const struct {
    Qt::Key qt;
    Qt::KeyboardModifiers qt_mods;
    Key key;
    Mods mods;
  } presses[] = {
      {Qt::Key_PageDown, {}, Key::PageDown, {}},
      {Qt::Key_PageDown, shift, Key::PageDown, {.shift = true}},
      {Qt::Key_Down, {}, Key::Down, {}},
      {Qt::Key_Right, shift, Key::Right, {.shift = true}},
      {Qt::Key_Up, shift, Key::Up, {.shift = true}},
      {Qt::Key_Left, {}, Key::Left, {}},
      {Qt::Key_End, {}, Key::End, {}},
      {Qt::Key_Home, shift, Key::Home, {.shift = true}},
      {Qt::Key_C, ctrl, Key::C, {.ctrl = true}},
      {Qt::Key_PageUp, {}, Key::PageUp, {}},
      {Qt::Key_End, ctrl | shift, Key::End, {.shift = true, .ctrl = true}},
      {Qt::Key_Insert, ctrl, Key::Insert, {.ctrl = true}},
      {Qt::Key_PageUp, shift, Key::PageUp, {.shift = true}},
      {Qt::Key_Home, ctrl, Key::Home, {.ctrl = true}},
      {Qt::Key_Down, Qt::AltModifier, Key::Down, {.alt = true}},
      {Qt::Key_Right, ctrl, Key::Right, {.ctrl = true}},
      {Qt::Key_A, ctrl, Key::A, {.ctrl = true}},
  };
  for (const auto& p : presses) {
    const QString what = QKeySequence(p.qt | p.qt_mods.toInt()).toString();
    QGuiApplication::clipboard()->setText("stale");
    QTest::keyClick(box, p.qt, p.qt_mods);
    const bool copy = expected.PressKey(p.key, p.mods) == gui::ResultModel::KeyResult::Copy;
    QVERIFY2(box->model().caret() == expected.caret(), qPrintable(what));
    QVERIFY2(box->model().anchor() == expected.anchor(), qPrintable(what));
    QVERIFY2(box->model().first_row() == expected.first_row(), qPrintable(what));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             copy ? QString::fromStdU16String(expected.SelText()) : QStringLiteral("stale"));
  }
  QCOMPARE(box->model().SelText(), text);  // the last press, Ctrl+A
}

// Page Down turns the rows wholly in view, the same number as the Windows box of the same
// height (tests/win32/window_test.cpp): the box's height less its 2-pixel sunken edge above and
// below and the 2-pixel top margin, in rows of the font's line spacing. At the window's own size
// that is (289 - 6) / 15 = 18; a box 13 pixels shorter still holds 18 rows exactly, one more
// pixel less leaves 17.
void Form1Test::pageDownTurnsTheRowsWhollyInView() {
  std::u16string text(20000, u'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = u"0123456789"[i % 10];
  window_->SetText("text1", text);
  auto* box = top_->findChild<gui::qt::QtResultBox*>("text1");
  QVERIFY(box != nullptr);
  QCOMPARE(box->height(), 289);                           // 4335 twips at 96 DPI
  QCOMPARE(QFontMetrics(box->font()).lineSpacing(), 15);  // 9.75-point Courier New
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  const QSize own = box->size();
  const struct {
    int height, page;
  } cases[] = {{289, (289 - 6) / 15}, {276, (276 - 6) / 15}, {275, (275 - 6) / 15}};
  static_assert((289 - 6) / 15 == 18 && (276 - 6) / 15 == 18 && (275 - 6) / 15 == 17);
  for (const auto& c : cases) {
    box->resize(own.width(), c.height);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_PageDown);
    const QString what = QString::number(c.height);
    QVERIFY2(box->model().first_row() == c.page, qPrintable(what));
    QVERIFY2(box->model().caret_row() == c.page, qPrintable(what));
    QVERIFY2(box->verticalScrollBar()->value() == c.page, qPrintable(what));
    QTest::keyClick(box, Qt::Key_PageDown);
    QVERIFY2(box->model().first_row() == 2 * c.page, qPrintable(what));
  }
  box->resize(own);
  // The rows are drawn from the top margin down, and a click finds them there: the bottom pixel
  // of the last whole row (the 18th) is in that row, not the next.
  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(2, 2 + 18 * 15 - 1));
  QCOMPARE(box->model().caret_row(), std::int64_t{17});
}

void Form1Test::dropOnTheWindow_data() {
  QTest::addColumn<QString>("target");     // the control it lands on; Form1 is the window itself
  QTest::addColumn<QStringList>("links");  // "%1/..." a local file, else the link as it is
  QTest::addColumn<QString>("path_box");   // the path box afterwards
  QTest::addColumn<QString>("file");       // the file whose data URI is expected, if any
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("message");  // the box's text when the path is refused

  const QString png = "data:image/png;base64,";
  const QString select = ToQ(convert::Chinese(convert::Message::SelectImageFile));
  for (const char* target :
       {"Text2", "text1", "Command1", "Command2", "Command4", "Label1", "Form1"}) {
    QTest::addRow("a file on %s", target) << target << QStringList{"%1/photo.png"} << "%1/photo.png"
                                          << "photo.png" << png << "";
  }
  // clang-format off
  QTest::newRow("several files: the first") << "text1" << QStringList{"%1/a.gif", "%1/photo.png"} << "%1/a.gif" << "a.gif" << "data:image/gif;base64," << "";
  QTest::newRow("space and Chinese in the name") << "Text2" << QStringList{"%1/my 图片.bmp"} << "%1/my 图片.bmp" << "my 图片.bmp" << "data:image/bmp;base64," << "";
  QTest::newRow("a web link") << "Text2" << QStringList{"https://example.com/a.png"} << "https://example.com/a.png" << "" << "" << select;
  QTest::newRow("a file on localhost") << "Form1" << QStringList{"file://localhost%1/photo.png"} << "%1/photo.png" << "photo.png" << png << "";
  // Links that name no file here are refused, never read as the file their path would name:
  // photo.png and d/e.png are there to be wrongly found.
  QTest::newRow("a file on another host") << "Form1" << QStringList{"file://elsewhere.invalid%1/photo.png"} << "file://elsewhere.invalid%1/photo.png" << "" << "" << select;
  QTest::newRow("a slash inside a name") << "Form1" << QStringList{"file://%1/d%2Fe.png"} << "file://%1/d%2Fe.png" << "" << "" << select;
  QTest::newRow("a NUL inside a name") << "Form1" << QStringList{"file://%1/photo.png%00.gif"} << "file://%1/photo.png%00.gif" << "" << "" << select;
  QTest::newRow("a relative file link") << "Form1" << QStringList{"file:photo.png"} << "file:photo.png" << "" << "" << select;
  // clang-format on
}

void Form1Test::dropOnTheWindow() {
  QFETCH(QString, target);
  QFETCH(QStringList, links);
  QFETCH(QString, path_box);
  QFETCH(QString, file);
  QFETCH(QString, prefix);
  QFETCH(QString, message);
  QList<QUrl> urls;
  for (const QString& link : links) {
    urls << (link.startsWith("%1") ? QUrl::fromLocalFile(InDir(link)) : QUrl(InDir(link)));
  }
  InFolder in(dir_.path());  // where a relative link would be looked for
  QWidget* on = target == "Form1"   ? top_
                : target == "text1" ? Result()->viewport()  // where a scroll area takes drops
                                    : Child<QWidget>(target.toLatin1().constData());
  window_->SetText("text1", u"previous");
  Child<QLineEdit>("Text2")->setText("typed before");

  SeenBox seen;
  const auto reader = ReadBox(&seen);
  const DropTaken taken = DropOn(on, urls);
  QVERIFY(taken.enter);
  QVERIFY(taken.drop);
  QTRY_COMPARE(Child<QLineEdit>("Text2")->text(), InDir(path_box));
  if (message.isEmpty()) {
    QTRY_COMPARE(ResultText(), Expected(prefix, file));
    QCOMPARE(seen.text, QString());
  } else {
    QTRY_COMPARE(seen.count, 1);
    VERIFY_MESSAGE(seen, message);
    QCOMPARE(ResultText(), QStringLiteral("previous"));
  }
}

void Form1Test::dropWhileAMessageBoxIsUpIsRefused() {
  window_->SetText("text1", u"previous");
  Child<QLineEdit>("Text2")->setText(Path("nothing.png"));
  int boxes = 0;
  DropTaken on_path, on_window;
  Answerer answer(Answerer::Modal, [&](QWidget* w) {
    ++boxes;
    const QList<QUrl> good{QUrl::fromLocalFile(Path("photo.png"))};
    on_path = DropOn(Child<QLineEdit>("Text2"), good);
    on_window = DropOn(top_, good);
    QCoreApplication::processEvents();  // a drop taken would be handled from here on
    static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(Child<QPushButton>("Command1"), Qt::LeftButton);
  QCoreApplication::processEvents();
  QCOMPARE(boxes, 1);
  QVERIFY(!on_path.enter && !on_path.drop);
  QVERIFY(!on_window.enter && !on_window.drop);
  QCOMPARE(Child<QLineEdit>("Text2")->text(), Path("nothing.png"));
  QCOMPARE(ResultText(), QStringLiteral("previous"));

  // With the box gone the window takes drops again.
  QVERIFY(DropOn(top_, {QUrl::fromLocalFile(Path("photo.png"))}).drop);
  QTRY_COMPARE(ResultText(), Expected("data:image/png;base64,", "photo.png"));
}

void Form1Test::startWithAFile_data() {
  QTest::addColumn<QString>("cwd");       // "%1" is the folder of the files
  QTest::addColumn<QString>("argument");  // as on the command line
  QTest::addColumn<QString>("path_box");  // the path box at once
  QTest::addColumn<QString>("file");      // whose data URI follows; empty: a message instead
  QTest::addColumn<QString>("prefix");
  const QString select = ToQ(convert::Chinese(convert::Message::SelectImageFile));
  // clang-format off
  QTest::newRow("relative, in its folder") << "%1" << "photo.png" << "%1/photo.png" << "photo.png" << "data:image/png;base64,";
  QTest::newRow("relative, from a folder below") << "%1/pics.old" << "../a.gif" << "%1/pics.old/../a.gif" << "a.gif" << "data:image/gif;base64,";
  QTest::newRow("absolute, from elsewhere") << "/" << "%1/my 图片.bmp" << "%1/my 图片.bmp" << "my 图片.bmp" << "data:image/bmp;base64,";
  QTest::newRow("missing") << "%1" << "nothing.png" << "%1/nothing.png" << "" << "";
  QTest::newRow("empty") << "%1" << "" << "" << "" << "";
  // clang-format on
}

void Form1Test::startWithAFile() {
  QFETCH(QString, cwd);
  QFETCH(QString, argument);
  QFETCH(QString, path_box);
  QFETCH(QString, file);
  QFETCH(QString, prefix);
  SeenBox seen;
  const auto reader = ReadBox(&seen);
  {
    // As the program starts: its arguments' bytes, its options, the FILE taken against the
    // folder it was started in.
    InFolder in(InDir(cwd));
    QByteArray arg = InDir(argument).toUtf8();
    char name[] = "vellumix";
    char* argv[] = {name, arg.data(), nullptr};
    const startup::Options options = startup::Parse(gui::Arguments(2, argv));
    QVERIFY(options.action == startup::Options::Action::Open);
    QVERIFY(options.file.has_value());
    form_->OpenAtStart(platform::Absolute(*options.file));
  }
  // The path at once; Generate only from the event loop, once the window is up.
  QCOMPARE(Child<QLineEdit>("Text2")->text(), InDir(path_box));
  QCOMPARE(ResultText(), QString());
  QCOMPARE(seen.count, 0);
  if (file.isEmpty()) {
    QTRY_COMPARE(seen.count, 1);
    VERIFY_MESSAGE(seen, Said(convert::Message::SelectImageFile));
    QCOMPARE(ResultText(), QString());
  } else {
    QTRY_COMPARE(ResultText(), Expected(prefix, file));
    QCOMPARE(seen.count, 0);
  }
}

void Form1Test::hostileNames_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<QByteArray>("name");   // the file's name: bytes, as on the disk
  QTest::addColumn<QByteArray>("decoy");  // a file beside it, named as a lossy reading would
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<bool>("dialog_tells");  // the Open dialog shows the two under other names

  const QString png = "data:image/png;base64,";
  const struct {
    const char* tag;
    QByteArray name, decoy;
    QString prefix;
    bool dialog_tells;
  } names[] = {
      {"a byte that is not UTF-8", "\xff.png", "\xef\xbf\xbd.png", png, false},
      {"not UTF-8, alone", "\xfe.png", "", png, true},
      {"a newline", "a\nb.png", "a b.png", png, true},
      {"CR LF", "a\r\nb.png", "b.png", png, true},
      {"a tab and a control character", "\t\x01.png", " .png", png, true},
      {"Latin-1", "caf\xe9.png", "caf\xc3\xa9.png", png, true},
      {"an encoded surrogate", "\xed\xb2\x80.png", "\x80.png", png, true},
      {"an overlong A", "\xc1\x81.png", "A.png", png, true},
      {"outside the BMP", "\xf0\x9f\x96\xbc.png", "\xef\xbf\xbd\xef\xbf\xbd.png", png, true},
      {"a percent sign", "100%41.png", "100A.png", png, true},
      {"a hash", "x.png#y.gif", "x.png", "data:image/gif;base64,", true},
      {"a backslash", "back\\slash.png", "back/slash.png", png, true},
      {"a trailing space", "t.png ", "t.png", png, true},
  };
  int folder = 0;
  for (const auto& n : names) {
    ++folder;
    for (const char* way : {"drop", "path box", "command line", "dialog"}) {
      QTest::addRow("%s, %s", n.tag, way)
          << way << QByteArray::number(folder) + '/' + n.name
          << (n.decoy.isEmpty() ? QByteArray() : QByteArray::number(folder) + '/' + n.decoy)
          << n.prefix << n.dialog_tells;
    }
  }
}

// Names that a lossy reading would turn into another file's name, each in a folder of its own
// with that other file beside it, through each way a name comes in: the result is exactly the
// named file's, or the name is refused; never the other file's.
void Form1Test::hostileNames() {
  QFETCH(QString, way);
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, decoy);
  QFETCH(QString, prefix);
  QFETCH(bool, dialog_tells);
  const QByteArray root = QFile::encodeName(dir_.path()) + "/hostile/";
  const QByteArray file = root + name;
  QVERIFY(QDir().mkpath(QFile::decodeName(root + name.left(name.indexOf('/')))));
  if (!decoy.isEmpty()) {
    QVERIFY(QDir().mkpath(QFile::decodeName(root + decoy.left(decoy.lastIndexOf('/')))));
    QVERIFY(WriteNative(root + decoy, "the decoy " + decoy));
  }
  const QByteArray bytes = "the file " + name;
  QVERIFY(WriteNative(file, bytes));
  const QString uri = prefix + QString::fromLatin1(bytes.toBase64());
  const bool refused = way == "dialog" && !dialog_tells;
  window_->SetText("text1", u"previous");

  SeenBox seen;
  const auto reader = ReadBox(&seen);
  auto* path = Child<QLineEdit>("Text2");
  if (way == "drop") {
    QVERIFY(DropOn(top_, {FileLink(file)}).drop);
  } else if (way == "path box") {
    path->setText(Shown(file));
    QTest::mouseClick(Child<QPushButton>("Command1"), Qt::LeftButton);
  } else if (way == "command line") {
    InFolder in(QFile::decodeName(file.left(file.lastIndexOf('/'))));
    QByteArray arg = file.mid(file.lastIndexOf('/') + 1);
    char program[] = "vellumix";
    char* argv[] = {program, arg.data(), nullptr};
    const startup::Options options = startup::Parse(gui::Arguments(2, argv));
    QVERIFY(options.file.has_value());
    form_->OpenAtStart(platform::Absolute(*options.file));
  } else {
    // Picked in the dialog under the name it shows, which is all a user has to go by.
    QVERIFY(Browse(QFile::decodeName(file)).seen);
    QCOMPARE(path->text(), refused ? QString() : Shown(file));
    QTest::mouseClick(Child<QPushButton>("Command1"), Qt::LeftButton);
  }
  if (refused) {
    QTRY_COMPARE(seen.count, 1);
    VERIFY_MESSAGE(seen, Said(convert::Message::SelectImageFile));
    QCOMPARE(ResultText(), QStringLiteral("previous"));
    return;
  }
  QTRY_VERIFY(ResultText() != QStringLiteral("previous") || seen.count > 0);
  QCOMPARE(seen.text, QString());
  QCOMPARE(path->text(), Shown(file));
  QCOMPARE(ResultText(), uri);
}

int main(int argc, char** argv) {
  // No X server needed; QT_QPA_PLATFORM=xcb runs the same tests on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's file dialog keeps the folder it last showed (QtProject.conf) under XDG_CONFIG_HOME: each
  // run gets a folder of its own, so that no dialog opens where an earlier run left one, in a
  // scratch folder long gone, nor in the user's.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  gui::Application app(argc, argv);  // as the program makes it: fonts, icon, name
  Form1Test test;
  return QTest::qExec(&test, argc, argv);
}

#include "form1_test.moc"

// The form on Qt 6 Widgets: the window, its controls and menus built from a FormLayout, the
// message box, the Open dialog, the keystroke sender, the busy cursor and the application
// object. The result box, the clipboard, drops and start-up have files of their own.
#include <dirent.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "gui/form.h"
#include "qt/accessible.h"
#include "qt/clipboard.h"
#include "qt/drop.h"
#include "qt/result_box.h"
#include "qt/startup.h"
#include "vellumix/version.h"

namespace gui::qt {
namespace {

// UTF-16 as a QString.
QString ToQ(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// UTF-8 as a QString.
QString ToQ(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The face and size of a control's font; an empty face keeps the window's.
QFont ToQFont(const Font& font, const QFont& base) {
  QFont q = base;
  if (!font.face.empty()) q.setFamilies({ToQ(font.face)});
  if (font.points > 0) q.setPointSizeF(font.points);
  return q;
}

// The dialog filter "description|patterns|description|patterns|" as Qt's name filters,
// "description (*.a *.b)"; "*.*" means every file, which Qt spells "*".
QStringList NameFilters(std::u16string_view filter) {
  const QStringList pieces = ToQ(filter).split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : pieces[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      if (!pattern.isEmpty()) patterns << (pattern == QLatin1String("*.*") ? "*" : pattern);
    }
    out << QStringLiteral("%1 (%2)").arg(pieces[i], patterns.join(u' '));
  }
  return out;
}

// The MouseDown code of a Qt button: 1 left, 2 right, 4 middle, 0 for any other.
int ButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return 0;
  }
}

// The MouseDown shift state: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftCode(Qt::KeyboardModifiers modifiers) {
  return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
         (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
         (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

// The bytes of a name the Open dialog answered. Qt reads the names in a folder as UTF-8, each
// byte that is not UTF-8 turned into U+FFFD, so a component holding U+FFFD is looked up among
// its folder's entries: the one entry that Qt shows under that name is the one picked. When
// several do (a file named with U+FFFD itself beside one whose name is not UTF-8), the pick
// cannot be told, and there is no answer.
std::optional<std::string> NativeName(const QString& name) {
  std::string bytes;
  const QStringList parts = name.split(u'/');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const std::string folder = bytes.empty() ? (i == 0 ? "." : "/") : bytes;
    if (i > 0) bytes += '/';
    const QByteArray encoded = QFile::encodeName(part);
    if (!part.contains(QChar::ReplacementCharacter)) {
      bytes.append(encoded.constData(), encoded.size());
      continue;
    }
    std::vector<std::string> matches;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) == part) matches.emplace_back(entry->d_name);
      }
      ::closedir(dir);
    }
    if (matches.size() > 1) return std::nullopt;
    // None: the name is not there, and what Qt itself would open (nothing) is the answer.
    if (matches.empty()) matches.emplace_back(encoded.constData(), encoded.size());
    bytes += matches.front();
  }
  return bytes;
}

// True when Qt draws the windows' title bars itself, as it does on Wayland (a compositor need
// not draw them, and Weston does not).
bool QtDrawsTitleBars() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Puts a window that has no maximize button back to its own size whenever it has been
// maximized. The title bar Qt draws on Wayland has a maximize button whatever the window's flags
// say, and that button maximizes the window itself; it cannot be taken away, so it is let do
// nothing.
class NotMaximized final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->windowState().testFlag(Qt::WindowMaximized)) {
        QTimer::singleShot(0, window, [window] {
          window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        });
      }
    }
    return false;
  }
};

// A new top-level widget for a form, which assistive technology is told of as a window.
QWidget* NewFormWidget() {
  InstallAccessibility();
  return new QWidget;
}

// An Open dialog control: its filter and the last file picked in it.
struct OpenDialogState {
  QStringList filters;
  QString file_name;  // the last picked file, kept for the window's life
};

class QtFormWindow final : public FormWindow {
 public:
  explicit QtFormWindow(const FormLayout& layout);
  ~QtFormWindow() override = default;

  void SetEvents(FormEvents* events) override { events_ = events; }
  void Show() override;

  std::u16string Text(std::string_view control) override;
  bool SetText(std::string_view control, std::u16string_view head,
               std::u16string_view tail) override;
  std::u16string SelText(std::string_view control) override;
  void SetFocus(std::string_view control) override;
  void MessageBox(std::u16string_view text, MessageIcon icon, std::u16string_view title) override;
  void PopupMenu(std::string_view menu) override;
  void SetSharedText(std::string_view control, const SharedBytes& text) override;
  bool ClipboardClear() override;
  void ClipboardSetText(std::u16string_view text) override;
  CopyOutcome ClipboardSetResult(std::string_view control, bool selection_only) override;
  void SendKeys(std::u16string_view keys) override;
  void SetBusy(bool busy) override;
  void DialogSetFilter(std::string_view dialog, std::u16string_view filter) override;
  void DialogShowOpen(std::string_view dialog) override;
  platform::Path DialogFileName(std::string_view dialog) override;
  void Post(std::function<void()> task) override;
  const SharedBytes::BlockMaker& ResultBlocks() override { return QtBlocks(); }
  std::string NotMadeReason() const override { return {}; }  // Qt makes its window or aborts

 private:
  // The widget of a control by its name; nullptr for none (the dialog has none).
  QWidget* Control(std::string_view name) const;
  // Each label names, for assistive technology, the control it stands before: the nearest one
  // to its right on its line, as the form is read.
  void NameByLabels(const FormLayout& layout);
  // Hands a button's or menu item's Click to the form.
  void Click(std::string_view name) {
    if (events_ != nullptr) events_->Click(name);
  }

  const FormLayout& layout_;
  double dpi_;
  std::unique_ptr<QWidget> window_;
  std::map<std::string, QWidget*, std::less<>> controls_;
  std::map<std::string, QMenu*, std::less<>> menus_;
  std::map<std::string, OpenDialogState, std::less<>> dialogs_;
  FormEvents* events_ = nullptr;
  bool busy_ = false;
};

QtFormWindow::QtFormWindow(const FormLayout& layout) : layout_(layout), window_(NewFormWidget()) {
  QScreen* screen = QGuiApplication::primaryScreen();
  dpi_ = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
  const auto px = [this](int twips) { return TwipsToPixels(twips, dpi_); };

  QWidget* w = window_.get();
  w->setObjectName(ToQ(layout.name));
  w->setWindowTitle(ToQ(layout.caption));
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint;
  if (layout.max_button) flags |= Qt::WindowMaximizeButtonHint;
  w->setWindowFlags(flags);
  w->setFont(ToQFont(layout.font, w->font()));
  // The controls keep their places whatever the window's size: no layout, fixed geometry.
  w->resize(px(layout.client_width), px(layout.client_height));
  if (!layout.sizable) w->setFixedSize(w->size());
  if (!layout.max_button && QtDrawsTitleBars()) w->installEventFilter(new NotMaximized(w));

  std::vector<std::pair<int, QWidget*>> tab_order;
  for (const ControlLayout& c : layout.controls) {
    QWidget* widget = nullptr;
    const std::string name(c.name);
    switch (c.kind) {
      case ControlKind::Label: {
        auto* label = new QLabel(ToQ(c.caption), w);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::TextBox: {
        auto* edit = new QLineEdit(ToQ(c.caption), w);
        // Enter in a text box presses the window's default button.
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] {
          if (auto* button = qobject_cast<QPushButton*>(Control(layout_.default_button))) {
            button->click();
          }
        });
        widget = edit;
        break;
      }
      case ControlKind::Button: {
        auto* button = new QPushButton(ToQ(c.caption), w);
        button->setAutoDefault(true);  // Enter presses the button that has the focus
        QObject::connect(button, &QPushButton::clicked, button, [this, name] { Click(name); });
        widget = button;
        break;
      }
      case ControlKind::ResultBox: {
        auto* box = new QtResultBox(w);
        box->SetText(c.caption, {});
        box->on_press = [this, name](QMouseEvent* event) {
          if (events_ == nullptr) return;
          const QPoint at = event->position().toPoint();
          events_->MouseDown(name, ButtonCode(event->button()), ShiftCode(event->modifiers()),
                             PixelsToTwips(at.x(), dpi_), PixelsToTwips(at.y(), dpi_));
        };
        box->on_copy_failed = [this](CopyOutcome outcome) {
          if (events_ != nullptr) events_->CopyFailed(outcome);
        };
        widget = box;
        break;
      }
      case ControlKind::OpenDialog:
        dialogs_[name] = {};
        continue;
    }
    widget->setObjectName(ToQ(c.name));
    widget->setFont(ToQFont(c.font, w->font()));
    widget->setGeometry(px(c.left), px(c.top), px(c.width), px(c.height));
    if (widget->focusPolicy() != Qt::NoFocus) tab_order.emplace_back(c.tab_index, widget);
    controls_[name] = widget;
  }
  NameByLabels(layout);
  std::stable_sort(tab_order.begin(), tab_order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tab_order.size(); ++i) {
    QWidget::setTabOrder(tab_order[i - 1].second, tab_order[i].second);
  }

  // Menus that are not visible never reach a menu bar; they only ever pop up.
  for (const MenuLayout& m : layout.menus) {
    auto* menu = new QMenu(ToQ(m.caption), w);
    menu->setObjectName(ToQ(m.name));
    for (const MenuItemLayout& item : m.items) {
      QAction* action = menu->addAction(ToQ(item.caption));
      action->setObjectName(ToQ(item.name));
    }
    menus_[std::string(m.name)] = menu;
  }

  TakeFileDrops(
      w,
      [this](const platform::Path& file) {
        if (events_ != nullptr) events_->FileDropped(file);
      },
      [this](const std::u16string& text) {
        if (events_ != nullptr) events_->LinkDropped(text);
      });
  QObject::connect(&ClipboardNotices::Get(), &ClipboardNotices::copyFailed, w,
                   [this](CopyOutcome outcome) {
                     if (events_ != nullptr) events_->CopyFailed(outcome);
                   });
}

void QtFormWindow::NameByLabels(const FormLayout& layout) {
  for (const ControlLayout& label : layout.controls) {
    if (label.kind != ControlKind::Label) continue;
    const int middle = label.top + label.height / 2;
    const ControlLayout* named = nullptr;
    for (const ControlLayout& c : layout.controls) {
      const bool beside = c.kind != ControlKind::Label && c.kind != ControlKind::OpenDialog &&
                          c.left >= label.left + label.width / 2 && c.top <= middle &&
                          middle < c.top + c.height;
      if (beside && (named == nullptr || c.left < named->left)) named = &c;
    }
    auto* caption = qobject_cast<QLabel*>(Control(label.name));
    if (caption != nullptr && named != nullptr) caption->setBuddy(Control(named->name));
  }
}

QWidget* QtFormWindow::Control(std::string_view name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void QtFormWindow::Show() {
  if (QWidget* first = Control(layout_.initial_focus)) first->setFocus(Qt::OtherFocusReason);
  window_->show();
  window_->activateWindow();
}

std::u16string QtFormWindow::Text(std::string_view control) {
  QWidget* w = Control(control);
  if (auto* box = qobject_cast<QtResultBox*>(w)) return box->Text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdU16String();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdU16String();
  return {};
}

bool QtFormWindow::SetText(std::string_view control, std::u16string_view head,
                           std::u16string_view tail) {
  QWidget* w = Control(control);
  if (auto* box = qobject_cast<QtResultBox*>(w)) return box->SetText(head, tail);
  try {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(ToQ(head) + ToQ(tail));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(ToQ(head) + ToQ(tail));
    }
  } catch (const std::bad_alloc&) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->clear();
    return false;
  }
  return true;
}

void QtFormWindow::SetSharedText(std::string_view control, const SharedBytes& text) {
  if (auto* box = qobject_cast<QtResultBox*>(Control(control))) {
    box->SetText(text);
    PackClipboard();  // the box's old text may now be the clipboard's alone
  }
}

std::u16string QtFormWindow::SelText(std::string_view control) {
  QWidget* w = Control(control);
  if (auto* box = qobject_cast<QtResultBox*>(w)) return box->SelText();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->selectedText().toStdU16String();
  return {};
}

void QtFormWindow::SetFocus(std::string_view control) {
  if (QWidget* w = Control(control)) w->setFocus(Qt::OtherFocusReason);
}

void QtFormWindow::MessageBox(std::u16string_view text, MessageIcon /*icon*/,
                              std::u16string_view title) {
  // Every message of the program is a stop: the critical icon, one OK button.
  QMessageBox box(QMessageBox::Critical, ToQ(title), ToQ(text), QMessageBox::Ok, window_.get());
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout());
      grid != nullptr && QtDrawsTitleBars()) {
    // The title bar Qt draws centres the title between the window's icon and its three buttons,
    // each side kTitleBarSide pixels, and cuts off what does not fit: the box is made wide
    // enough for the whole title (drawn at 14 pixels).
    constexpr int kTitleBarSide = 80;
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    const int wide = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 2 * kTitleBarSide;
    grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0, 1,
                  grid->columnCount());
  }
  box.exec();
  // The keyboard comes back to the window, to the control that had it or the one given next.
  window_->activateWindow();
}

void QtFormWindow::PopupMenu(std::string_view name) {
  const auto it = menus_.find(name);
  if (it == menus_.end()) return;
  // The menu runs its own loop; the chosen item's Click comes after it has closed.
  if (QAction* chosen = it->second->exec(QCursor::pos())) {
    Click(chosen->objectName().toStdString());
  }
}

bool QtFormWindow::ClipboardClear() {
  return ClearClipboard();
}

void QtFormWindow::ClipboardSetText(std::u16string_view text) {
  PutTextOnClipboard(text);
}

CopyOutcome QtFormWindow::ClipboardSetResult(std::string_view control, bool selection_only) {
  auto* box = qobject_cast<QtResultBox*>(Control(control));
  if (box == nullptr) return CopyOutcome::Done;
  return PutOnClipboard(box->model(), selection_only);
}

void QtFormWindow::SendKeys(std::u16string_view keys) {
  // The focused control; while the window is not the active one, the control that will have
  // the keyboard when it is.
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = window_->focusWidget();
  if (target == nullptr) target = window_.get();
  // Posted, not sent: the keys are handled after the calling command has returned.
  for (const char16_t c : keys) {
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (c >= 1 && c <= 26) {  // control characters: Ctrl with a letter
      key = Qt::Key_A + (c - 1);
      modifiers = Qt::ControlModifier;
    } else {
      key = QChar(c).toUpper().unicode();
    }
    const QString text{QChar(c)};
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
  }
}

void QtFormWindow::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void QtFormWindow::DialogSetFilter(std::string_view dialog, std::u16string_view filter) {
  const auto it = dialogs_.find(dialog);
  if (it != dialogs_.end()) it->second.filters = NameFilters(filter);
}

void QtFormWindow::DialogShowOpen(std::string_view dialog) {
  const auto it = dialogs_.find(dialog);
  if (it == dialogs_.end()) return;
  OpenDialogState& state = it->second;
  // Qt's own dialog, the same on every desktop, and one a test can answer.
  QFileDialog dlg(window_.get());
  dlg.setObjectName(ToQ(dialog));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  // The filter list shows the descriptions alone, not the patterns behind them.
  dlg.setOption(QFileDialog::HideNameFilterDetails);
  // An Open dialog that does not insist on an existing file: a typed name that is not there
  // comes back as it is, and Generate is the one to refuse it.
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setNameFilters(state.filters);
  if (!state.file_name.isEmpty()) dlg.selectFile(state.file_name);  // opens in its folder
  if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
    state.file_name = dlg.selectedFiles().constFirst();
  }
  window_->activateWindow();
}

platform::Path QtFormWindow::DialogFileName(std::string_view dialog) {
  const auto it = dialogs_.find(dialog);
  if (it == dialogs_.end()) return {};
  // A pick that cannot be told from another file's is no answer: the path box is emptied, and
  // Generate then asks for an image file, rather than reading a file that was not picked.
  std::optional<std::string> name = NativeName(it->second.file_name);
  return name ? platform::Path::FromNative(std::move(*name)) : platform::Path();
}

void QtFormWindow::Post(std::function<void()> task) {
  QTimer::singleShot(0, window_.get(), std::move(task));
}

}  // namespace
}  // namespace gui::qt

namespace gui {

struct Application::Impl {
  Impl(int& argc, char** argv) : app(argc, argv) {}
  QApplication app;
  QTranslator qt_strings;
};

Application::Application(int& argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("Vellumix"));
  QApplication::setDesktopFileName(QStringLiteral(VELLUMIX_APP_ID));
  // With no X display to reach (none named, or none answering where DISPLAY points) the window
  // can only have been let start for a Wayland compositor: Qt would try X and abort.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qt::XDisplayReachable()) {
    qputenv("QT_QPA_PLATFORM", "wayland");
  }
  impl_ = std::make_unique<Impl>(argc, argv);
  // The window speaks Chinese whatever the locale; so do Qt's own buttons and dialogs (OK,
  // Cancel, the Open dialog) when the system has Qt's translations.
  if (impl_->qt_strings.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                             QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&impl_->qt_strings);
  }
  // The captions ask for Windows' faces. Mapped here rather than by a fontconfig file so the
  // window looks the same whatever the system's font set-up: Liberation Mono is drawn to Courier
  // New's metrics, WenQuanYi Micro Hei covers the Chinese captions as Microsoft YaHei does (asked
  // for by its Chinese name: a font family, not a text the window shows).
  QFont::insertSubstitutions(QStringLiteral("微软雅黑"), {QStringLiteral("WenQuanYi Micro Hei"),
                                                          QStringLiteral("Noto Sans CJK SC"),
                                                          QStringLiteral("Droid Sans Fallback")});
  QFont::insertSubstitutions(QStringLiteral("Courier New"),
                             {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                              QStringLiteral("DejaVu Sans Mono")});
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/vellumix/icon/%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);
}

Application::~Application() = default;

int Application::Run() {
  const int status = QApplication::exec();
  // The window has closed; another program may still be pasting the result, a piece at a time.
  qt::FinishTransfers();
  return status;
}

std::unique_ptr<FormWindow> CreateFormWindow(const FormLayout& layout) {
  return std::make_unique<qt::QtFormWindow>(layout);
}

}  // namespace gui

// The window with real files of 1, 10 and 100 MiB: from the Generate click to the result
// painted, against `base64 -w0 FILE > /dev/null` timed in the same run; a full repaint and a
// page of scrolling of the 100 MiB result against a stock QPlainTextEdit given the 1 MiB result;
// and the process's peak memory after Generate on 100 MiB.
//   gui_bench [FOLDER]   (scratch files go to FOLDER, by default the temporary folder)
// With --clipboard, on a real X server (clipboard_bench.sh starts one): from the Generate click
// to the whole text read back from the clipboard by another process (Copy code clicked, then
// `xclip -o`), against `base64 -w0 FILE | xclip` read back the same way, at 30 and 100 MiB, and
// at 1 MiB for the first Generate in a fresh window; and
// the peak memory after two rounds of Generate, Copy code and the read-back at 100 MiB, and
// with a paste landing while the next Generate runs. With --cli=PATH, also `vellumix-cli --copy`
// of 30 MiB read back by `xclip -o`, against `base64 -w0 FILE | xclip` read back the same way.
// Each figure is the median of interleaved runs.
//   gui_bench --clipboard [--cli=PATH] [FOLDER]
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_util.h"
#include "gui/form.h"
#include "window/Form1.h"

namespace {

// Writes a file of random bytes (Base64 of random data is as hard as any).
void WriteRandom(const std::filesystem::path& file, std::size_t size) {
  std::vector<char> data(size);
  std::mt19937 rng(7);
  for (auto& c : data) c = static_cast<char>(rng());
  std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
}

template <class T>
T* Find(QWidget* top, const char* name) {
  T* w = top->findChild<T*>(QString::fromLatin1(name));
  if (w == nullptr) {
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(1);
  }
  return w;
}

// Runs a shell command while the window keeps answering the X server (it owns the clipboard
// the command reads); returns what the command printed.
QByteArray RunPumping(const QString& command) {
  QProcess proc;
  QEventLoop loop;
  // The window's own event loop, waiting as it does for a user: it wakes when the X server or
  // the command has something for it, not on a timer.
  QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
  proc.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
  if (proc.waitForStarted()) loop.exec();
  return proc.readAllStandardOutput().trimmed();
}

// The median of a few timings.
double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// The first Generate in a fresh window, on a 1 MiB file: from the click to the whole text read
// back by xclip -o (Copy code), against base64 -w0 FILE | xclip read back the same way, the
// median of interleaved runs, each window made and shown before its click; the two medians.
std::pair<double, double> FreshWindow(const std::filesystem::path& dir) {
  const std::size_t size = std::size_t{1} << 20;
  const std::filesystem::path file = dir / "vellumix-clip-bench-fresh.png";
  WriteRandom(file, size);
  const QString name = QString::fromStdString(file.string());
  const long long expected = 22 + static_cast<long long>((size + 2) / 3 * 4);
  const QString read_back = QStringLiteral("xclip -selection clipboard -o | wc -c");
  const QString stock_cmd =
      QStringLiteral("base64 -w0 '%1' | xclip -selection clipboard -i && %2").arg(name, read_back);
  std::vector<double> stock_runs, window_runs;
  for (int i = 0; i < 11; ++i) {
    QElapsedTimer t;
    t.start();
    if (RunPumping(stock_cmd).toLongLong() != expected - 22) std::exit(1);
    stock_runs.push_back(t.nsecsElapsed() / 1e9);

    const QWidgetList before = QApplication::topLevelWidgets();
    const auto window = gui::CreateFormWindow(Form1::Layout());
    Form1 form(*window);
    window->SetEvents(&form);
    window->Show();
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("Form1") && !before.contains(w)) top = w;
    }
    if (top == nullptr) std::exit(1);
    QApplication::processEvents();
    auto* path_box = Find<QLineEdit>(top, "Text2");
    path_box->setText(name);
    t.start();
    Find<QPushButton>(top, "Command1")->click();
    Find<QPushButton>(top, "Command4")->click();
    const long long got = RunPumping(read_back).toLongLong();
    window_runs.push_back(t.nsecsElapsed() / 1e9);
    if (got != expected) {
      std::fprintf(stderr, "a fresh window's clipboard held %lld bytes, not %lld\n", got, expected);
      std::exit(1);
    }
  }
  std::filesystem::remove(file);
  return {Median(stock_runs), Median(window_runs)};
}

// Click-to-clipboard against base64 | xclip, and the peaks; 0 on success.
int ClipboardBench(QWidget* top, const std::filesystem::path& dir, const std::string& cli) {
  auto* path_box = Find<QLineEdit>(top, "Text2");
  auto* generate = Find<QPushButton>(top, "Command1");
  auto* copy = Find<QPushButton>(top, "Command4");
  QApplication::processEvents();
  const long long idle = bench::StatusBytes("VmRSS");
  const QString read_back = QStringLiteral("xclip -selection clipboard -o | wc -c");
  struct Row {
    int mib;
    double stock, window;
  };
  std::vector<Row> rows;
  double two_rounds_peak = 0, paste_in_generate_peak = 0;
  double cli_stock = 0, cli_copy = 0;
  for (const int mib : {30, 100}) {
    const std::size_t size = std::size_t(mib) << 20;
    const std::filesystem::path file =
        dir / ("vellumix-clip-bench-" + std::to_string(mib) + ".png");
    WriteRandom(file, size);
    const QString name = QString::fromStdString(file.string());
    const long long expected = 22 + static_cast<long long>((size + 2) / 3 * 4);
    const QString stock_cmd =
        QStringLiteral("base64 -w0 '%1' | xclip -selection clipboard -i && %2")
            .arg(name, read_back);
    path_box->setText(name);
    const auto window_once = [&] {
      QElapsedTimer t;
      t.start();
      generate->click();
      copy->click();
      const long long got = RunPumping(read_back).toLongLong();
      const double s = t.nsecsElapsed() / 1e9;
      if (got != expected) {
        std::fprintf(stderr, "clipboard held %lld bytes, not %lld\n", got, expected);
        std::exit(1);
      }
      return s;
    };
    const auto stock_once = [&] {
      QElapsedTimer t;
      t.start();
      const long long got = RunPumping(stock_cmd).toLongLong();
      if (got != expected - 22) {
        std::fprintf(stderr, "base64 | xclip gave %lld bytes\n", got);
        std::exit(1);
      }
      return t.nsecsElapsed() / 1e9;
    };
    if (mib == 100) {
      // Two rounds from fresh, with the clipboard read back each time, as a user pastes.
      bench::ResetPeak();
      const long long before = bench::StatusBytes("VmRSS");
      window_once();
      window_once();
      two_rounds_peak = static_cast<double>(bench::StatusBytes("VmHWM") - idle);
      (void)before;
      // A paste that lands while the next Generate (of another file as large) runs: its request
      // waits in the queue and is answered with the text Copy code left, now packed.
      const std::filesystem::path other = dir / "vellumix-clip-bench-other.gif";
      WriteRandom(other, size);
      path_box->setText(QString::fromStdString(other.string()));
      generate->click();
      copy->click();
      RunPumping(read_back);
      path_box->setText(name);
      bench::ResetPeak();
      QProcess paste;
      paste.start(QStringLiteral("sh"), {QStringLiteral("-c"), read_back});
      paste.waitForStarted();
      generate->click();  // the window is busy here while the paste's request comes in
      QEventLoop loop;
      QObject::connect(&paste, &QProcess::finished, &loop, &QEventLoop::quit);
      if (paste.state() != QProcess::NotRunning) loop.exec();
      const long long pasted = paste.readAllStandardOutput().trimmed().toLongLong();
      if (pasted != 22 + static_cast<long long>((size + 2) / 3 * 4)) {
        std::fprintf(stderr, "the paste during Generate got %lld bytes\n", pasted);
        std::exit(1);
      }
      paste_in_generate_peak = static_cast<double>(bench::StatusBytes("VmHWM") - idle);
      std::filesystem::remove(other);
    }
    Row row{mib, 0, 0};
    // Interleaved, so a slow moment of the machine weighs on both alike.
    std::vector<double> stock_runs, window_runs;
    for (int i = 0; i < 7; ++i) {
      stock_runs.push_back(stock_once());
      window_runs.push_back(window_once());
    }
    row.stock = Median(stock_runs);
    row.window = Median(window_runs);
    rows.push_back(row);
    if (mib == 30 && !cli.empty()) {
      // The command line's --copy, read back the same way; its child serves until the next
      // run's xclip takes the clipboard.
      const QString cli_cmd = QStringLiteral("'%1' --copy '%2' && %3")
                                  .arg(QString::fromStdString(cli), name, read_back);
      std::vector<double> copy_runs;
      stock_runs.clear();
      for (int i = 0; i < 7; ++i) {
        stock_runs.push_back(stock_once());
        QElapsedTimer t;
        t.start();
        const long long got = RunPumping(cli_cmd).toLongLong();
        copy_runs.push_back(t.nsecsElapsed() / 1e9);
        if (got != expected + 1) {  // the line's newline too
          std::fprintf(stderr, "vellumix-cli --copy gave %lld bytes\n", got);
          std::exit(1);
        }
      }
      cli_stock = Median(stock_runs);
      cli_copy = Median(copy_runs);
    }
    std::filesystem::remove(file);
  }
  std::printf(
      "Window on X, Generate clicked to the whole text read back from the clipboard by\n"
      "another process (Copy code, xclip -o), against base64 -w0 FILE | xclip, xclip -o\n");
  std::printf("  %-8s %16s %12s %8s\n", "file", "base64 | xclip", "window", "ratio");
  for (const Row& r : rows) {
    const double target = r.mib == 30 ? 1.0 : 0.85;
    const double ratio = r.window / r.stock;
    std::printf("  %4d MiB %13.1f ms %9.1f ms %6.2f x  (target <= %.2f) %s\n", r.mib, r.stock * 1e3,
                r.window * 1e3, ratio, target, ratio <= target ? "ok" : "MISSED");
  }
  const double file = static_cast<double>(std::size_t{100} << 20);
  std::printf(
      "Peak memory above the idle window (%.1f MB) after two rounds of Generate, Copy code\n"
      "and the read-back at 100 MiB: %.1f MB, %.2f x the file  (target <= 2.5) %s\n",
      idle / 1e6, two_rounds_peak / 1e6, two_rounds_peak / file,
      two_rounds_peak / file <= 2.5 ? "ok" : "MISSED");
  std::printf(
      "Peak memory above the idle window with a paste of the copied 100 MiB text landing\n"
      "while the next Generate of 100 MiB runs: %.1f MB, %.2f x the file  (target <= 2.5) %s\n",
      paste_in_generate_peak / 1e6, paste_in_generate_peak / file,
      paste_in_generate_peak / file <= 2.5 ? "ok" : "MISSED");
  if (!cli.empty()) {
    std::printf(
        "vellumix-cli --copy of 30 MiB read back by xclip -o, against base64 -w0 FILE | xclip\n"
        "read back the same way: %.1f ms vs %.1f ms, %.2f x  (target <= 1.0) %s\n",
        cli_copy * 1e3, cli_stock * 1e3, cli_copy / cli_stock,
        cli_copy / cli_stock <= 1.0 ? "ok" : "MISSED");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool clipboard = argc > 1 && std::string_view(argv[1]) == "--clipboard";
  if (clipboard) {
    --argc;
    ++argv;
  }
  std::string cli;
  if (clipboard && argc > 1 && std::string_view(argv[1]).starts_with("--cli=")) {
    cli = argv[1] + 6;
    --argc;
    ++argv;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", clipboard ? "xcb" : "offscreen");
  gui::Application app(argc, argv);
  const auto window = gui::CreateFormWindow(Form1::Layout());
  Form1 form(*window);
  window->SetEvents(&form);
  window->Show();
  QWidget* top = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("Form1")) top = w;
  }
  const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  if (clipboard) {
    const int status = ClipboardBench(top, dir, cli);
    const auto [stock, fresh] = FreshWindow(dir);
    std::printf(
        "The first Generate in a fresh window, 1 MiB, click to the text read back by xclip -o,\n"
        "against base64 -w0 FILE | xclip read back the same way: %.1f ms vs %.1f ms, %.2f x\n",
        fresh * 1e3, stock * 1e3, fresh / stock);
    return status;
  }
  auto* path_box = Find<QLineEdit>(top, "Text2");
  auto* generate = Find<QPushButton>(top, "Command1");
  auto* result = Find<QAbstractScrollArea>(top, "text1");
  QApplication::processEvents();
  const long long idle = bench::StatusBytes("VmRSS");  // the window shown, nothing generated

  const auto click_to_painted = [&](const std::filesystem::path& file) {
    path_box->setText(QString::fromStdString(file.string()));
    return bench::BestSeconds(
        [&] {
          generate->click();
          result->viewport()->repaint();
        },
        0, 1);
  };

  struct Row {
    int mib;
    double base64, first, again;
  };
  std::vector<Row> rows;
  long long peak = 0;
  double repaint = 0, scroll = 0;
  std::u16string text_1mib;
  for (const int mib : {1, 10, 100}) {
    const std::size_t size = std::size_t(mib) << 20;
    const std::filesystem::path file = dir / ("vellumix-gui-bench-" + std::to_string(mib) + ".png");
    WriteRandom(file, size);
    const std::string base64_cmd = "base64 -w0 '" + file.string() + "' > /dev/null";
    if (std::system(base64_cmd.c_str()) != 0) return 1;  // also brings the file into the cache
    Row row{mib, 0, 0, 0};
    row.first = click_to_painted(file);
    if (mib == 100) peak = bench::StatusBytes("VmHWM");
    row.again = 1e30;
    for (int i = 0; i < 3; ++i) row.again = std::min(row.again, click_to_painted(file));
    row.base64 = bench::BestSeconds([&] { bench::Shell(base64_cmd); }, 1.0, 3);
    if (mib == 1) text_1mib = window->Text("text1");
    if (mib == 100) {
      repaint = bench::BestSeconds([&] { result->viewport()->repaint(); }, 0.3, 20);
      scroll = bench::BestSeconds(
          [&] {
            QKeyEvent page(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(result, &page);
            result->viewport()->repaint();
          },
          0.3, 20);
    }
    rows.push_back(row);
    std::filesystem::remove(file);
  }
  window->SetText("text1", {});  // the stock box gets the memory back

  // The stock widget in the same place, with the same font and the 1 MiB result.
  QPlainTextEdit stock(top);
  stock.setGeometry(result->geometry());
  stock.setFont(result->font());
  stock.setReadOnly(true);
  stock.show();
  QApplication::processEvents();
  const QString stock_text = QString::fromStdU16String(text_1mib);
  const double stock_set = bench::BestSeconds(
      [&] {
        stock.setPlainText(stock_text);
        stock.viewport()->repaint();
      },
      0, 1);

  std::printf("Window, Generate clicked to result painted, against base64 -w0 in the same run\n");
  std::printf("  %-8s %12s %14s %14s %10s\n", "file", "base64 -w0", "first click", "later clicks",
              "ratio");
  for (const Row& r : rows) {
    std::printf("  %4d MiB %9.1f ms %11.1f ms %11.1f ms %8.2f x%s\n", r.mib, r.base64 * 1e3,
                r.first * 1e3, r.again * 1e3, r.again / r.base64,
                r.mib == 100 ? (r.again / r.base64 <= 1.5 ? "  (target <= 1.5) ok"
                                                          : "  (target <= 1.5) MISSED")
                             : "");
  }
  std::printf("  first click at 100 MiB: %.2f x base64 (fresh buffers, every page faulted in)\n",
              rows.back().first / rows.back().base64);
  std::printf("Result box at 100 MiB against QPlainTextEdit given the 1 MiB result (%.1f ms)\n",
              stock_set * 1e3);
  std::printf("  full repaint  %8.3f ms  1/%.0f of stock%s\n", repaint * 1e3, stock_set / repaint,
              stock_set / repaint >= 100 ? "  (target <= 1/100) ok" : "  (target <= 1/100) MISSED");
  std::printf("  page down     %8.3f ms  1/%.0f of stock%s\n", scroll * 1e3, stock_set / scroll,
              stock_set / scroll >= 100 ? "  (target <= 1/100) ok" : "  (target <= 1/100) MISSED");
  const double ratio = static_cast<double>(peak) / static_cast<double>(std::size_t{100} << 20);
  std::printf("Peak memory after Generate on 100 MiB: %.1f MB, %.2f x the file%s\n", peak / 1e6,
              ratio, ratio <= 7 ? "  (target <= 7) ok" : "  (target <= 7) MISSED");
  std::printf("  of which the idle window before any Generate: %.1f MB\n", idle / 1e6);
  return 0;
}

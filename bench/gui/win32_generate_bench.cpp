// Vellumix.exe's window under Wine: from the Generate click to the result painted, on one file,
// the first run (a fresh result block) and then each later run (the last run's block written
// over), so that win32_generate_bench.sh can set them against `base64 -w0` of the same file.
//   win32_generate_bench FILE [RUNS]   (FILE as Windows names it; RUNS later runs, default 9)
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "gui/form.h"
#include "win32/backend.h"
#include "window/Form1.h"

namespace w32 = gui::win32;

namespace {

// Handles what is waiting in the queue, as the program's message loop would.
void Pump(HWND form) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDialogMessageW(form, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
         static_cast<double>(f.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: win32_generate_bench FILE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 9;
  if (GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "no such file\n");
    return 2;
  }
  auto window = gui::CreateFormWindow(Form1::Layout());
  Form1 form(*window);
  window->SetEvents(&form);
  window->Show();
  const HWND top = w32::Handle(*window, {});
  const HWND box = w32::Handle(*window, "text1");
  const int generate = w32::CommandId(*window, "Command1");
  const HWND button = w32::Handle(*window, "Command1");
  Pump(top);
  SetWindowTextW(w32::Handle(*window, "Text2"), argv[1]);

  std::vector<double> later;
  for (int run = 0; run <= runs; ++run) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    SendMessageW(top, WM_COMMAND, MAKEWPARAM(generate, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    QueryPerformanceCounter(&end);
    Pump(top);
    if (SendMessageW(box, WM_GETTEXTLENGTH, 0, 0) == 0) {
      std::fprintf(stderr, "Generate gave no result\n");
      return 1;
    }
    const double ms = Milliseconds(start, end);
    if (run == 0) {
      std::printf("first %.1f\n", ms);
    } else {
      later.push_back(ms);
      std::printf("later %.1f\n", ms);
    }
    std::fflush(stdout);
  }
  std::sort(later.begin(), later.end());
  std::printf("median %.1f\n", later[later.size() / 2]);
  return 0;
}

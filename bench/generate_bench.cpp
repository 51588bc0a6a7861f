// The whole Generate path (checks, Load, Encode behind the prefix) on a 100 MiB file in the
// page cache, against `base64 -w0 FILE > /dev/null` timed in the same run; and how much memory
// the run takes beyond the file's bytes and its text, the two buffers alive during the encode.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "encoder/byte_array.h"
#include "generate/generate.h"
#include "generate/modBase64.h"
#include "platform/path.h"

namespace {

// A window that only hands over the path text; any message ends the benchmark.
class BenchHost final : public generate::Host {
 public:
  explicit BenchHost(std::u16string path) : path_(std::move(path)) {}
  std::u16string PathText() override { return path_; }
  void SetResultText(const platform::SharedBytes&) override {}
  void ShowMessage(std::u16string_view) override {
    std::fprintf(stderr, "generate failed\n");
    std::exit(1);
  }
  void FocusPath() override {}

 private:
  std::u16string path_;
};

// Runs one Generate without a window: what the window does between the click and the text.
void GenerateOnce(const std::u16string& path) {
  BenchHost host(path);
  generate::Run(host);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t size = std::size_t{100} << 20;
  const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const std::filesystem::path file = dir / "vellumix-bench-100MiB.png";
  {
    std::vector<char> data(size);
    std::mt19937 rng(11);
    for (auto& c : data) c = static_cast<char>(rng());
    std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
  }
  const std::u16string path = platform::Path::FromNative(file.native()).DisplayText();
  const std::string base64_cmd = "base64 -w0 '" + file.string() + "' > /dev/null";
  if (std::system(base64_cmd.c_str()) != 0) return 1;  // also brings the file into the cache

  // The first run, with fresh buffers, measures memory too.
  const long long rss_before = bench::StatusBytes("VmRSS");
  bench::ResetPeak();
  const double first = bench::BestSeconds([&] { GenerateOnce(path); }, 0, 1);
  const long long peak = bench::StatusBytes("VmHWM");
  const double held = static_cast<double>(size + modBase64::pbResult.size());

  // What fresh memory of the same size costs on this machine, whatever is done with it: the
  // floor under a first run, which must fault in every page of its new buffers.
  const double fresh = bench::BestSeconds(
      [&] {
        ByteArray touch(static_cast<std::size_t>(held));
        for (std::size_t i = 0; i < touch.size(); i += 4096) touch[i] = 1;
      },
      0, 1);

  const double again = bench::BestSeconds([&] { GenerateOnce(path); }, 2.0, 5);
  const double base64 = bench::BestSeconds([&] { bench::Shell(base64_cmd); }, 2.0, 5);
  std::filesystem::remove(file);

  std::printf("Generate on a 100 MiB file in the page cache (best of several runs)\n");
  std::printf("  base64 -w0 FILE > /dev/null  %8.1f ms\n", base64 * 1e3);
  std::printf("  Generate, first run          %8.1f ms  %.2f x base64\n", first * 1e3,
              first / base64);
  std::printf("  touching %.0f MB of new memory %6.1f ms  %.2f x base64\n", held / 1e6, fresh * 1e3,
              fresh / base64);
  std::printf("  Generate, later runs         %8.1f ms  %.2f x base64 (target <= 1.0) %s\n",
              again * 1e3, again / base64, again / base64 <= 1.0 ? "ok" : "MISSED");
  std::printf("  peak memory of the run       %8.1f MB  %.2f x the file and its text (%.1f MB)\n",
              (peak - rss_before) / 1e6, (peak - rss_before) / held, held / 1e6);
  return 0;
}

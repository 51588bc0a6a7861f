// Encoder throughput by kernel, against the per-character reference, OpenSSL and memcpy of the
// output's size; then the decoding kernels, on text of the same sizes, against memcpy of their
// output's size and OpenSSL. All figures come from this one run; the ratios are what matter.
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_util.h"
#include "encoder/kernels.h"
#include "tests/support/reference_b64.h"

namespace {

constexpr int kSizes = 4;
// Smallest to largest: the buffers in main are sized from the last entry, so a larger size placed
// earlier would overrun them.
const std::size_t kSize[kSizes] = {1 << 10, 64 << 10, 1 << 20, 100 << 20};
const char* const kLabel[kSizes] = {"1 KiB", "64 KiB", "1 MiB", "100 MiB"};
constexpr int kOneMiB = 2;  // the column the targets are judged on

// One line of the tables. The name also steers the report: rows starting with "kernel " enter the
// ratio tables and compete for best kernel.
struct Row {
  std::string name;
  double seconds[kSizes];  // best time of one call on the whole input
  // Copy time over this row's time, so higher is faster and 1.0 matches memcpy.
  double vs_memcpy[kSizes];
};

}  // namespace

int main() {
  std::vector<std::uint8_t> in(kSize[kSizes - 1]);
  std::mt19937 rng(5);
  for (auto& b : in) b = static_cast<std::uint8_t>(rng());
  // Four characters for each whole group of three bytes, 139810132 for the largest input. The 8
  // spare bytes also take the NUL that EVP_EncodeBlock writes after its text.
  std::vector<std::uint8_t> out(kSize[kSizes - 1] / 3 * 4 + 8);
  std::vector<std::uint8_t> copy_src(out.size());
  // Volatile, and fed a byte of output after each sample, so the compiler cannot drop the timed
  // work as unused.
  volatile std::uint8_t sink = 0;

  const auto copy = [&](std::size_t n) { std::memcpy(out.data(), copy_src.data(), n / 3 * 4); };
  // For decoding, n is the text's length and the output is 3 / 4 of it.
  const std::vector<std::uint8_t> text =
      reference::Encode(in.data(), static_cast<std::int32_t>(in.size() / 3 * 3));
  // The text has 139810132 characters and the largest n is 104857600, so each decode reads a
  // prefix of it. It was encoded from whole groups of three, so no padding turns up.
  const auto copy_decoded = [&](std::size_t n) {
    std::memcpy(out.data(), copy_src.data(), n / 4 * 3);
  };

  // Each timed sample repeats the call until it has seen about 256 KiB of input, so that the
  // clock's resolution does not swamp a 1 KiB call. The memcpy runs alternate with the
  // measured ones, so a change in the machine's speed during the run (another process, the
  // clock frequency) moves both sides of a ratio alike.
  std::vector<Row> rows, decode_rows;
  auto measure_against = [&](std::vector<Row>& into, std::size_t group, auto&& copy,
                             const std::string& name, auto&& run) {
    Row row{name, {}, {}};
    for (int s = 0; s < kSizes; ++s) {
      // Whole groups only, so no call has a tail to pad: 1024 bytes become 1023 for encoding
      // (group 3) and stay 1024 for decoding (group 4).
      const std::size_t n = kSize[s] - kSize[s] % group;
      // 1023 bytes give 256 calls a sample and 65535 give 4. From 1 MiB up the division yields 0,
      // which max raises to a single call.
      const int reps = static_cast<int>(std::max<std::size_t>(1, (256u << 10) / n));
      // Shared by four rounds of two timings, hence the eighths below. BestSeconds still makes its
      // minimum of three runs, so slow calls can go past the budget.
      const double budget = s == kSizes - 1 ? 1.0 : 0.25;
      double best_run = 1e30, best_copy = 1e30;
      for (int round = 0; round < 4; ++round) {
        best_copy = std::min(best_copy, bench::BestSeconds(
                                            [&] {
                                              for (int r = 0; r < reps; ++r) copy(n);
                                              sink = sink + out[0];
                                            },
                                            budget / 8));
        best_run = std::min(best_run, bench::BestSeconds(
                                          [&] {
                                            for (int r = 0; r < reps; ++r) run(n);
                                            sink = sink + out[0];
                                          },
                                          budget / 8));
      }
      // A sample holds reps calls, so the time is divided to get one call. The ratio below needs
      // no division, since both sides ran the same number.
      row.seconds[s] = best_run / reps;
      row.vs_memcpy[s] = best_copy / best_run;
    }
    into.push_back(row);
  };
  auto measure = [&](const std::string& name, auto&& run) {
    measure_against(rows, 3, copy, name, run);
  };
  auto measure_decode = [&](const std::string& name, auto&& run) {
    measure_against(decode_rows, 4, copy_decoded, name, run);
  };

  measure("memcpy (output size)", copy);
  for (const encoder::Kernel& k : encoder::Kernels()) {
    // A kernel that reports itself unsupported is never called and gets no row.
    if (!k.supported()) continue;
    measure(std::string("kernel ") + k.name,
            [&](std::size_t n) { k.encode(in.data(), n, out.data()); });
  }
  // The reference returns its own buffer instead of filling out, so its time includes the
  // allocation, and sink has to read from that result.
  measure("reference", [&](std::size_t n) {
    auto v = reference::Encode(in.data(), static_cast<std::int32_t>(n));
    sink = sink + v[0];
  });
  measure("OpenSSL EVP_EncodeBlock",
          [&](std::size_t n) { EVP_EncodeBlock(out.data(), in.data(), static_cast<int>(n)); });
  measure_decode("memcpy (output size)", copy_decoded);
  for (const encoder::Kernel& k : encoder::Kernels()) {
    if (!k.supported()) continue;
    measure_decode(std::string("kernel ") + k.name, [&](std::size_t n) {
      // The text is valid throughout, so a kernel must return the full n. Any other count aborts
      // the run, so stopping early cannot pass for speed.
      if (k.decode(text.data(), n, out.data()) != n) std::abort();
    });
  }
  measure_decode("OpenSSL EVP_DecodeBlock", [&](std::size_t n) {
    EVP_DecodeBlock(out.data(), text.data(), static_cast<int>(n));
  });

  const auto header = [&](const char* title) {
    std::printf("%s\n%-26s", title, "");
    for (int s = 0; s < kSizes; ++s) std::printf(" %10s", kLabel[s]);
    std::printf("\n");
  };
  header("Encoder throughput, MB/s of input (best of several runs)");
  for (const Row& r : rows) {
    std::printf("%-26s", r.name.c_str());
    // MB here is 1e6 bytes: 1 MiB in 0.1 ms prints as 10486.
    for (int s = 0; s < kSizes; ++s) std::printf(" %10.0f", kSize[s] / r.seconds[s] / 1e6);
    std::printf("\n");
  }
  header("\nAgainst memcpy of the output's size, timed alternately with it (x memcpy)");
  for (const Row& r : rows) {
    if (r.name.rfind("kernel ", 0) != 0) continue;
    std::printf("%-26s", r.name.c_str());
    for (int s = 0; s < kSizes; ++s) std::printf(" %10.2f", r.vs_memcpy[s]);
    std::printf("\n");
  }

  header("\nDecoder throughput, MB/s of text (best of several runs)");
  for (const Row& r : decode_rows) {
    std::printf("%-26s", r.name.c_str());
    for (int s = 0; s < kSizes; ++s) std::printf(" %10.0f", kSize[s] / r.seconds[s] / 1e6);
    std::printf("\n");
  }
  header("\nDecoding against memcpy of the output's size, timed alternately with it (x memcpy)");
  for (const Row& r : decode_rows) {
    if (r.name.rfind("kernel ", 0) != 0) continue;
    std::printf("%-26s", r.name.c_str());
    for (int s = 0; s < kSizes; ++s) std::printf(" %10.2f", r.vs_memcpy[s]);
    std::printf("\n");
  }

  // The name must match the one given to measure exactly; an unmatched name yields the first row,
  // the memcpy one.
  const auto find = [&](const std::string& name) -> const Row& {
    for (const Row& r : rows) {
      if (r.name == name) return r;
    }
    return rows[0];
  };
  // Picks the kernel with the lowest 1 MiB time, whatever it does at other sizes. The pointer goes
  // into rows, so nothing may be added to rows from here on.
  const Row* best = nullptr;
  for (const Row& r : rows) {
    if (r.name.rfind("kernel ", 0) == 0 &&
        (best == nullptr || r.seconds[kOneMiB] < best->seconds[kOneMiB]))
      best = &r;
  }
  const double t = best->seconds[kOneMiB];
  // This ratio comes from copies alternated with the kernel's own samples, while the two below
  // divide times from separate measurements.
  const double vs_memcpy = best->vs_memcpy[kOneMiB];
  const double vs_reference = find("reference").seconds[kOneMiB] / t;
  const double vs_openssl = find("OpenSSL EVP_EncodeBlock").seconds[kOneMiB] / t;
  // Skips the seven characters of "kernel " to print the bare name.
  std::printf("\nAt 1 MiB, best kernel (%s):\n", best->name.c_str() + 7);
  // A missed target is only printed; it does not change the exit status.
  std::printf("  %.3f x memcpy     (target >= 0.7) %s\n", vs_memcpy,
              vs_memcpy >= 0.7 ? "ok" : "MISSED");
  std::printf("  %.1f x reference   (target >= 4)   %s\n", vs_reference,
              vs_reference >= 4 ? "ok" : "MISSED");
  std::printf("  %.1f x OpenSSL     (target >= 3)   %s\n", vs_openssl,
              vs_openssl >= 3 ? "ok" : "MISSED");

  // Chosen afresh from the decoding rows, so it may be a different kernel from the best encoder.
  const Row* best_decode = nullptr;
  for (const Row& r : decode_rows) {
    if (r.name.rfind("kernel ", 0) == 0 &&
        (best_decode == nullptr || r.seconds[kOneMiB] < best_decode->seconds[kOneMiB]))
      best_decode = &r;
  }
  const double decode_vs_memcpy = best_decode->vs_memcpy[kOneMiB];
  double decode_vs_openssl = 0;
  for (const Row& r : decode_rows) {
    if (r.name == "OpenSSL EVP_DecodeBlock") {
      decode_vs_openssl = r.seconds[kOneMiB] / best_decode->seconds[kOneMiB];
    }
  }
  std::printf("\nDecoding 1 MiB of text, best kernel (%s):\n", best_decode->name.c_str() + 7);
  std::printf("  %.3f x memcpy     (target >= 0.5) %s\n", decode_vs_memcpy,
              decode_vs_memcpy >= 0.5 ? "ok" : "MISSED");
  // Printed for information, with no target to meet.
  std::printf("  %.1f x OpenSSL\n", decode_vs_openssl);
  return sink == 255 ? 1 : 0;
}

// Encoder throughput by kernel, against the per-character reference, OpenSSL and memcpy of the
// output's size; then the decoding kernels, on text of the same sizes, against memcpy of their
// output's size and OpenSSL; then forgiving decoding of white space (20 MB of it, and 2 MB to
// show the time is linear) and of text wrapped at 76 columns against the same unwrapped, each
// against memcpy of its input's size. Everything goes through the stream codec, one kernel at
// a time. All figures come from this one run; the ratios are what matter.
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "encoder/stream.h"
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
  std::vector<std::uint8_t> out(kSize[kSizes - 1] / 3 * 4 + 8);
  std::vector<std::uint8_t> copy_src(out.size());
  volatile std::uint8_t sink = 0;

  const auto copy = [&](std::size_t n) { std::memcpy(out.data(), copy_src.data(), n / 3 * 4); };
  // For decoding, n is the text's length and the output is 3 / 4 of it.
  const std::vector<std::uint8_t> text =
      reference::Encode(in.data(), static_cast<std::int32_t>(in.size() / 3 * 3));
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
      const std::size_t n = kSize[s] - kSize[s] % group;
      const int reps = static_cast<int>(std::max<std::size_t>(1, (256u << 10) / n));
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

  // Whole groups in one piece: Encode hands them straight to the kernel.
  measure("memcpy (output size)", copy);
  for (const encoder::Kernel* k : encoder::SupportedKernels()) {
    measure("kernel " + std::string(encoder::KernelName(*k)), [&](std::size_t n) {
      encoder::EncodeState s;
      encoder::EncodeInit(s, *k);
      encoder::Encode(s, in.data(), n, out.data());
    });
  }
  measure("reference", [&](std::size_t n) {
    auto v = reference::Encode(in.data(), static_cast<std::int32_t>(n));
    sink = sink + v[0];
  });
  measure("OpenSSL EVP_EncodeBlock",
          [&](std::size_t n) { EVP_EncodeBlock(out.data(), in.data(), static_cast<int>(n)); });
  measure_decode("memcpy (output size)", copy_decoded);
  for (const encoder::Kernel* k : encoder::SupportedKernels()) {
    measure_decode("kernel " + std::string(encoder::KernelName(*k)), [&](std::size_t n) {
      encoder::DecodeState s;
      encoder::DecodeInit(s, encoder::DecodeMode::Strict, *k);
      if (encoder::Decode(s, text.data(), n, out.data()).written != n / 4 * 3) std::abort();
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

  const auto find = [&](const std::string& name) -> const Row& {
    for (const Row& r : rows) {
      if (r.name == name) return r;
    }
    return rows[0];
  };
  const Row* best = nullptr;
  for (const Row& r : rows) {
    if (r.name.rfind("kernel ", 0) == 0 &&
        (best == nullptr || r.seconds[kOneMiB] < best->seconds[kOneMiB]))
      best = &r;
  }
  const double t = best->seconds[kOneMiB];
  const double vs_memcpy = best->vs_memcpy[kOneMiB];
  const double vs_reference = find("reference").seconds[kOneMiB] / t;
  const double vs_openssl = find("OpenSSL EVP_EncodeBlock").seconds[kOneMiB] / t;
  std::printf("\nAt 1 MiB, best kernel (%s):\n", best->name.c_str() + 7);
  std::printf("  %.3f x memcpy     (target >= 0.7) %s\n", vs_memcpy,
              vs_memcpy >= 0.7 ? "ok" : "MISSED");
  std::printf("  %.1f x reference   (target >= 4)   %s\n", vs_reference,
              vs_reference >= 4 ? "ok" : "MISSED");
  std::printf("  %.1f x OpenSSL     (target >= 3)   %s\n", vs_openssl,
              vs_openssl >= 3 ? "ok" : "MISSED");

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
  std::printf("  %.1f x OpenSSL\n", decode_vs_openssl);

  // Forgiving decoding where the text is not all Base64: a run of white space is skipped in one
  // scan on every kernel, so its time grows with its length as memcpy's does, and a line break
  // every 76 columns costs little against the same text unwrapped. Each input is decoded in
  // one piece and timed alternately with memcpy of the input's size.
  struct Input {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  constexpr std::size_t kSpaces = 20'000'000;
  std::vector<Input> inputs;
  inputs.push_back({"20 MB of spaces", std::vector<std::uint8_t>(kSpaces, ' ')});
  inputs.push_back({"2 MB of spaces", std::vector<std::uint8_t>(kSpaces / 10, ' ')});
  {
    constexpr std::string_view kMix = "\r\n\t \f  \n";
    std::vector<std::uint8_t> mixed(kSpaces);
    for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = kMix[i % kMix.size()];
    inputs.push_back({"20 MB of mixed spaces", std::move(mixed)});
  }
  const std::vector<std::uint8_t> uri = reference::Encode(in.data(), 15'000'000);  // 20 MB
  const auto wrapped = [&](std::string_view eol) {
    std::vector<std::uint8_t> t;
    t.reserve(uri.size() + uri.size() / 76 * eol.size() + eol.size());
    for (std::size_t at = 0; at < uri.size(); at += 76) {
      t.insert(t.end(), uri.begin() + static_cast<std::ptrdiff_t>(at),
               uri.begin() + static_cast<std::ptrdiff_t>(std::min(at + 76, uri.size())));
      t.insert(t.end(), eol.begin(), eol.end());
    }
    return t;
  };
  inputs.push_back({"20 MB of Base64", uri});
  inputs.push_back({"the same, LF at 76", wrapped("\n")});
  inputs.push_back({"the same, CRLF at 76", wrapped("\r\n")});

  const std::vector<const encoder::Kernel*> kernels = encoder::SupportedKernels();
  // seconds[input][kernel], and memcpy of each input's size.
  std::vector<std::vector<double>> seconds(inputs.size());
  std::vector<double> copy_seconds(inputs.size(), 1e30);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::vector<std::uint8_t>& bytes = inputs[i].bytes;
    seconds[i].assign(kernels.size(), 1e30);
    for (int round = 0; round < 3; ++round) {
      for (std::size_t k = 0; k < kernels.size(); ++k) {
        copy_seconds[i] =
            std::min(copy_seconds[i], bench::BestSeconds(
                                          [&] {
                                            std::memcpy(out.data(), copy_src.data(), bytes.size());
                                            sink = sink + out[0];
                                          },
                                          0.05));
        seconds[i][k] = std::min(
            seconds[i][k],
            bench::BestSeconds(
                [&] {
                  encoder::DecodeState s;
                  encoder::DecodeInit(s, encoder::DecodeMode::Forgiving, *kernels[k]);
                  const auto r = encoder::Decode(s, bytes.data(), bytes.size(), out.data());
                  const auto f = encoder::DecodeFinal(s, out.data() + r.written);
                  if (r.status != encoder::DecodeStatus::Ok ||
                      f.status != encoder::DecodeStatus::Ok) {
                    std::abort();
                  }
                  sink = sink + out[0];
                },
                0.05));
      }
    }
  }
  std::printf("\nForgiving decoding, x memcpy of the input's size (timed alternately with it)\n");
  std::printf("%-26s %8s", "", "ns/byte");
  for (const encoder::Kernel* k : kernels) {
    std::printf(" %10s", std::string(encoder::KernelName(*k)).c_str());
  }
  std::printf("\n");
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const double n = static_cast<double>(inputs[i].bytes.size());
    const double slowest = *std::max_element(seconds[i].begin(), seconds[i].end());
    std::printf("%-26s %8.3f", inputs[i].name.c_str(), slowest / n * 1e9);
    for (const double t : seconds[i]) std::printf(" %10.2f", copy_seconds[i] / t);
    std::printf("\n");
  }
  std::printf("(ns/byte: the slowest kernel's)\n");
  const auto index = [&](std::string_view name) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (inputs[i].name == name) return i;
    }
    return std::size_t{0};
  };
  const std::size_t big = index("20 MB of spaces"), small = index("2 MB of spaces");
  const std::size_t flat = index("20 MB of Base64"), lf = index("the same, LF at 76");
  std::printf(
      "\nPer byte, 20 MB of spaces against 2 MB (1 is linear); LF-wrapped against "
      "unwrapped (x the unwrapped time):\n");
  for (std::size_t k = 0; k < kernels.size(); ++k) {
    const double growth = (seconds[big][k] / static_cast<double>(inputs[big].bytes.size())) /
                          (seconds[small][k] / static_cast<double>(inputs[small].bytes.size()));
    std::printf("  %-8s %6.2f per byte   %6.2f x unwrapped\n",
                std::string(encoder::KernelName(*kernels[k])).c_str(), growth,
                seconds[lf][k] / seconds[flat][k]);
  }
  return sink == 255 ? 1 : 0;
}

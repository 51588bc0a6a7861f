// Encoder throughput by kernel, against the per-character reference, OpenSSL and memcpy of the
// output's size. All figures come from this one run; the ratios are what matter.
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_util.h"
#include "encoder/kernels.h"
#include "tests/support/reference_b64.h"

namespace {

struct Row {
  std::string name;
  double seconds[3];
};

}  // namespace

int main() {
  const std::size_t sizes[] = {1 << 10, 1 << 20, 100 << 20};
  const char* labels[] = {"1 KiB", "1 MiB", "100 MiB"};
  std::vector<std::uint8_t> in(sizes[2]);
  std::mt19937 rng(5);
  for (auto& b : in) b = static_cast<std::uint8_t>(rng());
  std::vector<std::uint8_t> out(sizes[2] / 3 * 4 + 8);
  std::vector<std::uint8_t> copy_src(out.size());
  volatile std::uint8_t sink = 0;

  std::vector<Row> rows;
  auto measure = [&](const std::string& name, auto&& run) {
    Row row{name, {}};
    for (int s = 0; s < 3; ++s) {
      const std::size_t n = sizes[s] - sizes[s] % 3;
      const double budget = s == 2 ? 1.0 : 0.25;
      row.seconds[s] = bench::BestSeconds(
          [&] {
            run(n);
            sink = sink + out[0];
          },
          budget);
    }
    rows.push_back(row);
  };

  measure("memcpy (output size)",
          [&](std::size_t n) { std::memcpy(out.data(), copy_src.data(), n / 3 * 4); });
  for (const encoder::Kernel& k : encoder::Kernels()) {
    if (!k.supported()) continue;
    measure(std::string("kernel ") + k.name,
            [&](std::size_t n) { k.encode(in.data(), n, out.data()); });
  }
  measure("reference", [&](std::size_t n) {
    auto v = reference::Encode(in.data(), static_cast<std::int32_t>(n));
    sink = sink + v[0];
  });
  measure("OpenSSL EVP_EncodeBlock",
          [&](std::size_t n) { EVP_EncodeBlock(out.data(), in.data(), static_cast<int>(n)); });

  std::printf("Encoder throughput, MB/s of input (best of several runs)\n");
  std::printf("%-26s %12s %12s %12s\n", "", labels[0], labels[1], labels[2]);
  for (const Row& r : rows) {
    std::printf("%-26s", r.name.c_str());
    for (int s = 0; s < 3; ++s) std::printf(" %12.0f", sizes[s] / r.seconds[s] / 1e6);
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
    if (r.name.rfind("kernel ", 0) == 0 && (best == nullptr || r.seconds[1] < best->seconds[1]))
      best = &r;
  }
  const double t = best->seconds[1];
  const double vs_memcpy = find("memcpy (output size)").seconds[1] / t;
  const double vs_reference = find("reference").seconds[1] / t;
  const double vs_openssl = find("OpenSSL EVP_EncodeBlock").seconds[1] / t;
  std::printf("\nAt 1 MiB, best kernel (%s):\n", best->name.c_str() + 7);
  std::printf("  %.2f x memcpy      (target >= 0.5) %s\n", vs_memcpy,
              vs_memcpy >= 0.5 ? "ok" : "MISSED");
  std::printf("  %.1f x reference   (target >= 4)   %s\n", vs_reference,
              vs_reference >= 4 ? "ok" : "MISSED");
  std::printf("  %.1f x OpenSSL     (target >= 3)   %s\n", vs_openssl,
              vs_openssl >= 3 ? "ok" : "MISSED");
  return sink == 255 ? 1 : 0;
}

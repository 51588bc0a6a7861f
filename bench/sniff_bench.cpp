// The content sniffer against the encoding it comes before, in this one run: content::Sniff on
// the heads that make it look furthest (an SVG root behind a comment or a DOCTYPE that fills
// the 4 KiB it reads, random bytes that are no format) and on a PNG, each against encoding the
// same 4 KiB and a whole 1 MiB input with clsB64. The ratios are what matter.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "content/sniff.h"
#include "encoder/clsB64.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

}  // namespace

int main() {
  const std::size_t most = content::kSniffBytes;
  std::vector<std::uint8_t> random(1 << 20);
  std::mt19937 rng(7);
  for (auto& b : random) b = static_cast<std::uint8_t>(rng());
  std::string doctype = "<!DOCTYPE svg [";
  while (doctype.size() + 15 + 7 <= most) doctype += "<!ENTITY a \"b\">";
  doctype += "]><svg>";
  const struct {
    const char* name;
    std::vector<std::uint8_t> head;
  } heads[] = {
      {"svg behind a 4 KiB comment", Bytes("<!--" + std::string(most - 12, 'x') + "--><svg>")},
      {"svg behind a 4 KiB DOCTYPE", Bytes(doctype)},
      {"png", Bytes(std::string("\x89PNG\r\n\x1A\n") + std::string(most - 8, 'x'))},
      {"random bytes", {random.begin(), random.begin() + static_cast<std::ptrdiff_t>(most)}},
  };

  const clsB64 encoder;
  std::vector<std::uint8_t> out(random.size() / 3 * 4 + 8);
  const double encode_head =
      bench::BestSeconds([&] { encoder.EncodeInto(random.data(), most, out.data()); });
  const double encode_mib =
      bench::BestSeconds([&] { encoder.EncodeInto(random.data(), random.size(), out.data()); });
  std::printf("encode 4 KiB: %.0f ns, encode 1 MiB: %.0f ns\n", encode_head * 1e9,
              encode_mib * 1e9);
  std::printf("%-28s %10s %14s %14s\n", "head", "sniff ns", "/ encode 4K", "/ encode 1M");
  volatile int seen = 0;
  for (const auto& h : heads) {
    if (h.head.size() > most) return 1;  // a head the sniffer would not read to its end
    const double s =
        bench::BestSeconds([&] { seen = seen + static_cast<int>(content::Sniff(h.head)); });
    std::printf("%-28s %10.0f %14.3f %14.5f\n", h.name, s * 1e9, s / encode_head, s / encode_mib);
  }
  return 0;
}

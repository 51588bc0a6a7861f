// SVG data URIs against Base64 ones over a corpus of real icons (the SVGs of up to 64 KiB under
// /usr/share, or under the folder given): the total length of vellumix-cli's URIs, as they are
// and with --minify-svg, over the total length of the Base64 URIs of the same files, and the
// time minifying and encoding take against Base64 encoding alone, all in this run.
// Usage: svg_bench [FOLDER]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_util.h"
#include "content/svg.h"
#include "convert/formats.h"
#include "encoder/clsB64.h"

namespace {

// The compact encoder that collapses whitespace and swaps quotes, measured elsewhere on the
// same corpus.
constexpr double kCompactEncoder = 0.71;
constexpr std::uintmax_t kMostBytes = 64 << 10;

using Bytes = std::vector<std::uint8_t>;

// The length of the data URI of in[0..n) in the form chosen for it.
std::size_t UriLength(const convert::Format& svg, const std::uint8_t* in, std::size_t n) {
  const convert::Format form = convert::ShorterForm(svg, in, n);
  return form.prefix.size() + (form.encoding == convert::Encoding::Percent
                                   ? convert::PercentLength(in, n)
                                   : convert::MostText(convert::Encoding::Base64, n));
}

std::vector<Bytes> ReadCorpus(const std::filesystem::path& folder) {
  std::vector<Bytes> files;
  std::error_code ec;
  namespace fs = std::filesystem;
  for (fs::recursive_directory_iterator
           it(folder, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code e;
    if (entry.path().extension() != ".svg" || !entry.is_regular_file(e) || entry.is_symlink(e) ||
        entry.file_size(e) > kMostBytes || e) {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.empty()) continue;
    files.push_back(std::move(bytes));
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "/usr/share";
  const std::vector<Bytes> files = ReadCorpus(folder);
  if (files.empty()) {
    std::printf("svg_bench: no SVG of up to 64 KiB under %s: nothing to measure\n",
                folder.string().c_str());
    return 0;
  }
  const convert::Format svg = *convert::FormatFor(u"svg", convert::Table::Standard);
  const convert::Format base64 = convert::Base64Form(svg);

  std::size_t base64_total = 0, lossless_total = 0, minified_total = 0, input_total = 0;
  std::size_t minified_files = 0, percent_files = 0;
  Bytes out;
  for (const Bytes& file : files) {
    input_total += file.size();
    base64_total +=
        base64.prefix.size() + convert::MostText(convert::Encoding::Base64, file.size());
    lossless_total += UriLength(svg, file.data(), file.size());
    percent_files +=
        convert::ShorterForm(svg, file.data(), file.size()).encoding == convert::Encoding::Percent;
    out.resize(file.size());
    const auto n = content::MinifySvg(file.data(), file.size(), out.data());
    minified_files += n.has_value();
    minified_total += n ? UriLength(svg, out.data(), *n) : UriLength(svg, file.data(), file.size());
  }

  // The time of each way over the whole corpus, best of several runs.
  const clsB64 encoder;
  Bytes text(convert::MostText(convert::Encoding::Percent, kMostBytes));
  volatile std::size_t sink = 0;
  const double base64_seconds = bench::BestSeconds([&] {
    for (const Bytes& file : files)
      sink = sink + encoder.EncodeInto(file.data(), file.size(), text.data());
  });
  const double lossless_seconds = bench::BestSeconds([&] {
    for (const Bytes& file : files) {
      const convert::Format form = convert::ShorterForm(svg, file.data(), file.size());
      sink = sink + (form.encoding == convert::Encoding::Percent
                         ? convert::PercentEncodeInto(file.data(), file.size(), text.data())
                         : encoder.EncodeInto(file.data(), file.size(), text.data()));
    }
  });
  const double minify_seconds = bench::BestSeconds([&] {
    for (const Bytes& file : files) {
      out.resize(file.size());
      const auto n = content::MinifySvg(file.data(), file.size(), out.data());
      const std::uint8_t* in = n ? out.data() : file.data();
      const std::size_t length = n ? *n : file.size();
      const convert::Format form = convert::ShorterForm(svg, in, length);
      sink = sink + (form.encoding == convert::Encoding::Percent
                         ? convert::PercentEncodeInto(in, length, text.data())
                         : encoder.EncodeInto(in, length, text.data()));
    }
  });

  std::printf("SVG data URIs over %zu files of up to 64 KiB under %s (%.1f MB)\n", files.size(),
              folder.string().c_str(), input_total / 1e6);
  std::printf(
      "  lossless URIs / Base64 URIs:        %.3f x  (%zu of %zu percent-encoded; target "
      "<= 0.86)\n",
      static_cast<double>(lossless_total) / base64_total, percent_files, files.size());
  std::printf(
      "  --minify-svg URIs / Base64 URIs:    %.3f x  (%zu of %zu minified; target <= "
      "%.2f)\n",
      static_cast<double>(minified_total) / base64_total, minified_files, files.size(),
      kCompactEncoder);
  std::printf("  the compact encoder, measured elsewhere: %.2f x\n", kCompactEncoder);
  std::printf("  time, lossless vs Base64 alone:     %.2f x  (%.2f ms vs %.2f ms)\n",
              lossless_seconds / base64_seconds, lossless_seconds * 1e3, base64_seconds * 1e3);
  std::printf("  time, --minify-svg vs Base64 alone: %.2f x  (%.2f ms)\n",
              minify_seconds / base64_seconds, minify_seconds * 1e3);
  return 0;
}

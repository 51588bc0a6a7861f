// cli::ParseSize on any text, against a reading of the same rule in wider arithmetic: digits,
// then at most one of K, M, G in either case (powers of 1024), and a value that fits 64 bits.
#include <optional>
#include <string>

#include "cli/options.h"
#include "fuzz_support.h"

namespace {

std::optional<std::uint64_t> Reference(std::string_view text) {
  std::size_t digits = 0;
  unsigned __int128 value = 0;
  bool overflow = false;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + static_cast<unsigned>(text[digits++] - '0');
    if (value > UINT64_MAX) overflow = true, value = 0;
  }
  if (digits == 0 || overflow) return std::nullopt;
  const std::string_view suffix = text.substr(digits);
  if (suffix.size() > 1) return std::nullopt;
  if (!suffix.empty()) {
    const std::string_view units = "KkMmGg";
    const std::size_t unit = units.find(suffix[0]);
    if (unit == std::string_view::npos) return std::nullopt;
    value <<= 10 * (unit / 2 + 1);
  }
  if (value > UINT64_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  const std::optional<std::uint64_t> parsed = cli::ParseSize(text);
  FUZZ_CHECK(parsed == Reference(text));
  // Whatever size it reads, its plain digits read the same.
  if (parsed) FUZZ_CHECK(cli::ParseSize(std::to_string(*parsed)) == parsed);
  return 0;
}

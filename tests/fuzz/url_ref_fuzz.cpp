// What --inline takes a URL to name, on any text: a local URL's path holds no NUL and, unless it
// starts from the root, does not start with '/'; its fragment is the text from the first '#';
// nothing that starts with a scheme or "//" is ever a file of the site.
#include <cctype>
#include <string>
#include <string_view>

#include "content/url_ref.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url = fuzz::Bytes(data, size);
  const std::optional<content::LocalUrl> local = content::ParseLocalUrl(url);
  if (!local) return 0;
  FUZZ_CHECK(local->path.find('\0') == std::string::npos);
  FUZZ_CHECK(!local->spelt || !local->path.empty());
  FUZZ_CHECK(local->from_root == (local->spelt && local->path.front() == '/') || !local->spelt);
  FUZZ_CHECK(local->fragment.empty() || local->fragment.front() == '#');
  std::string trimmed(url);
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 0x20) {
    trimmed.erase(trimmed.begin());
  }
  for (char& c : trimmed) {
    if (c == '\\') c = '/';
  }
  FUZZ_CHECK(!trimmed.starts_with("//"));
  const std::size_t colon = trimmed.find(':');
  const std::size_t end = trimmed.find_first_of("/?#");
  if (colon != std::string::npos && (end == std::string::npos || colon < end)) {
    // A ':' before the first '/', '?' or '#' is a scheme only when all before it spells one.
    bool scheme = colon > 0 && std::isalpha(static_cast<unsigned char>(trimmed[0]));
    for (std::size_t i = 1; i < colon && scheme; ++i) {
      const unsigned char c = static_cast<unsigned char>(trimmed[i]);
      scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    FUZZ_CHECK(!scheme);
  }
  return 0;
}

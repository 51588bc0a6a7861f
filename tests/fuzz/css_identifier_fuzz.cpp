// A class name as --class writes it (cli::CssIdentifier, on any UTF-16 a name's display text can
// hold: the input's byte pairs, little-endian) read back as CSS reads it
// (content::CssIdentifierValue): the whole of what was written is one identifier, and it stands
// for the name's own characters, a NUL and a surrogate as U+FFFD but for the bytes no character
// spells (U+DC80..U+DCFF), which stand for U+0080..U+00FF. Two names are then one class exactly
// when these agree. And CssIdentifierValue on any bytes gives well-formed UTF-8.
#include "cli/output.h"
#include "content/css_refs.h"
#include "fuzz_support.h"
#include "platform/text.h"

namespace {

// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (!platform::NextUtf8(bytes, i)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FUZZ_CHECK(IsUtf8(content::CssIdentifierValue(fuzz::Bytes(data, size))));

  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  if (text.empty()) return 0;  // --class never names a rule with nothing
  std::string want;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t c = platform::NextCodePoint(text, i);
    if (c >= 0xDC80 && c <= 0xDCFF) {
      c -= 0xDC00;
    } else if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
      c = 0xFFFD;
    }
    platform::AppendUtf8(c, want);
  }
  FUZZ_CHECK(content::CssIdentifierValue(cli::CssIdentifier(text)) == want);
  return 0;
}

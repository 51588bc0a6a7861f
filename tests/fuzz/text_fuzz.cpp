// The UTF-8 side of the text conversions, on any bytes as a POSIX name can hold them: FromUtf8
// loses nothing (PathToUtf8 and Path::FromText give the same bytes back), it escapes only the
// bytes of malformed sequences and only as U+DC80..U+DCFF, and ToUtf8 shows exactly those as
// U+FFFD and everything else as it was.
#include "fuzz_support.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// The text with each lone surrogate made U+FFFD: what ToUtf8 shows of it.
std::u16string Shown(const std::u16string& text) {
  std::u16string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] >= 0xD800 && out[i] <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 &&
        out[i + 1] <= 0xDFFF) {
      ++i;  // a pair, one character
    } else if (IsSurrogate(out[i])) {
      out[i] = 0xFFFD;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(fuzz::Bytes(data, size));
  const std::u16string text = platform::FromUtf8(bytes);
  FUZZ_CHECK(text.size() <= bytes.size());

  // Every surrogate is half of a pair or the escape of one byte 0x80..0xFF; the escapes are
  // the only thing Shown changes, so the bytes were well-formed exactly when nothing changed.
  std::size_t escapes = 0;
  const std::u16string shown = Shown(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shown[i] != text[i]) {
      FUZZ_CHECK(text[i] >= 0xDC80 && text[i] <= 0xDCFF);
      ++escapes;
    }
  }

  std::string back;
  FUZZ_CHECK(platform::PathToUtf8(text, back));
  FUZZ_CHECK(back == bytes);

  const platform::Path path = platform::Path::FromNative(bytes);
  FUZZ_CHECK(path.DisplayText() == text);
  const std::optional<platform::Path> typed = platform::Path::FromText(text);
  if (bytes.find('\0') == std::string::npos) {
    FUZZ_CHECK(typed && *typed == path);
  } else {
    FUZZ_CHECK(!typed);  // no name holds a NUL
  }

  const std::string utf8 = platform::ToUtf8(text);
  FUZZ_CHECK(path.DisplayUtf8() == utf8);
  FUZZ_CHECK(platform::FromUtf8(utf8) == shown);  // well-formed, U+FFFD for each escape
  if (escapes == 0) FUZZ_CHECK(utf8 == bytes);
  return 0;
}

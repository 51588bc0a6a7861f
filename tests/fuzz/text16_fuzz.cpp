// The UTF-16 side of the text conversions, on any UTF-16 a text box can hold (the input's byte
// pairs, little-endian): PathToUtf8 finds the one byte string FromUtf8 turns into the text
// whenever there is one, Path::FromText and DisplayText undo each other, and ToUtf8 always
// writes well-formed UTF-8.
#include "fuzz_support.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }

  // The lone surrogates, the characters written instead of them, and whether each is an escape.
  bool lone_surrogate = false, only_escapes = true;
  std::u16string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      shown.append({text[i], text[i + 1]});
      ++i;
    } else if (IsHigh(text[i]) || IsLow(text[i])) {
      lone_surrogate = true;
      only_escapes = only_escapes && text[i] >= 0xDC80 && text[i] <= 0xDCFF;
      shown.push_back(u'\uFFFD');
    } else {
      shown.push_back(text[i]);
    }
  }

  std::string bytes;
  const bool spelt = platform::PathToUtf8(text, bytes);
  if (spelt) FUZZ_CHECK(platform::FromUtf8(bytes) == text);
  // Text of characters alone always names a file, by its UTF-8; a lone surrogate that is no
  // escape never does.
  if (!lone_surrogate) FUZZ_CHECK(spelt && bytes == platform::ToUtf8(text));
  if (!only_escapes) FUZZ_CHECK(!spelt);

  const std::optional<platform::Path> path = platform::Path::FromText(text);
  FUZZ_CHECK(path.has_value() == (spelt && text.find(u'\0') == std::u16string::npos));
  if (path) {
    FUZZ_CHECK(path->native() == bytes);
    FUZZ_CHECK(path->DisplayText() == text);
  }

  const std::string utf8 = platform::ToUtf8(text);
  FUZZ_CHECK(platform::FromUtf8(utf8) == shown);
  return 0;
}

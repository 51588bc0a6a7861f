// content::ImageSizeOf on any bytes: it reads nothing past them (the sanitizers watch), a size
// it gives has both sides within 1..2^31 - 1, and bytes after those it found the size in never
// change it to another (they may hide that the file ended there, which an EXIF orientation past
// the head would have needed: then there is no size).
#include <vector>

#include "content/image_size.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<content::ImageSize> found = content::ImageSizeOf(data, size);
  if (!found) return 0;
  FUZZ_CHECK(found->width >= 1 && found->width <= 0x7FFFFFFF);
  FUZZ_CHECK(found->height >= 1 && found->height <= 0x7FFFFFFF);
  if (size < 4096) {
    std::vector<std::uint8_t> longer(data, data + size);
    longer.resize(content::kImageHeadBytes + 1, 0xFF);
    const std::optional<content::ImageSize> again =
        content::ImageSizeOf(longer.data(), longer.size());
    FUZZ_CHECK(!again || again == found);
  }
  return 0;
}

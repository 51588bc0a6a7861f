// An image's width and height in pixels, read from the first bytes of its file. The format is
// told by the bytes themselves, not by the name: PNG, GIF, JPEG, BMP, WebP, ICO, AVIF and SVG.
// The bytes may come from anyone, so every read is checked against their end, and a header that
// is cut short or does not hold together gives no size rather than a guess.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace content {

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// How many of a file's first bytes ImageSizeOf looks at, at most: a JPEG's EXIF block or an
// AVIF's meta box comes before its size, and an SVG's root element may follow a long preamble.
inline constexpr std::size_t kImageHeadBytes = std::size_t{3} << 16;

// The size in head[0..n), the first n bytes of a file (only the first kImageHeadBytes are
// read); nothing when they are no header of a known format or do not give a size, never 0.
// PNG and GIF: the header's fields. JPEG: the first SOFn frame, past every other segment. BMP:
// the absolute height (a negative one is a top-down image). WebP: the VP8, VP8L or VP8X
// header. ICO: the entry with the most pixels, 0 standing for 256. AVIF: the ispe property of
// the primary item. SVG: the root element's width and height when both are whole numbers,
// unitless or in px, else the last two numbers of its viewBox when they are whole.
std::optional<ImageSize> ImageSizeOf(const std::uint8_t* head, std::size_t n);

}  // namespace content

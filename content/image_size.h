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

// The size a browser gives the image in head[0..n), the first n bytes of a file (only the
// first kImageHeadBytes are read); nothing when they are no header of a known format or do not
// give a size, never 0. PNG and GIF: the header's fields. JPEG: the first SOFn frame, past every
// other segment. BMP: the absolute height (a negative one is a top-down image). WebP: the VP8,
// VP8L or VP8X header. ICO: the entry with the most pixels, 0 standing for 256. AVIF: the ispe
// property of the primary item. Sides swapped where the picture is drawn a quarter turned: an
// EXIF orientation of 5 to 8 (a JPEG's first EXIF block before the scan, a PNG's eXIf chunk
// before the image data; nothing when the head ends before either could be known) or an AVIF's
// irot. SVG: the root's width and height in CSS pixels, rounded (absolute units, em and rem at
// 16px unless the root's style or a style sheet may set the font), a side left out following
// the other by the viewBox's ratio or else 300 by 150; nothing for units the file alone cannot
// tell (ex, vw, calc(), ...).
std::optional<ImageSize> ImageSizeOf(const std::uint8_t* head, std::size_t n);

}  // namespace content

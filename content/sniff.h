// What an input's first bytes say it is: the image and font formats the tables know, told by
// their signatures, and SVG by its root element. Only the first kSniffBytes are looked at, and
// every read stays within the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace content {

enum class Content {
  Unknown,
  Png,
  Gif,
  Jpeg,
  Bmp,
  Tiff,
  Webp,
  Avif,
  Ico,
  Svg,
  Woff2,
  Woff,
  Ttf,
  Otf,
  Eot
};

// The bytes Sniff looks at: enough for an SVG's XML declaration, comments and DOCTYPE (with an
// internal subset of a few entities) before its root, and far less than the first piece read.
inline constexpr std::size_t kSniffBytes = 4096;

// The content the first bytes show (any bytes past kSniffBytes are not looked at):
//   PNG   the 8-byte signature 89 50 4E 47 0D 0A 1A 0A
//   GIF   GIF87a or GIF89a
//   JPEG  FF D8 FF
//   BMP   BM, then at offset 14 a DIB header size of 12, 16, 40, 52, 56, 64, 108 or 124
//   TIFF  II*\0 or MM\0* (and BigTIFF's II+\0, MM\0+)
//   WebP  RIFF, a size, WEBP, then a VP8 chunk (VP8, VP8L or VP8X)
//   AVIF  an ISO base media ftyp box, within the bytes, whose major or a compatible brand is
//         avif or avis
//   ICO   00 00 01 00, at least one image, and a first directory entry (its reserved byte 0,
//         its image past the directory)
//   SVG   UTF-8 (or ASCII) XML whose root element is svg (or prefix:svg): a BOM, the XML
//         declaration, processing instructions, comments, a DOCTYPE and white space may come
//         before it
//   WOFF2 wOF2, and WOFF wOFF
//   TTF   an sfnt header of TrueType outlines, 00 01 00 00 (or Apple's "true"), and OTF one of
//         CFF outlines, OTTO: at least one table, the first table's tag 4 printable ASCII bytes
//   EOT   a header of version 1.0, 2.1 or 2.2, its magic number 0x504C at offset 34, and a
//         size at 0 larger than the font data's at 4 (both little-endian)
Content Sniff(std::span<const std::uint8_t> head);

// The content a table's extension names (jpg, jpeg and jpe are one, as are tif and tiff);
// Unknown for any other.
Content ContentOf(std::string_view extension);

// The extension the content is converted as when the content decides: png, gif, jpg, bmp, tif,
// webp, avif, ico, svg, woff2, woff, ttf, otf, eot; empty for Unknown.
std::string_view ExtensionFor(Content content);

// The format's usual name, for messages: PNG, GIF, JPEG, BMP, TIFF, WebP, AVIF, ICO, SVG, WOFF2,
// WOFF, TrueType, OpenType, EOT.
std::string_view NameOf(Content content);

}  // namespace content

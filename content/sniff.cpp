#include "content/sniff.h"

#include <algorithm>

namespace content {
namespace {

// The bytes as text, for the searches of the SVG test: every find stays within them.
std::string_view Text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view with) {
  return at <= bytes.size() && Text(bytes).substr(at).starts_with(with);
}

// Little- and big-endian numbers at an offset the caller has checked is within the bytes.
std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | std::uint32_t{b[at + 1]} << 8;
}
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return Le16(b, at) | Le16(b, at + 2) << 16;
}
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

bool IsBmp(std::span<const std::uint8_t> b) {
  if (b.size() < 18 || !StartsWith(b, 0, "BM")) return false;
  // The DIB header's size tells its version: OS/2 1.x and 2.x, Windows 3 to 5.
  constexpr std::uint32_t kDibSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
  return std::ranges::find(kDibSizes, Le32(b, 14)) != std::end(kDibSizes);
}

bool IsWebp(std::span<const std::uint8_t> b) {
  return b.size() >= 16 && StartsWith(b, 0, "RIFF") && StartsWith(b, 8, "WEBPVP8") &&
         (b[15] == ' ' || b[15] == 'L' || b[15] == 'X');
}

// An ftyp box that lies wholly within the bytes and names the AVIF brand (image or sequence)
// as its major brand or among its compatible ones.
bool IsAvif(std::span<const std::uint8_t> b) {
  if (b.size() < 16 || !StartsWith(b, 4, "ftyp")) return false;
  const std::uint32_t size = Be32(b, 0);
  if (size < 16 || size > b.size()) return false;
  const auto avif = [&](std::size_t at) {
    return StartsWith(b, at, "avif") || StartsWith(b, at, "avis");
  };
  if (avif(8)) return true;
  for (std::size_t at = 16; at + 4 <= size; at += 4) {
    if (avif(at)) return true;
  }
  return false;
}

// An icon directory of at least one image, its first entry sound: the reserved byte 0, no more
// than one plane, an image of some bytes that starts after the directory.
bool IsIco(std::span<const std::uint8_t> b) {
  if (b.size() < 22 || b[0] != 0 || b[1] != 0 || b[2] != 1 || b[3] != 0) return false;
  const std::uint32_t count = Le16(b, 4);
  return count >= 1 && b[9] == 0 && Le16(b, 10) <= 1 && Le32(b, 14) > 0 &&
         Le32(b, 18) >= 6 + 16 * count;
}

// An sfnt font's header (the offset table) of 1 to 256 tables (a font has a few dozen: about
// 50 tags are registered), whose first table record starts with a tag of four printable ASCII
// bytes. Other files that begin 00 01 00 00 (an Access database: "Standard Jet DB") or with
// "true" text go no further than that.
bool IsSfnt(std::span<const std::uint8_t> b) {
  if (b.size() < 16) return false;
  const std::uint32_t tables = std::uint32_t{b[4]} << 8 | b[5];
  if (tables == 0 || tables > 256) return false;
  return std::all_of(b.begin() + 12, b.begin() + 16,
                     [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

// An Embedded OpenType header: a known version, the magic number, and a size for the whole that
// leaves room for the header before the font data.
bool IsEot(std::span<const std::uint8_t> b) {
  if (b.size() < 36 || Le16(b, 34) != 0x504C) return false;
  constexpr std::uint32_t kVersions[] = {0x00010000, 0x00020001, 0x00020002};
  return std::ranges::find(kVersions, Le32(b, 8)) != std::end(kVersions) && Le32(b, 0) > Le32(b, 4);
}

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Past the DOCTYPE declaration that starts at `at`: its quoted literals and its internal
// subset in [...] (with the comments there) may hold a '>'. npos when it does not end within
// the text.
std::size_t PastDoctype(std::string_view text, std::size_t at) {
  char quote = 0;
  int depth = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '<' && depth > 0 && text.substr(i).starts_with("<!--")) {
      const std::size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) return end;
      i = end + 2;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth > 0) --depth;
    } else if (c == '>' && depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// XML whose root element is svg, in any namespace prefix, after what may come before a root.
bool IsSvg(std::span<const std::uint8_t> bytes) {
  const std::string_view text = Text(bytes);
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    if (at >= text.size() || text[at] != '<') return false;
    const std::string_view rest = text.substr(at);
    std::size_t next = std::string_view::npos;
    if (rest.starts_with("<?")) {  // the XML declaration, or a processing instruction
      next = text.find("?>", at + 2);
      if (next != std::string_view::npos) next += 2;
    } else if (rest.starts_with("<!--")) {
      next = text.find("-->", at + 4);
      if (next != std::string_view::npos) next += 3;
    } else if (rest.starts_with("<!DOCTYPE")) {
      next = PastDoctype(text, at + 9);
    } else if (rest.starts_with("<!")) {
      return false;  // CDATA and other markup cannot come before the root
    } else {
      // The root's name ends at white space, '>' or '/'; a name cut off by the end of the
      // bytes is not known to be svg.
      std::size_t end = at + 1;
      while (end < text.size() && !IsXmlSpace(text[end]) && text[end] != '>' && text[end] != '/') {
        ++end;
      }
      if (end >= text.size()) return false;
      const std::string_view name = text.substr(at + 1, end - at - 1);
      const std::size_t colon = name.rfind(':');
      if (colon == std::string_view::npos) return name == "svg";
      return colon > 0 && name.substr(colon + 1) == "svg";
    }
    if (next == std::string_view::npos) return false;
    at = next;
  }
}

}  // namespace

Content Sniff(std::span<const std::uint8_t> head) {
  const std::span<const std::uint8_t> b = head.first(std::min(head.size(), kSniffBytes));
  if (StartsWith(b, 0, "\x89PNG\r\n\x1A\n")) return Content::Png;
  if (StartsWith(b, 0, "GIF87a") || StartsWith(b, 0, "GIF89a")) return Content::Gif;
  if (StartsWith(b, 0, "\xFF\xD8\xFF")) return Content::Jpeg;
  if (IsBmp(b)) return Content::Bmp;
  using std::string_view_literals::operator""sv;
  for (const std::string_view tiff : {"II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv}) {
    if (StartsWith(b, 0, tiff)) return Content::Tiff;
  }
  if (IsWebp(b)) return Content::Webp;
  if (IsAvif(b)) return Content::Avif;
  if (IsIco(b)) return Content::Ico;
  if (StartsWith(b, 0, "wOF2")) return Content::Woff2;
  if (StartsWith(b, 0, "wOFF")) return Content::Woff;
  if ((StartsWith(b, 0, "\0\1\0\0"sv) || StartsWith(b, 0, "true")) && IsSfnt(b)) {
    return Content::Ttf;
  }
  if (StartsWith(b, 0, "OTTO") && IsSfnt(b)) return Content::Otf;
  if (IsEot(b)) return Content::Eot;
  if (IsSvg(b)) return Content::Svg;
  return Content::Unknown;
}

Content ContentOf(std::string_view extension) {
  constexpr struct {
    std::string_view extension;
    Content content;
  } kRows[] = {
      {"png", Content::Png},     {"gif", Content::Gif},   {"jpg", Content::Jpeg},
      {"jpeg", Content::Jpeg},   {"jpe", Content::Jpeg},  {"bmp", Content::Bmp},
      {"tif", Content::Tiff},    {"tiff", Content::Tiff}, {"webp", Content::Webp},
      {"avif", Content::Avif},   {"ico", Content::Ico},   {"svg", Content::Svg},
      {"woff2", Content::Woff2}, {"woff", Content::Woff}, {"ttf", Content::Ttf},
      {"otf", Content::Otf},     {"eot", Content::Eot},
  };
  for (const auto& row : kRows) {
    if (row.extension == extension) return row.content;
  }
  return Content::Unknown;
}

std::string_view ExtensionFor(Content content) {
  switch (content) {
    case Content::Png:
      return "png";
    case Content::Gif:
      return "gif";
    case Content::Jpeg:
      return "jpg";
    case Content::Bmp:
      return "bmp";
    case Content::Tiff:
      return "tif";
    case Content::Webp:
      return "webp";
    case Content::Avif:
      return "avif";
    case Content::Ico:
      return "ico";
    case Content::Svg:
      return "svg";
    case Content::Woff2:
      return "woff2";
    case Content::Woff:
      return "woff";
    case Content::Ttf:
      return "ttf";
    case Content::Otf:
      return "otf";
    case Content::Eot:
      return "eot";
    case Content::Unknown:
      break;
  }
  return {};
}

std::string_view NameOf(Content content) {
  switch (content) {
    case Content::Png:
      return "PNG";
    case Content::Gif:
      return "GIF";
    case Content::Jpeg:
      return "JPEG";
    case Content::Bmp:
      return "BMP";
    case Content::Tiff:
      return "TIFF";
    case Content::Webp:
      return "WebP";
    case Content::Avif:
      return "AVIF";
    case Content::Ico:
      return "ICO";
    case Content::Svg:
      return "SVG";
    case Content::Woff2:
      return "WOFF2";
    case Content::Woff:
      return "WOFF";
    case Content::Ttf:
      return "TrueType";
    case Content::Otf:
      return "OpenType";
    case Content::Eot:
      return "EOT";
    case Content::Unknown:
      break;
  }
  return {};
}

}  // namespace content

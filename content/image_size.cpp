#include "content/image_size.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#ifdef __GLIBC__
#include <locale.h>
#endif

namespace content {
namespace {

// The largest width or height taken: what every format's own fields and a signed 32-bit
// number can hold.
constexpr std::uint32_t kMostSide = 0x7FFFFFFF;

// The header's bytes, every read checked against their end.
class Bytes {
 public:
  Bytes(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  std::size_t size() const { return n_; }
  // True when [at, at + len) lies within the bytes.
  bool Has(std::size_t at, std::size_t len) const { return at <= n_ && len <= n_ - at; }
  // True when the bytes at `at` are exactly text.
  bool Is(std::size_t at, std::string_view text) const {
    return Has(at, text.size()) && std::memcmp(p_ + at, text.data(), text.size()) == 0;
  }
  // Callers check Has first.
  std::uint8_t U8(std::size_t at) const { return p_[at]; }
  std::uint32_t Le16(std::size_t at) const {
    return static_cast<std::uint32_t>(p_[at] | p_[at + 1] << 8);
  }
  std::uint32_t Le24(std::size_t at) const { return Le16(at) | std::uint32_t{p_[at + 2]} << 16; }
  std::uint32_t Le32(std::size_t at) const { return Le24(at) | std::uint32_t{p_[at + 3]} << 24; }
  std::uint32_t Be16(std::size_t at) const {
    return static_cast<std::uint32_t>(p_[at] << 8 | p_[at + 1]);
  }
  std::uint32_t Be32(std::size_t at) const { return Be16(at) << 16 | Be16(at + 2); }
  std::uint64_t Be64(std::size_t at) const { return std::uint64_t{Be32(at)} << 32 | Be32(at + 4); }
  std::string_view Text() const { return {reinterpret_cast<const char*>(p_), n_}; }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// A size when both sides are within 1..kMostSide.
std::optional<ImageSize> Sized(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0 || width > kMostSide || height > kMostSide) return std::nullopt;
  return ImageSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// The size as drawn: width and height swapped when an EXIF orientation turns the picture a
// quarter turn (5 to 8), as browsers draw it.
std::optional<ImageSize> Oriented(std::optional<ImageSize> size, int orientation) {
  if (size && orientation >= 5 && orientation <= 8) std::swap(size->width, size->height);
  return size;
}

// The Orientation tag (0x0112) of the first IFD of the TIFF structure in b[at, end), EXIF's:
// 1 to 8, or 0 when it has none or cannot be read.
int ExifOrientation(const Bytes& b, std::size_t at, std::size_t end) {
  if (end > b.size() || at > end || end - at < 8) return 0;
  const bool big = b.Is(at, "MM\0*");
  if (!big && !b.Is(at, "II*\0")) return 0;
  const auto u16 = [&](std::size_t p) { return big ? b.Be16(p) : b.Le16(p); };
  const auto u32 = [&](std::size_t p) { return big ? b.Be32(p) : b.Le32(p); };
  const std::size_t ifd = u32(at + 4);
  if (ifd > end - at - 2) return 0;
  const std::size_t first = at + ifd + 2;
  const std::size_t count = u16(at + ifd);
  for (std::size_t i = 0; i < count && first + 12 * i + 12 <= end; ++i) {
    const std::size_t entry = first + 12 * i;
    // A SHORT, one of them, held in the entry itself.
    if (u16(entry) != 0x0112) continue;
    if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return 0;
    const std::uint32_t value = u16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
  }
  return 0;
}

// True when the bytes are only the first kImageHeadBytes of a longer file, so that what lies
// past them is not known.
bool CutShort(const Bytes& b) {
  return b.size() >= kImageHeadBytes;
}

std::optional<ImageSize> Png(const Bytes& b) {
  // The signature, then the IHDR chunk's length and type, its width and height first.
  if (!b.Has(0, 24) || !b.Is(12, "IHDR")) return std::nullopt;
  const std::optional<ImageSize> size = Sized(b.Be32(16), b.Be32(20));
  // Browsers turn the picture by an eXIf chunk's orientation; it comes before the image data.
  for (std::size_t at = 8; b.Has(at, 8);) {
    const std::size_t length = b.Be32(at);
    if (b.Is(at + 4, "IDAT") || b.Is(at + 4, "IEND")) return size;
    // A chunk type is four ASCII letters: past anything else no decoder reads on.
    for (std::size_t i = at + 4; i < at + 8; ++i) {
      const std::uint8_t c = b.U8(i) | 0x20;
      if (c < 'a' || c > 'z') return size;
    }
    if (b.Is(at + 4, "eXIf")) {
      if (!b.Has(at + 8, length)) return std::nullopt;
      return Oriented(size, ExifOrientation(b, at + 8, at + 8 + length));
    }
    if (length > b.size() - at - 8) break;
    at += 12 + length;  // length, type, the data and its CRC
  }
  return CutShort(b) ? std::nullopt : size;
}

std::optional<ImageSize> Gif(const Bytes& b) {
  if (!b.Has(0, 10)) return std::nullopt;
  return Sized(b.Le16(6), b.Le16(8));  // the logical screen
}

// True for the markers that start a frame: SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameStart(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageSize> Jpeg(const Bytes& b) {
  std::size_t at = 2;  // past SOI
  // The frame's size, and the orientation of the first EXIF block: browsers turn the picture
  // by an APP1 "Exif" segment anywhere before the first scan.
  std::optional<ImageSize> size;
  int orientation = -1;  // none seen yet
  // What is known when the segments end: with no frame, nothing.
  const auto known = [&](bool cut) {
    return cut && CutShort(b) && orientation < 0 ? std::nullopt : Oriented(size, orientation);
  };
  for (;;) {
    if (!b.Has(at, 1) || b.U8(at) != 0xFF) return known(!b.Has(at, 1));
    while (b.Has(at, 1) && b.U8(at) == 0xFF) ++at;  // fill bytes
    if (!b.Has(at, 1)) return known(true);
    const std::uint8_t marker = b.U8(at++);
    // Markers that stand alone: TEM, RST0..RST7, another SOI.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    // The scan or the end: the headers are over.
    if (marker == 0x00 || marker == 0xD9 || marker == 0xDA) return known(false);
    if (!b.Has(at, 2)) return known(true);
    const std::size_t length = b.Be16(at);  // its own two bytes included
    if (length < 2) return known(false);
    if (IsFrameStart(marker) && !size) {
      // Length, precision, then the number of lines and of samples per line. No lines (0)
      // means a DNL segment after the first scan gives them: not a header's size.
      if (length < 8 || !b.Has(at, 7)) return std::nullopt;
      size = Sized(b.Be16(at + 5), b.Be16(at + 3));
      if (!size) return std::nullopt;
    }
    if (!b.Has(at, length)) return known(true);
    if (marker == 0xE1 && orientation < 0 && length >= 8 &&
        b.Is(at + 2, std::string_view("Exif\0\0", 6))) {
      orientation = ExifOrientation(b, at + 8, at + length);
    }
    at += length;
  }
}

std::optional<ImageSize> Bmp(const Bytes& b) {
  if (!b.Has(14, 4)) return std::nullopt;
  const std::uint32_t header = b.Le32(14);
  if (header == 12) {  // BITMAPCOREHEADER: unsigned 16-bit sides
    if (!b.Has(18, 4)) return std::nullopt;
    return Sized(b.Le16(18), b.Le16(20));
  }
  if (header < 16 || !b.Has(18, 8)) return std::nullopt;
  // Signed 32-bit sides; a negative height is an image stored top row first.
  const auto width = static_cast<std::int32_t>(b.Le32(18));
  const auto height = static_cast<std::int32_t>(b.Le32(22));
  if (width <= 0 || height == INT32_MIN) return std::nullopt;
  return Sized(static_cast<std::uint64_t>(width),
               static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : height));
}

std::optional<ImageSize> Webp(const Bytes& b) {
  if (b.Is(12, "VP8 ")) {
    // A key frame's tag (its lowest bit clear), the start code, then 14-bit sides.
    if (!b.Has(20, 10) || (b.U8(20) & 1) != 0 || b.U8(23) != 0x9D || b.U8(24) != 0x01 ||
        b.U8(25) != 0x2A) {
      return std::nullopt;
    }
    return Sized(b.Le16(26) & 0x3FFF, b.Le16(28) & 0x3FFF);
  }
  if (b.Is(12, "VP8L")) {
    // The signature byte, then width - 1 and height - 1 in 14 bits each and a 3-bit version 0.
    if (!b.Has(20, 5) || b.U8(20) != 0x2F) return std::nullopt;
    const std::uint32_t bits = b.Le32(21);
    if ((bits >> 29) != 0) return std::nullopt;
    return Sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (b.Is(12, "VP8X")) {
    // Flags and reserved bytes, then the canvas's width - 1 and height - 1 in 24 bits each.
    if (!b.Has(20, 10)) return std::nullopt;
    // Browsers do not turn a WebP by the orientation of its EXIF chunk: nor is it read here.
    return Sized(std::uint64_t{b.Le24(24)} + 1, std::uint64_t{b.Le24(27)} + 1);
  }
  return std::nullopt;
}

std::optional<ImageSize> Ico(const Bytes& b) {
  if (!b.Has(0, 6)) return std::nullopt;
  const std::uint32_t count = b.Le16(4);
  if (count == 0 || !b.Has(6, std::size_t{16} * count)) return std::nullopt;
  std::optional<ImageSize> best;
  std::uint64_t best_area = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + std::size_t{16} * i;
    const std::uint32_t width = b.U8(entry) == 0 ? 256 : b.U8(entry);
    const std::uint32_t height = b.U8(entry + 1) == 0 ? 256 : b.U8(entry + 1);
    const std::uint64_t area = std::uint64_t{width} * height;
    if (area > best_area) best = ImageSize{width, height}, best_area = area;
  }
  return best;
}

// One ISO base media file box: its type and where its contents lie.
struct Box {
  std::string_view type;
  std::size_t body = 0;  // the first byte after the header
  std::size_t end = 0;   // the first byte after the box
};

// The box at `at` within [at, end); nothing when its header or contents would pass end.
std::optional<Box> BoxAt(const Bytes& b, std::size_t at, std::size_t end) {
  if (at > end || end - at < 8 || !b.Has(at, 8)) return std::nullopt;
  std::uint64_t size = b.Be32(at);
  std::size_t header = 8;
  if (size == 1) {
    if (end - at < 16) return std::nullopt;
    size = b.Be64(at + 8);
    header = 16;
  } else if (size == 0) {  // the box runs to the end of what holds it
    size = end - at;
  }
  if (size < header || size > end - at) return std::nullopt;
  const auto length = static_cast<std::size_t>(size);
  return Box{b.Text().substr(at + 4, 4), at + header, at + length};
}

// The first box of this type among those in [at, end).
std::optional<Box> FindBox(const Bytes& b, std::size_t at, std::size_t end, std::string_view type) {
  while (at < end) {
    const std::optional<Box> box = BoxAt(b, at, end);
    if (!box) return std::nullopt;
    if (box->type == type) return box;
    at = box->end;
  }
  return std::nullopt;
}

// The index-th (from 1) box in [at, end).
std::optional<Box> NthBox(const Bytes& b, std::size_t at, std::size_t end, std::uint32_t index) {
  for (std::uint32_t i = 1; at < end; ++i) {
    const std::optional<Box> box = BoxAt(b, at, end);
    if (!box) return std::nullopt;
    if (i == index) return box;
    at = box->end;
  }
  return std::nullopt;
}

// True when the ftyp box names AVIF as its major brand or among the compatible ones.
bool IsAvif(const Bytes& b) {
  const std::optional<Box> ftyp = BoxAt(b, 0, b.size());
  if (!ftyp || ftyp->type != "ftyp" || ftyp->end - ftyp->body < 8) return false;
  for (std::size_t at = ftyp->body; at + 4 <= ftyp->end; at += at == ftyp->body ? 8 : 4) {
    if (b.Is(at, "avif") || b.Is(at, "avis")) return true;
  }
  return false;
}

// The ispe property of the item `item`, as ipma associates ipco's properties with items.
std::optional<ImageSize> ItemSize(const Bytes& b, const Box& iprp, std::uint32_t item) {
  const std::optional<Box> ipco = FindBox(b, iprp.body, iprp.end, "ipco");
  if (!ipco) return std::nullopt;
  for (std::size_t at = iprp.body; at < iprp.end;) {
    const std::optional<Box> ipma = BoxAt(b, at, iprp.end);
    if (!ipma) return std::nullopt;
    at = ipma->end;
    if (ipma->type != "ipma") continue;
    // A full box: version and flags, the count of entries, then each item's associations.
    if (ipma->end - ipma->body < 8) return std::nullopt;
    const std::uint8_t version = b.U8(ipma->body);
    const bool wide_index = (b.U8(ipma->body + 3) & 1) != 0;
    const std::uint32_t entries = b.Be32(ipma->body + 4);
    std::size_t p = ipma->body + 8;
    for (std::uint32_t e = 0; e < entries; ++e) {
      const std::size_t id_bytes = version < 1 ? 2 : 4;
      if (ipma->end - p < id_bytes + 1) return std::nullopt;
      const std::uint32_t id = version < 1 ? b.Be16(p) : b.Be32(p);
      const std::uint32_t associations = b.U8(p + id_bytes);
      p += id_bytes + 1;
      const std::size_t each = wide_index ? 2 : 1;
      if ((ipma->end - p) / each < associations) return std::nullopt;
      if (id == item) {
        // The image's size, turned a quarter either way by its irot (browsers apply it, and
        // mirror by imir, which keeps the size; they do not crop by clap).
        std::optional<ImageSize> size;
        bool quarter_turn = false;
        for (std::uint32_t a = 0; a < associations; ++a) {
          const std::uint32_t index = wide_index ? b.Be16(p + 2 * a) & 0x7FFF : b.U8(p + a) & 0x7Fu;
          if (index == 0) continue;
          const std::optional<Box> property = NthBox(b, ipco->body, ipco->end, index);
          if (property && property->type == "irot") {
            if (property->end == property->body) return std::nullopt;
            quarter_turn = (b.U8(property->body) & 1) != 0;
          }
          if (!property || property->type != "ispe" || size) continue;
          // A full box, then the width and the height.
          if (property->end - property->body < 12) return std::nullopt;
          size = Sized(b.Be32(property->body + 4), b.Be32(property->body + 8));
          if (!size) return std::nullopt;
        }
        if (size && quarter_turn) std::swap(size->width, size->height);
        return size;
      }
      p += each * associations;
    }
  }
  return std::nullopt;
}

std::optional<ImageSize> Avif(const Bytes& b) {
  const std::optional<Box> meta = FindBox(b, 0, b.size(), "meta");
  // A full box: its children follow the version and flags.
  if (!meta || meta->end - meta->body < 4) return std::nullopt;
  const std::size_t children = meta->body + 4;
  const std::optional<Box> pitm = FindBox(b, children, meta->end, "pitm");
  const std::optional<Box> iprp = FindBox(b, children, meta->end, "iprp");
  if (!pitm || !iprp || pitm->end - pitm->body < 6) return std::nullopt;
  const bool wide = b.U8(pitm->body) != 0;
  if (wide && pitm->end - pitm->body < 8) return std::nullopt;
  const std::uint32_t item = wide ? b.Be32(pitm->body + 4) : b.Be16(pitm->body + 4);
  return ItemSize(b, *iprp, item);
}

// SVG's text, read as XML's white space and its attributes' values.
bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimXml(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// True for a number as SVG writes one: a sign, digits with perhaps a point (or a point and
// digits), perhaps an exponent.
bool IsNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    }
    if (i == exponent) return false;
  }
  return i == text.size();
}

// The number of a text that IsNumber accepts, read without regard to the locale; 0 when it is
// too large or too small for a double.
double NumberOf(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
#ifdef __GLIBC__
  // The C library's reader in its own "C" locale rounds as from_chars does; the C++ library's
  // from_chars would bring in libm (for the rounding mode), a library more to load at every
  // start of the command line tool.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string copy(text);
  errno = 0;
  value = ::strtod_l(copy.c_str(), nullptr, c_locale);
  if (errno == ERANGE && (value == 0 || value > DBL_MAX)) value = 0;
#else
  std::from_chars(text.data(), text.data() + text.size(), value);
#endif
  return value;
}

// viewBox="min-x min-y width height", separated by white space and perhaps one comma: its
// width divided by its height, or nothing when it does not hold four numbers with a width and a
// height above 0.
std::optional<double> ViewBoxRatio(std::string_view text) {
  std::string_view parts[4];
  std::size_t count = 0;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    if (at == text.size()) break;
    if (count == 4) return std::nullopt;
    std::size_t end = at;
    while (end < text.size() && !IsXmlSpace(text[end]) && text[end] != ',') ++end;
    parts[count++] = text.substr(at, end - at);
    at = end;
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    if (at < text.size() && text[at] == ',') ++at;
  }
  if (count != 4) return std::nullopt;
  for (const std::string_view part : parts) {
    if (!IsNumber(part)) return std::nullopt;
  }
  const double width = NumberOf(parts[2]);
  const double height = NumberOf(parts[3]);
  if (!(width > 0 && height > 0 && std::isfinite(width / height) && width / height > 0)) {
    return std::nullopt;
  }
  return width / height;
}

// An attribute's value as XML gives it: character references (&#52; &#x34;) and the five
// predefined entities replaced; nothing when it holds another entity, which only a DTD defines.
std::optional<std::string> XmlValue(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view name = raw.substr(i + 1, end - i - 1);
    i = end;
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                     [&](const auto& e) { return e.first == name; });
    if (entity != std::end(kEntities)) {
      out += entity->second;
      continue;
    }
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x';
    std::uint32_t c = 0;
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    for (const char d : digits) {
      const int v = d >= '0' && d <= '9'          ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
      if (v < 0) return std::nullopt;
      c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
    }
    // Only ASCII can be part of a length: anything else makes the value no length anyway.
    if (c == 0 || c >= 0x80) return std::nullopt;
    out += static_cast<char>(c);
  }
  return out;
}

// What a width or height attribute of the root says: a length in pixels, or "auto" (none
// given, a percentage, "auto"), or nothing when the size cannot be told from the file alone (a
// unit of the font's, of the window, a calc(), anything else that is not a length).
struct Side {
  bool automatic = false;
  double pixels = 0;
};
std::optional<Side> SideOf(std::optional<std::string_view> raw, bool font_set) {
  if (!raw) return Side{true};
  const std::optional<std::string> value = XmlValue(*raw);
  if (!value) return std::nullopt;
  const std::string_view text = TrimXml(*value);
  if (text == "auto") return Side{true};
  // The number, as CSS writes one, then its unit.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t before = digits;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    if (digits == before) return std::nullopt;  // "10." is no number
  }
  if (digits == 0) return std::nullopt;
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (text[e] == '+' || text[e] == '-') ++e;
    if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
      for (i = e; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      }
    }
  }
  const double number = NumberOf(text.substr(0, i));
  std::string unit(text.substr(i));
  for (char& c : unit) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (unit == "%") return Side{true};  // of a size the image does not have: as if none
  // CSS's absolute units in pixels; em and rem at the initial font size, 16px.
  static constexpr std::pair<std::string_view, double> kUnits[] = {
      {"", 1},           {"px", 1},         {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4},
      {"q", 96 / 101.6}, {"pt", 96.0 / 72}, {"pc", 16}, {"em", 16},        {"rem", 16}};
  const auto found = std::find_if(std::begin(kUnits), std::end(kUnits),
                                  [&](const auto& u) { return u.first == unit; });
  if (found == std::end(kUnits)) return std::nullopt;
  if (found->first.ends_with("em") && font_set) return std::nullopt;
  const double pixels = number * found->second;
  if (!std::isfinite(pixels)) return std::nullopt;
  return Side{false, pixels};
}

// The size a browser gives an SVG image from its root's width and height and the ratio of its
// viewBox: a side left out follows the other by the ratio, or is the default 300 by 150; with
// neither, the ratio fits within 300 by 150. Sides are rounded to whole pixels, as browsers
// give an image's natural size; a side of 0 is no size.
std::optional<ImageSize> SvgSize(Side width, Side height, std::optional<double> ratio) {
  double w = width.pixels, h = height.pixels;
  if (width.automatic && height.automatic) {
    w = 300, h = 150;
    if (ratio) {
      if (*ratio >= 2) {
        h = 300 / *ratio;
      } else {
        w = 150 * *ratio;
      }
    }
  } else if (width.automatic) {
    w = ratio ? h * *ratio : 300;
  } else if (height.automatic) {
    h = ratio ? w / *ratio : 150;
  }
  if (!(w >= 0.5 && h >= 0.5 && w < kMostSide && h < kMostSide)) return std::nullopt;
  // Both are positive here, so dropping the fraction rounds down.
  return Sized(static_cast<std::uint64_t>(w + 0.5), static_cast<std::uint64_t>(h + 0.5));
}

// True when the text at `at` starts an SVG: a BOM, white space, an XML declaration, processing
// instructions, comments and a DOCTYPE, then "<svg". Sets `at` to the root element's name.
bool FindSvgRoot(std::string_view text, std::size_t& at) {
  at = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (;;) {
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    const std::string_view rest = text.substr(at);
    if (rest.substr(0, 2) == "<?") {
      const std::size_t end = rest.find("?>", 2);
      if (end == std::string_view::npos) return false;
      at += end + 2;
    } else if (rest.substr(0, 4) == "<!--") {
      const std::size_t end = rest.find("-->", 4);
      if (end == std::string_view::npos) return false;
      at += end + 3;
    } else if (rest.substr(0, 9) == "<!DOCTYPE") {
      // Up to the '>' outside the internal subset's brackets.
      std::size_t i = 9, depth = 0;
      for (; i < rest.size() && (rest[i] != '>' || depth > 0); ++i) {
        if (rest[i] == '[') ++depth;
        if (rest[i] == ']' && depth > 0) --depth;
      }
      if (i == rest.size()) return false;
      at += i + 1;
    } else {
      if (rest.substr(0, 4) != "<svg" || rest.size() < 5) return false;
      const char after = rest[4];
      at += 1;
      return IsXmlSpace(after) || after == '>' || after == '/';
    }
  }
}

std::optional<ImageSize> Svg(std::string_view text) {
  std::size_t at = 0;
  if (!FindSvgRoot(text, at)) return std::nullopt;
  at += 3;  // "svg"
  std::optional<std::string_view> width, height, view_box;
  // em is the root's font size, which a style sheet or the root's own style may set.
  bool font_set = text.find("<style") != std::string_view::npos;
  // The root's attributes, to the end of its start tag; a tag cut short tells nothing.
  for (;;) {
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    if (at == text.size()) return std::nullopt;
    if (text[at] == '>' || text.substr(at, 2) == "/>") break;
    const std::size_t name_at = at;
    while (at < text.size() && !IsXmlSpace(text[at]) && text[at] != '=' && text[at] != '>' &&
           text[at] != '/') {
      ++at;
    }
    const std::string_view name = text.substr(name_at, at - name_at);
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    if (name.empty() || at == text.size() || text[at] != '=') return std::nullopt;
    ++at;
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    if (at == text.size() || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
    const char quote = text[at++];
    const std::size_t end = text.find(quote, at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view value = text.substr(at, end - at);
    at = end + 1;
    if (name == "width") width = value;
    if (name == "height") height = value;
    if (name == "viewBox") view_box = value;
    if (name == "style" || name == "font-size" || name == "font" || name == "class") {
      font_set = true;
    }
  }
  const std::optional<Side> w = SideOf(width, font_set);
  const std::optional<Side> h = SideOf(height, font_set);
  if (!w || !h) return std::nullopt;
  return SvgSize(*w, *h, view_box ? ViewBoxRatio(*view_box) : std::nullopt);
}

}  // namespace

std::optional<ImageSize> ImageSizeOf(const std::uint8_t* head, std::size_t n) {
  const Bytes b(head, std::min(n, kImageHeadBytes));
  if (b.Is(0, "\x89PNG\r\n\x1A\n")) return Png(b);
  if (b.Is(0, "GIF87a") || b.Is(0, "GIF89a")) return Gif(b);
  if (b.Is(0, "\xFF\xD8")) return Jpeg(b);
  if (b.Is(0, "BM")) return Bmp(b);
  if (b.Is(0, "RIFF") && b.Is(8, "WEBP")) return Webp(b);
  if (b.Is(0, std::string_view("\0\0\1\0", 4))) return Ico(b);
  if (b.Is(4, "ftyp")) return IsAvif(b) ? Avif(b) : std::nullopt;
  return Svg(b.Text());
}

}  // namespace content

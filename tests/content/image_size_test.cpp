// Image sizes from hand-built headers, the smallest each format allows: the size each gives,
// and no size (never a wrong one) for each one cut short or not holding together.
#include "content/image_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using content::ImageSize;
using namespace std::string_literals;

// High byte first, as PNG, JPEG and AVIF boxes store numbers: 0x0112 gives the bytes 01 12. The
// casts keep eight bits each, so anything above 0xFFFF is silently dropped.
std::string Be16(unsigned v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
// The upper half goes first, so 13 gives 00 00 00 0D. The mask on the lower half is what keeps it
// within Be16's range.
std::string Be32(std::uint32_t v) {
  return Be16(v >> 16) + Be16(v & 0xFFFF);
}
// Low byte first, for GIF, BMP, WebP, ICO and little-endian TIFF: 300 is 0x012C and gives 2C 01.
std::string Le16(unsigned v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
// Here the lower half comes first, the reverse of Be32, so that all four bytes run from low to
// high: 40 gives 28 00 00 00.
std::string Le32(std::uint32_t v) {
  return Le16(v & 0xFFFF) + Le16(v >> 16);
}
// Built by count, because a literal "\0" taken as a C string ends at its first zero byte and would
// give an empty string.
std::string Zeros(std::size_t n) {
  return std::string(n, '\0');
}

// The signature takes 8 bytes, IHDR's length and type 8 more, and the two sides 8 again, so the
// size is known after 24 bytes. The 13 is the length of IHDR's data: 4 + 4 + 2 + 3. The chunk's
// CRC is left off, so this string must not have further chunks appended; PngChunk builds complete
// ones for that.
std::string Png(std::uint32_t w, std::uint32_t h) {
  return "\x89PNG\r\n\x1A\n" + Be32(13) + "IHDR" + Be32(w) + Be32(h) + "\x08\x06" + Zeros(3);
}
// The sides are 16-bit and follow the 6-byte signature directly: width at 6, height at 8, both
// read by byte 10.
std::string Gif(unsigned w, unsigned h) {
  return "GIF89a" + Le16(w) + Le16(h) + Zeros(3);
}
// A JPEG segment: its marker and its contents with their length.
std::string Segment(unsigned marker, const std::string& body) {
  // The length field counts its own two bytes but not the marker, hence the + 2: the 9-byte body
  // that Sof passes is stored with length 11 and the segment takes 13 bytes. The field has 16
  // bits, so a body can be at most 65533 bytes before the length wraps.
  return std::string{'\xFF', static_cast<char>(marker)} +
         Be16(static_cast<unsigned>(body.size()) + 2) + body;
}
// A frame header stores the height before the width, the reverse of the arguments here. The
// leading 8 is the sample precision, and one component of three bytes follows its count; the s
// suffix keeps that component's last byte, which is zero.
std::string Sof(unsigned marker, unsigned w, unsigned h) {
  return Segment(marker, "\x08" + Be16(h) + Be16(w) + "\x01\x01\x11\x00"s);
}
const std::string kSoi = "\xFF\xD8";
// The file header is 14 bytes, and the 40 after it is the DIB header's own size, which tells the
// reader that the sides are 32-bit. Width is at 18 and height at 22, so 26 bytes hold the size.
// Negative sides are passed in as their two's complement, since the parameters are unsigned.
std::string Bmp(std::uint32_t w, std::uint32_t h) {
  return "BM" + Zeros(12) + Le32(40) + Le32(w) + Le32(h) + Le16(1) + Le16(24) + Zeros(24);
}
// The RIFF size counts what follows it, the four bytes of "WEBP" included, hence the + 4. The
// chunk must bring its own tag and length.
std::string Riff(const std::string& chunk) {
  return "RIFF" + Le32(static_cast<std::uint32_t>(chunk.size() + 4)) + "WEBP" + chunk;
}
// A directory entry is 16 bytes and gives a side one byte, so 256 has to be written as 0. The 14
// zeros stand for the fields the size does not depend on.
std::string IcoEntry(unsigned w, unsigned h) {
  return std::string{static_cast<char>(w), static_cast<char>(h)} + Zeros(14);
}
// The count is passed apart from the entries so that a test can claim more entries than it
// supplies. The fixed part is 6 bytes: two zeros, type 1 for an icon, and the count.
std::string Ico(const std::string& entries, unsigned count) {
  return Zeros(2) + Le16(1) + Le16(count) + entries;
}
// A box's size includes its own 8 bytes of size and type. Nested boxes are built from the inside
// out, so an outer size covers the complete inner ones.
std::string Box(const std::string& type, const std::string& body) {
  return Be32(static_cast<std::uint32_t>(body.size() + 8)) + type + body;
}
const std::string kFull = Zeros(4);  // a full box's version and flags
// The sides come after the version and flags, so the box takes 8 + 4 + 4 + 4 = 20 bytes.
std::string Ispe(std::uint32_t w, std::uint32_t h) {
  return Box("ispe", kFull + Be32(w) + Be32(h));
}
// An AVIF whose primary item is `primary`, with its properties and their associations.
std::string Avif(unsigned primary, const std::string& properties, const std::string& ipma) {
  // The meta box is a full box, so its children start after four bytes of version and flags, while
  // iprp and ipco hold their children directly. Finding the size takes three steps: pitm names the
  // primary item, ipma lists that item's property numbers, and those count the boxes in ipco from
  // 1. The order of `properties` therefore decides which number means which box. The pitm here has
  // version 0, so `primary` must fit 16 bits.
  return Box("ftyp", "avif" + Zeros(4) + "mif1avif") +
         Box("meta", kFull + Box("hdlr", kFull + Zeros(4) + "pict" + Zeros(13)) +
                         Box("pitm", kFull + Be16(primary)) +
                         Box("iprp", Box("ipco", properties) + Box("ipma", ipma)));
}
// An ipma of version 0 with one-byte indexes: each item and the properties it has.
std::string Ipma(std::initializer_list<std::pair<unsigned, std::string>> items) {
  // The number of entries takes 32 bits even in version 0; it is the item numbers that are 16-bit
  // there.
  std::string out = kFull + Be32(static_cast<std::uint32_t>(items.size()));
  for (const auto& [item, indexes] : items) {
    // Each index byte holds the property's number in its low seven bits and the "essential" flag
    // in the top one: "\x81" is property 1, marked essential, and "\x02\x83" is property 2 plus
    // property 3 marked essential. A reader that kept the top bit would look for property 129.
    out += Be16(item) + static_cast<char>(indexes.size()) + indexes;
  }
  return out;
}

// The length is passed explicitly because the headers are full of zero bytes, at which a C string
// would end.
std::optional<ImageSize> SizeOf(const std::string& bytes) {
  return content::ImageSizeOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

struct Row {
  const char* what;
  // A plain literal converted to this string stops at its first zero byte, so rows with zeros
  // inside a literal use the s suffix or give a length.
  std::string bytes;
  std::optional<ImageSize> size;  // nothing: no size
};

// Only EXPECT is used, so a failing row does not keep the later ones from being checked, and the
// trace puts the row's name into its failure message.
void ExpectSizes(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::optional<ImageSize> size = SizeOf(row.bytes);
    EXPECT_EQ(size.has_value(), row.size.has_value());
    // When just one side has a size, the comparison above has already failed the row; going on
    // would read an empty optional.
    if (size && row.size) {
      EXPECT_EQ(size->width, row.size->width);
      EXPECT_EQ(size->height, row.size->height);
    }
  }
}

// Every header of a format cut at each of its lengths gives no size, none a wrong one.
void ExpectCutsGiveNothing(const std::string& whole, std::size_t needed) {
  // The two checks together pin `needed` exactly. If it were set too high, one of the cuts in this
  // loop would already give a size and fail; if too low, the last check, which takes precisely
  // `needed` bytes, would find none.
  for (std::size_t n = 0; n < needed; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(SizeOf(whole.substr(0, n)), std::nullopt);
  }
  EXPECT_NE(SizeOf(whole.substr(0, needed)), std::nullopt);
}

// BMP sides are signed: -5 is stored as 0xFFFFFFFB and marks a top-down picture, so its size is 5,
// while 0x80000000 has no positive counterpart in 32 bits and gives nothing. A DIB header of 12
// bytes has 16-bit sides, which is why its row uses Le16. For ICO the area decides, not the place
// in the list: 48 x 32 is 1536 pixels against 1024 for 32 x 32 and 256 for 16 x 16.
TEST(ImageSize, BinaryFormatsGiveTheirHeadersSize) {
  // The WebP rows pack their sides in three ways. Lossy keeps 14 bits a side with two scaling bits
  // above, so 0xC000 | 33 must read as 33; its first byte is even for a key frame, hence 0x10
  // against 0x11. Lossless stores both sides less one in 14 bits each, 98 and 39 for 99 x 40, with
  // the version from bit 29 up. Extended stores them less one in 24 bits: FF FF FF is 0x1000000,
  // and 00 00 01 is 0x10000, so the height is 0x10001.
  ExpectSizes({
      {"png", Png(16, 9), ImageSize{16, 9}},
      {"png, the largest side", Png(0x7FFFFFFF, 1), ImageSize{0x7FFFFFFF, 1}},
      {"png, a side past 2^31 - 1", Png(0x80000000, 1), std::nullopt},
      {"png, zero width", Png(0, 9), std::nullopt},
      {"png, another chunk first", "\x89PNG\r\n\x1A\n" + Be32(13) + "IHDX" + Be32(1) + Be32(1),
       std::nullopt},
      {"gif89a", Gif(300, 2), ImageSize{300, 2}},
      {"gif87a", "GIF87a" + Le16(1) + Le16(65535), ImageSize{1, 65535}},
      {"gif, zero height", Gif(1, 0), std::nullopt},
      {"bmp", Bmp(7, 5), ImageSize{7, 5}},
      {"bmp, top-down (negative height)", Bmp(7, static_cast<std::uint32_t>(-5)), ImageSize{7, 5}},
      {"bmp, the most negative height", Bmp(7, 0x80000000), std::nullopt},
      {"bmp, negative width", Bmp(static_cast<std::uint32_t>(-7), 5), std::nullopt},
      {"bmp, core header (16-bit sides)", "BM" + Zeros(12) + Le32(12) + Le16(640) + Le16(480),
       ImageSize{640, 480}},
      {"bmp, unknown header size", "BM" + Zeros(12) + Le32(8) + Le32(7) + Le32(5), std::nullopt},
      {"webp lossy",
       Riff("VP8 " + Le32(10) + "\x10\x02\x00\x9D\x01\x2A"s + Le16(0xC000 | 33) +
            Le16(0x4000 | 17)),
       ImageSize{33, 17}},
      {"webp lossy, not a key frame",
       Riff("VP8 " + Le32(10) + "\x11\x02\x00\x9D\x01\x2A"s + Le16(33) + Le16(17)), std::nullopt},
      {"webp lossy, no start code",
       Riff("VP8 " + Le32(10) + "\x10\x02\x00\x9D\x01\x2B"s + Le16(33) + Le16(17)), std::nullopt},
      {"webp lossless", Riff("VP8L" + Le32(5) + "\x2F" + Le32((99 - 1) | (40 - 1) << 14)),
       ImageSize{99, 40}},
      {"webp lossless, the largest", Riff("VP8L" + Le32(5) + "\x2F" + Le32(0x0FFFFFFF)),
       ImageSize{16384, 16384}},
      {"webp lossless, version 1", Riff("VP8L" + Le32(5) + "\x2F" + Le32(1u << 29)), std::nullopt},
      {"webp lossless, wrong signature", Riff("VP8L" + Le32(5) + "\x2E" + Le32(0)), std::nullopt},
      {"webp extended", Riff("VP8X" + Le32(10) + Zeros(4) + "\xFF\xFF\xFF" + "\x00\x00\x01"s),
       ImageSize{0x1000000, 0x10001}},
      {"webp, unknown chunk", Riff("ALPH" + Le32(10) + Zeros(10)), std::nullopt},
      {"ico, the entry with the most pixels",
       Ico(IcoEntry(16, 16) + IcoEntry(48, 32) + IcoEntry(32, 32), 3), ImageSize{48, 32}},
      {"ico, 0 stands for 256", Ico(IcoEntry(16, 16) + IcoEntry(0, 0), 2), ImageSize{256, 256}},
      {"ico, no entries", Ico("", 0), std::nullopt},
      {"ico, fewer entries than counted", Ico(IcoEntry(16, 16), 2), std::nullopt},
  });
}

TEST(ImageSize, JpegTakesTheFirstFrameHeaderPastEveryOtherSegment) {
  // The explicit length 5 keeps the zero that ends "JFIF", giving the usual 14-byte body.
  const std::string app0 = Segment(0xE0, std::string("JFIF\0", 5) + Zeros(9));
  // An EXIF block that holds bytes looking like a frame header of its own.
  const std::string exif = Segment(0xE1, std::string("Exif\0\0", 6) + Sof(0xC0, 1, 1) + Zeros(40));
  // C4, C8 and CC lie among the frame markers C0 to CF but are not frames, so a plain range check
  // would fail those rows. FF D0 and FF 01 have no length; reading one would skip into the frame.
  // Most of the broken rows have a valid 1 x 1 frame behind the damage, so a reader that searched
  // ahead for it would give a wrong size instead of none. In the short frame, length 5 leaves
  // three bytes of contents, so the width lies outside the segment although its bytes are there.
  ExpectSizes({
      {"baseline", kSoi + Sof(0xC0, 640, 480), ImageSize{640, 480}},
      {"after JFIF and EXIF", kSoi + app0 + exif + Segment(0xDB, Zeros(65)) + Sof(0xC0, 20, 10),
       ImageSize{20, 10}},
      {"progressive", kSoi + Sof(0xC2, 3, 4), ImageSize{3, 4}},
      {"arithmetic, lossless", kSoi + Sof(0xCB, 5, 6), ImageSize{5, 6}},
      {"fill bytes before a marker", kSoi + "\xFF\xFF" + Sof(0xC1, 7, 8), ImageSize{7, 8}},
      {"stand-alone markers", kSoi + "\xFF\xD0\xFF\x01" + Sof(0xC0, 9, 9), ImageSize{9, 9}},
      {"DHT is no frame", kSoi + Segment(0xC4, Zeros(20)) + Sof(0xC0, 2, 2), ImageSize{2, 2}},
      {"JPG and DAC are no frames",
       kSoi + Segment(0xC8, Zeros(7)) + Segment(0xCC, Zeros(7)) + Sof(0xC0, 2, 3), ImageSize{2, 3}},
      {"no lines yet (DNL)", kSoi + Sof(0xC0, 640, 0), std::nullopt},
      {"the scan before any frame", kSoi + Segment(0xDA, Zeros(10)) + Sof(0xC0, 1, 1),
       std::nullopt},
      {"the end before any frame", kSoi + "\xFF\xD9" + Sof(0xC0, 1, 1), std::nullopt},
      {"no marker where one must be", kSoi + "\x00"s + Sof(0xC0, 1, 1), std::nullopt},
      {"a segment length under 2", kSoi + "\xFF\xE0\x00\x01"s + Sof(0xC0, 1, 1), std::nullopt},
      {"a frame header too short", kSoi + "\xFF\xC0\x00\x05\x08\x00\x01\x00\x01"s, std::nullopt},
      {"a segment past the end", kSoi + "\xFF\xE1\xFF\xFF" + Sof(0xC0, 1, 1), std::nullopt},
  });
}

TEST(ImageSize, AvifGivesThePrimaryItemsIspe) {
  // Two images: a thumbnail's ispe comes first, the primary item's second.
  const std::string properties = Ispe(64, 48) + Box("pixi", kFull + "\x01\x08") + Ispe(1920, 1080);
  // In `properties`, 1 is the 64 x 48 ispe, 2 is pixi and 3 is the 1920 x 1080 ispe, so item 2
  // with "\x02\x83" gets the large size and with "\x02" alone gets none. An irot of 1 or 3 is a
  // quarter turn either way and swaps 20 x 30 to 30 x 20; 2 is a half turn and does not. A box
  // size of 1 means that a 64-bit size follows the type; the last row's is 0xFFFFFFFF00000000,
  // which must not overflow when added to a position.
  ExpectSizes({
      {"one image", Avif(1, Ispe(20, 30), Ipma({{1, "\x81"}})), ImageSize{20, 30}},
      {"the primary item's, not the first",
       Avif(2, properties, Ipma({{1, std::string("\x01\x02", 2)}, {2, "\x02\x83"}})),
       ImageSize{1920, 1080}},
      {"the primary item has no ispe", Avif(2, properties, Ipma({{1, "\x01"}, {2, "\x02"}})),
       std::nullopt},
      {"the primary item is not listed", Avif(3, properties, Ipma({{1, "\x01"}})), std::nullopt},
      {"a 32-bit primary item (pitm version 1)",
       Box("ftyp", "avif" + Zeros(4)) +
           Box("meta", kFull + Box("pitm", "\x01"s + Zeros(3) + Be32(0x10002)) +
                           Box("iprp", Box("ipco", Ispe(5, 6)) +
                                           Box("ipma", "\x01"s + Zeros(3) + Be32(1) +
                                                           Be32(0x10002) + "\x01\x01"))),
       ImageSize{5, 6}},
      // Its item number cut short would read the next box's length as its low half: item 0.
      {"a 32-bit primary item cut short",
       Box("ftyp", "avif" + Zeros(4)) +
           Box("meta", kFull + Box("pitm", "\x01"s + Zeros(3) + Be16(0)) +
                           Box("iprp", Box("ipco", Ispe(5, 6)) + Box("ipma", Ipma({{0, "\x01"}})))),
       std::nullopt},
      {"a property index past ipco", Avif(1, Ispe(20, 30), Ipma({{1, "\x05"}})), std::nullopt},
      // irot turns it by a quarter, or not; imir and clap keep the size a browser draws.
      {"irot 1", Avif(1, Ispe(20, 30) + Box("irot", "\x01"), Ipma({{1, "\x81\x82"}})),
       ImageSize{30, 20}},
      {"irot 3 before ispe", Avif(1, Box("irot", "\x03") + Ispe(20, 30), Ipma({{1, "\x81\x82"}})),
       ImageSize{30, 20}},
      {"irot 2", Avif(1, Ispe(20, 30) + Box("irot", "\x02"), Ipma({{1, "\x81\x82"}})),
       ImageSize{20, 30}},
      {"another item's irot",
       Avif(1, Ispe(20, 30) + Box("irot", "\x01"), Ipma({{1, "\x81"}, {2, "\x82"}})),
       ImageSize{20, 30}},
      {"imir and clap",
       Avif(1, Ispe(20, 30) + Box("imir", "\x00") + Box("clap", Zeros(32)),
            Ipma({{1, "\x81\x82\x83"}})),
       ImageSize{20, 30}},
      {"an empty irot", Avif(1, Ispe(20, 30) + Box("irot", ""), Ipma({{1, "\x81\x82"}})),
       std::nullopt},
      {"ipma's entries past its end", Avif(1, Ispe(20, 30), kFull + Be32(2) + Be16(2) + "\x01\x01"),
       std::nullopt},
      {"not an AVIF brand",
       Box("ftyp", "heic" + Zeros(4) + "mif1") + Box("meta", kFull + Box("pitm", kFull + Be16(1))),
       std::nullopt},
      {"a box longer than what holds it",
       Box("ftyp", "avif" + Zeros(4)) + Be32(0xFFFFFFF0) + "meta" + kFull, std::nullopt},
      {"a 64-bit box size past the end",
       Box("ftyp", "avif" + Zeros(4)) + Be32(1) + "meta" + Be32(0xFFFFFFFF) + Be32(0),
       std::nullopt},
  });
}

// The size a browser gives the SVG as an image: the root's width and height in any absolute
// unit, rounded; a side left out follows the other by the viewBox's ratio, or is the default
// 300 by 150. What only the page could tell (a font's unit, a viewport's, calc()) is no size.
TEST(ImageSize, SvgGivesTheSizeABrowserGivesIt) {
  // Units convert at 96 pixels an inch: 10cm is 10 / 2.54 x 96 = 377.95, so 378; 40Q is 10mm, so
  // 38; 36pt and 3pc are both 48. With a viewBox alone, the ratio is fitted into 300 by 150: 32 to
  // 8 gives 300 x 75, but 10.5 to 20.4 would be 583 high at full width, so the height is held at
  // 150 and the width becomes 77.2. The calc() row needs the R"x( delimiter because its text
  // contains )" itself.
  ExpectSizes({
      {"unitless", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="24">)",
       ImageSize{16, 24}},
      {"px, single quotes, spaces", "<svg width = ' 16PX ' height='24.0px'/>", ImageSize{16, 24}},
      {"after a BOM, declaration, comment and DOCTYPE",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n"
       "<!DOCTYPE svg [<!ENTITY a \"b\">]>\n<svg\nwidth=\"3\"\nheight=\"4\">",
       ImageSize{3, 4}},
      {"fractions rounded", R"(<svg width="10.5" height="10.49" viewBox="0 0 21 21">)",
       ImageSize{11, 10}},
      {"exponents", R"(<svg width="1e2" height=".5E1">)", ImageSize{100, 5}},
      {"absolute units", R"(<svg width="10cm" height="1in">)", ImageSize{378, 96}},
      {"mm, Q, pt and pc", R"(<svg width="40Q" height="36pt">)", ImageSize{38, 48}},
      {"mm and pc", R"(<svg width="10mm" height="3pc">)", ImageSize{38, 48}},
      {"em at 16px", R"(<svg width="2em" height="1.5rem" viewBox="0 0 10 20">)", ImageSize{32, 24}},
      {"references in the values", R"(<svg width="&#52;8" height="2&#x34;" viewBox="0 0 1 1">)",
       ImageSize{48, 24}},
      {"height from the viewBox", R"(<svg width="48" viewBox="0 0 24 24">)", ImageSize{48, 48}},
      {"width from the viewBox", R"(<svg height="48" viewBox="-1.5,2e1, 24,12">)",
       ImageSize{96, 48}},
      {"a percentage is left out", R"(<svg width="50%" height="24" viewBox="0 0 1 1">)",
       ImageSize{24, 24}},
      {"the viewBox alone, wide", R"(<svg viewBox="0 0 32 8">)", ImageSize{300, 75}},
      {"the viewBox alone, tall", R"(<svg width="auto" viewBox="0 0 10.5 20.4">)",
       ImageSize{77, 150}},
      {"no size at all", R"(<svg><rect width="5" height="5"/></svg>)", ImageSize{300, 150}},
      {"width alone", R"(<svg width="16">)", ImageSize{16, 150}},
      {"a viewBox of three numbers", R"(<svg width="16" viewBox="0 0 16">)", ImageSize{16, 150}},
      {"a viewBox of no area", R"(<svg height="16" viewBox="0 0 0 5">)", ImageSize{300, 16}},
      {"em with a style of its own", R"(<svg width="2em" height="1" style="font-size:9px">)",
       std::nullopt},
      {"em under a style sheet", R"(<svg width="2em" height="1"><style>)", std::nullopt},
      {"ex, the font's", R"(<svg width="2ex" height="1">)", std::nullopt},
      {"the viewport's", R"(<svg width="10vw" height="1">)", std::nullopt},
      {"calc()", R"x(<svg width="calc(1px + 2px)" height="1">)x", std::nullopt},
      {"not a number", R"(<svg width="10." height="1">)", std::nullopt},
      {"an entity of a DTD", R"(<svg width="&w;" height="1">)", std::nullopt},
      {"zero", R"(<svg width="0" height="16">)", std::nullopt},
      {"rounded to zero", R"(<svg width="0.4" height="16">)", std::nullopt},
      {"negative", R"(<svg width="-5" height="16">)", std::nullopt},
      {"too long", R"(<svg width="1e10" height="16">)", std::nullopt},
      {"the start tag cut short", R"(<svg width="16" height="16")", std::nullopt},
      {"an attribute without a value", R"(<svg width height="16">)", std::nullopt},
      {"another root", R"(<svgx width="16" height="16">)", std::nullopt},
      {"not markup", "hello", std::nullopt},
      {"nothing", "", std::nullopt},
  });
}

// TIFF's header and one IFD holding the orientation, in either byte order.
std::string Tiff(unsigned orientation, bool big_endian = true) {
  // The 8 is the offset of the IFD, right after the header. It has one entry: tag 0x0112, type 3
  // (16-bit), count 1 and the value. The value field is four bytes wide and a 16-bit value sits in
  // its first two, hence Zeros(2) after it; the last Zeros(4) says that no other IFD follows. In
  // all that makes 8 + 2 + 12 + 4 = 26 bytes.
  if (big_endian)
    return "MM\0*"s + Be32(8) + Be16(1) + Be16(0x0112) + Be16(3) + Be32(1) + Be16(orientation) +
           Zeros(2) + Zeros(4);
  // The value stays in the first two bytes of its field in this order too, so the padding still
  // comes after it.
  return "II*\0"s + Le32(8) + Le16(1) + Le16(0x0112) + Le16(3) + Le32(1) + Le16(orientation) +
         Zeros(2) + Zeros(4);
}
// Offsets inside the TIFF data count from its byte-order mark, not from "Exif", so the same Tiff()
// string works behind this prefix and bare in a PNG chunk.
std::string Exif(unsigned orientation, bool big_endian = true) {
  return Segment(0xE1, std::string("Exif\0\0", 6) + Tiff(orientation, big_endian));
}
// The length counts the data alone, without the type or the CRC. The CRC is left as zeros, so the
// sizes expected of these chunks hold only while the reader does not verify it.
std::string PngChunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Zeros(4);
}

// A quarter turn by EXIF's orientation (5 to 8) swaps the sides, as browsers draw the picture:
// in a JPEG's first EXIF block before the scan, in a PNG's eXIf chunk before the image data.
TEST(ImageSize, JpegAndPngTurnByTheirExifOrientation) {
  // Unlike Png(), this header ends with a CRC field, so further chunks can be appended: 8 + 4 + 4
  // + 13 + 4 = 33 bytes.
  const std::string png = "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", Be32(40) + Be32(20) + Zeros(5));
  // A frame header does not end the search in a JPEG, since an EXIF block may still come before
  // the scan; FF DA does, as IDAT does in a PNG. Orientations 1 to 4 keep 40 x 20, and so does 9,
  // which is ignored, not refused. The cut eXIf chunk keeps 20 of its 38 bytes, so the orientation
  // cannot be trusted to be absent and the answer is nothing, not an unturned 40 x 20.
  ExpectSizes({
      {"jpeg, 1", kSoi + Exif(1) + Sof(0xC0, 40, 20), ImageSize{40, 20}},
      {"jpeg, 4", kSoi + Exif(4) + Sof(0xC0, 40, 20), ImageSize{40, 20}},
      {"jpeg, 5", kSoi + Exif(5) + Sof(0xC0, 40, 20), ImageSize{20, 40}},
      {"jpeg, 6, little-endian", kSoi + Exif(6, false) + Sof(0xC0, 40, 20), ImageSize{20, 40}},
      {"jpeg, 8", kSoi + Exif(8) + Sof(0xC0, 40, 20), ImageSize{20, 40}},
      {"jpeg, EXIF after the frame", kSoi + Sof(0xC0, 40, 20) + Exif(6), ImageSize{20, 40}},
      {"jpeg, the first EXIF counts", kSoi + Exif(1) + Exif(6) + Sof(0xC0, 40, 20),
       ImageSize{40, 20}},
      {"jpeg, EXIF after the scan", kSoi + Sof(0xC0, 40, 20) + "\xFF\xDA" + Exif(6),
       ImageSize{40, 20}},
      {"jpeg, an orientation out of range", kSoi + Exif(9) + Sof(0xC0, 40, 20), ImageSize{40, 20}},
      {"png, 6", png + PngChunk("eXIf", Tiff(6)) + PngChunk("IDAT", ""), ImageSize{20, 40}},
      {"png, 7 little-endian", png + PngChunk("tEXt", "a") + PngChunk("eXIf", Tiff(7, false)),
       ImageSize{20, 40}},
      {"png, 3", png + PngChunk("eXIf", Tiff(3)), ImageSize{40, 20}},
      {"png, eXIf after the image data", png + PngChunk("IDAT", "") + PngChunk("eXIf", Tiff(6)),
       ImageSize{40, 20}},
      {"png, eXIf cut short", png + PngChunk("eXIf", Tiff(6)).substr(0, 20), std::nullopt},
  });
  // A head cut before the image data may have the orientation past it.
  std::string long_png = png + PngChunk("tEXt", std::string(content::kImageHeadBytes, 'a'));
  EXPECT_EQ(SizeOf(long_png), std::nullopt);
  // A segment's length has 16 bits, so one segment cannot fill the head; the loop adds 60004 bytes
  // at a time until the scan, if there were one, would lie beyond it.
  std::string long_jpeg = kSoi + Sof(0xC0, 40, 20) + Segment(0xE2, Zeros(60000));
  while (long_jpeg.size() < content::kImageHeadBytes) long_jpeg += Segment(0xE2, Zeros(60000));
  // The frame is found early, yet neither an EXIF block nor the scan turns up within the head, so
  // the sides might still have to be swapped.
  EXPECT_EQ(SizeOf(long_jpeg), std::nullopt);
  // With the orientation already known before the frame, the same long tail no longer matters.
  // substr(2) drops the second start marker, which would otherwise stand in the middle of the
  // file.
  EXPECT_EQ(SizeOf(kSoi + Exif(6) + long_jpeg.substr(2)), (ImageSize{20, 40}));
}

TEST(ImageSize, HeadersCutShortGiveNoSize) {
  // Each `needed` ends where the last side's bytes do. The JPEG's is 2 for the start marker, 18
  // for the EXIF segment, then 9 of the frame: marker 2, length 2, precision 1, height 2, width 2.
  // The ICO needs its whole directory, 6 + 2 x 16 = 38, as a later entry could be larger, and the
  // SVG needs its closing ">".
  const struct {
    const char* what;
    std::string whole;
    std::size_t needed;  // the bytes the size is read from
  } formats[] = {
      {"png", Png(1, 1), 24},
      {"gif", Gif(1, 1), 10},
      {"jpeg after EXIF",
       kSoi + Segment(0xE1, std::string("Exif\0\0", 6) + Zeros(8)) + Sof(0xC0, 1, 1), 29},
      {"bmp", Bmp(1, 1), 26},
      {"webp lossy", Riff("VP8 " + Le32(10) + "\x10\x02\x00\x9D\x01\x2A"s + Le16(1) + Le16(1)), 30},
      {"webp lossless", Riff("VP8L" + Le32(5) + "\x2F" + Le32(0)), 25},
      {"webp extended", Riff("VP8X" + Le32(10) + Zeros(10)), 30},
      {"ico", Ico(IcoEntry(16, 16) + IcoEntry(32, 32), 2), 38},
      {"svg", R"(<svg width="1" height="1">)", 26},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(format.what);
    ExpectCutsGiveNothing(format.whole, format.needed);
  }
  // Every byte is needed here: ipma comes last, inside iprp and meta, so any cut leaves a box
  // longer than the bytes that remain.
  const std::string avif = Avif(1, Ispe(20, 30), Ipma({{1, "\x81"}}));
  ExpectCutsGiveNothing(avif, avif.size());
}

TEST(ImageSize, OnlyTheHeadIsRead) {
  // A JPEG whose frame header lies past the bytes looked at gives no size.
  const std::string filler = Segment(0xE1, Zeros(65000));
  // Fillers are added until at most 100 bytes of the head are left.
  std::string jpeg = kSoi;
  while (jpeg.size() < content::kImageHeadBytes - 100) jpeg += filler;
  EXPECT_EQ(SizeOf(jpeg + Sof(0xC0, 5, 5)), std::nullopt);
  // The counterpart to the check above: two fillers of 65004 bytes put the frame at 130010, which
  // is still read. The missing size there thus comes from the limit and not from the fillers
  // themselves.
  jpeg = kSoi + filler + filler;
  EXPECT_EQ(SizeOf(jpeg + Sof(0xC0, 5, 5)), (ImageSize{5, 5}));
}

}  // namespace

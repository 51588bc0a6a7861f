// What the first bytes say: the smallest input each format is told by, the same cut short by
// one byte, SVG behind what may come before its root, and XML or text that only looks close.
#include "content/sniff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using content::Content;
using namespace std::string_literals;

// The size goes along with the pointer, so zero bytes count as data and an empty string arrives as
// a length of 0.
Content SniffText(const std::string& bytes) {
  return content::Sniff({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A BMP file header (14 bytes) with a DIB header size; the rest of the DIB header is not read.
std::string Bmp(char dib_size) {
  // The DIB size is a 32-bit little-endian number at 14; one char and three zeros suffice for the
  // sizes used, 12, 40 and 124. The result is 18 bytes, so cutting it to 17 takes away part of
  // that number.
  return "BM"s + std::string(12, '\0') + dib_size + "\0\0\0"s;
}

// An ftyp box of the given brands: major, minor version 0, then the compatible ones.
std::string Ftyp(const std::string& major, const std::string& compatible) {
  // The box size is these contents plus its own 4 bytes: without compatible brands 4 + 12 = 16,
  // with one 20. Only the lowest size byte is filled in, so a box must stay under 256 bytes.
  const std::string body = "ftyp" + major + "\0\0\0\0"s + compatible;
  return "\0\0\0"s + static_cast<char>(4 + body.size()) + body;
}

// An icon directory of one image: 16x16, one plane, 32 bits, 40 bytes at offset 22.
const std::string kIco = "\0\0\1\0\1\0"s + "\x10\x10\0\0\1\0\x20\0"s + "\x28\0\0\0\x16\0\0\0"s;

// An sfnt offset table of this version, of one table, and the first table record's tag.
std::string Sfnt(const std::string& version, const std::string& tag) {
  // After the version come the table count 1, the search range 16 and two zero fields, all
  // big-endian and 16-bit. With the tag that makes 4 + 8 + 4 = 16 bytes, so a tag of three letters
  // is an input one byte short.
  return version + "\0\1\0\x10\0\0\0\0"s + tag;
}

// The fixed start of an EOT header: its size and the font data's, the version, and the magic
// number at 34 (0x504C, little-endian).
std::string Eot(std::uint32_t size, std::uint32_t data_size, std::uint32_t version,
                std::uint16_t magic = 0x504C) {
  // The string ends right after the magic number, at 34 + 2, so it is the shortest header that can
  // be recognised.
  std::string b(36, '\0');
  // Writes into `b` from the lowest byte up. Indexing is unchecked, so `at + bytes` must not
  // exceed the 36 bytes, and `bytes` must not exceed 4 or the shift would reach the width of the
  // value.
  const auto le = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  le(0, size, 4);
  le(4, data_size, 4);
  le(8, version, 4);
  // 0x504C is stored as 4C 50, the letters "LP". The row with 0x4C50 has the same two bytes
  // swapped and must not match.
  le(34, magic, 2);
  return b;
}

// Short signatures need further checks, and these rows hold them in place. The Access file starts
// with TrueType's version, but its next two bytes, "St", would be 0x5374 = 21364 tables; 256 is
// the most accepted. An icon's image must start behind its directory, which ends at 6 + 16 = 22,
// so an offset of 16 is refused. An EOT must be larger than its font data, so 4000 against 4000
// fails. The brand past its box lies at 16, where the box's stated size ends, and must not be read
// as one of its brands.
TEST(Sniff, EachFormatByItsSmallestSignature) {
  const struct {
    const char* what;
    // Literals with zero bytes carry the s suffix; without it "II*\0" would shrink to the three
    // bytes of the row that is cut short. The row of 257 tables joins two literals because
    // "\x10CFF" would be read as one long hex escape.
    std::string bytes;
    Content content;
  } cases[] = {
      {"png", "\x89PNG\r\n\x1A\n"s, Content::Png},
      {"png cut short", "\x89PNG\r\n\x1A"s, Content::Unknown},
      {"png with a wrong byte", "\x89PNG\r\n\x1A\r"s, Content::Unknown},
      {"gif87a", "GIF87a", Content::Gif},
      {"gif89a", "GIF89a", Content::Gif},
      {"gif cut short", "GIF89", Content::Unknown},
      {"gif of no version", "GIF88a", Content::Unknown},
      {"jpeg", "\xFF\xD8\xFF"s, Content::Jpeg},
      {"jpeg cut short", "\xFF\xD8"s, Content::Unknown},
      {"bmp, Windows 3", Bmp(40), Content::Bmp},
      {"bmp, OS/2 1.x", Bmp(12), Content::Bmp},
      {"bmp, Windows 5", Bmp(124), Content::Bmp},
      {"bmp cut short", Bmp(40).substr(0, 17), Content::Unknown},
      {"BM then text", "BM, a note with a capital start", Content::Unknown},
      {"tiff, Intel order", "II*\0"s, Content::Tiff},
      {"tiff, Motorola order", "MM\0*"s, Content::Tiff},
      {"bigtiff", "II+\0"s, Content::Tiff},
      {"bigtiff, Motorola order", "MM\0+"s, Content::Tiff},
      {"tiff cut short", "II*"s, Content::Unknown},
      {"tiff orders mixed", "IM\0*"s, Content::Unknown},
      {"webp lossy", "RIFF\0\0\0\0WEBPVP8 "s, Content::Webp},
      {"webp lossless", "RIFF\0\0\0\0WEBPVP8L"s, Content::Webp},
      {"webp extended", "RIFF\0\0\0\0WEBPVP8X"s, Content::Webp},
      {"webp cut short", "RIFF\0\0\0\0WEBPVP8"s, Content::Unknown},
      {"riff of wave sound", "RIFF\0\0\0\0WAVEfmt "s, Content::Unknown},
      {"avif as major brand", Ftyp("avif", ""), Content::Avif},
      {"avif sequence", Ftyp("avis", ""), Content::Avif},
      {"avif among compatible brands", Ftyp("mif1", "miafMA1Bavif"), Content::Avif},
      {"heic is not avif", Ftyp("heic", "mif1heic"), Content::Unknown},
      {"mp4 is not avif", Ftyp("isom", "iso2mp41"), Content::Unknown},
      {"avif box cut short", Ftyp("mif1", "avif").substr(0, 19), Content::Unknown},
      {"avif brand past its box", "\0\0\0\x10"s + "ftypmif1\0\0\0\0avif"s, Content::Unknown},
      {"ico", kIco, Content::Ico},
      {"ico cut short", kIco.substr(0, 21), Content::Unknown},
      {"ico of no images", "\0\0\1\0\0\0"s + kIco.substr(6), Content::Unknown},
      {"cursor is not ico", "\0\0\2\0"s + kIco.substr(4), Content::Unknown},
      {"ico image inside its directory", kIco.substr(0, 18) + "\x10\0\0\0"s, Content::Unknown},
      {"woff2", "wOF2", Content::Woff2},
      {"woff2 cut short", "wOF", Content::Unknown},
      {"woff", "wOFF", Content::Woff},
      {"woff in upper case", "WOFF", Content::Unknown},
      {"truetype", Sfnt("\0\1\0\0"s, "OS/2"), Content::Ttf},
      {"apple truetype", Sfnt("true", "cmap"), Content::Ttf},
      {"opentype of cff outlines", Sfnt("OTTO", "CFF "), Content::Otf},
      {"truetype cut short", Sfnt("\0\1\0\0"s, "OS/"), Content::Unknown},
      {"opentype cut short", Sfnt("OTTO", "CFF"), Content::Unknown},
      {"sfnt of no tables", "\0\1\0\0\0\0\0\x10\0\0\0\0OS/2"s, Content::Unknown},
      {"access database", "\0\1\0\0Standard Jet DB\0"s, Content::Unknown},
      {"true as text", "true\n", Content::Unknown},
      {"sfnt tag not text", Sfnt("OTTO", "\0\0\0\0"s), Content::Unknown},
      {"sfnt of 256 tables", "OTTO\1\0\1\0\0\x08\0\0CFF "s, Content::Otf},
      {"sfnt of 257 tables", "OTTO\1\1\1\0\0\x08\0\x10"s + "CFF ", Content::Unknown},
      {"eot 2.1", Eot(5000, 4000, 0x00020001), Content::Eot},
      {"eot 1.0", Eot(5000, 4000, 0x00010000), Content::Eot},
      {"eot 2.2", Eot(5000, 4000, 0x00020002), Content::Eot},
      {"eot cut short", Eot(5000, 4000, 0x00020001).substr(0, 35), Content::Unknown},
      {"eot of another magic number", Eot(5000, 4000, 0x00020001, 0x4C50), Content::Unknown},
      {"eot of no known version", Eot(5000, 4000, 0x00020003), Content::Unknown},
      {"eot no larger than its font", Eot(4000, 4000, 0x00020001), Content::Unknown},
      {"empty", "", Content::Unknown},
      {"text", "hello\n", Content::Unknown},
  };
  // The loop goes on after a mismatch, and the text streamed at the end tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(SniffText(c.bytes), c.content) << c.what;
}

// What comes before the root has to be parsed, not searched for "<svg": in the internal subset,
// the ">" inside either kind of quotes and the "]>" inside the comment do not end the DOCTYPE,
// only the final "]>" does. The root is judged by its local name, so "s:svg" counts but "svg:rect"
// does not. A name needs a character after it to be complete, since "<svg" could still become
// "<svgx".
TEST(Sniff, SvgByItsRootElement) {
  const struct {
    const char* what;
    std::string bytes;
    Content content;
  } cases[] = {
      {"bare root", "<svg>", Content::Svg},
      {"root with attributes", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", Content::Svg},
      {"self-closed", "<svg/>", Content::Svg},
      {"prefixed root", "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\">", Content::Svg},
      {"BOM, declaration, white space",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\t <svg>", Content::Svg},
      {"comment before the root", "<!-- <html> -- a > b --><svg>", Content::Svg},
      {"processing instruction", "<?xml-stylesheet href=\"a.css\"?>\n<svg>", Content::Svg},
      {"doctype",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg>",
       Content::Svg},
      {"doctype with an internal subset",
       "<!DOCTYPE svg [\n<!ENTITY ns \"a>b\">\n<!-- ]> -->\n<!ENTITY x '>'>\n]>\n<svg>",
       Content::Svg},
      {"everything, in turn", "\xEF\xBB\xBF<?xml?><!--a--> <!DOCTYPE svg><?pi?><!--b--><svg>",
       Content::Svg},
      // Roots that are not svg, and markup that cannot come before one.
      {"html root", "<html><svg>", Content::Unknown},
      {"longer name", "<svgx>", Content::Unknown},
      {"upper case", "<SVG>", Content::Unknown},
      {"empty prefix", "<:svg>", Content::Unknown},
      {"prefix only", "<svg:rect>", Content::Unknown},
      {"xml of another root", "<?xml version=\"1.0\"?><!-- svg --><feed>", Content::Unknown},
      {"text before the root", "a<svg>", Content::Unknown},
      {"CDATA before the root", "<![CDATA[x]]><svg>", Content::Unknown},
      {"doctype in lower case", "<!doctype svg><svg>", Content::Unknown},
      {"BOM not first", " \xEF\xBB\xBF<svg>", Content::Unknown},
      // Cut off before the root is known.
      {"name cut short", "<svg", Content::Unknown},
      {"comment not closed", "<!-- <svg>", Content::Unknown},
      {"declaration not closed", "<?xml <svg>", Content::Unknown},
      {"doctype not closed", "<!DOCTYPE svg [ <svg>", Content::Unknown},
      {"doctype literal not closed", "<!DOCTYPE svg \"> <svg>", Content::Unknown},
      {"nothing but a declaration", "<?xml version=\"1.0\"?>\n", Content::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(SniffText(c.bytes), c.content) << c.what;
}

// Only the first kSniffBytes are looked at: a root that starts within them is found, one past
// them is not, whatever follows.
TEST(Sniff, LooksAtTheFirstBytesOnly) {
  const std::size_t most = content::kSniffBytes;
  // Puts the root at exactly `root_at`: 4 characters open the comment, 3 close it, and root_at - 7
  // dashes fill the rest. `root_at` must be at least 7, or the unsigned subtraction wraps to a
  // huge length.
  const auto behind_comment = [](std::size_t root_at) {
    return "<!--" + std::string(root_at - 7, '-') + "-->" + "<svg>";
  };
  // "<svg>" takes 5 bytes, so starting at most - 5 its ">" is the last byte looked at.
  EXPECT_EQ(SniffText(behind_comment(most - 5)), Content::Svg);  // "<svg>" is the last bytes
  // One byte later the ">" falls outside, and what is left ends in "<svg", the same case as the
  // name cut short above.
  EXPECT_EQ(SniffText(behind_comment(most - 4)), Content::Unknown);
  // Input longer than the limit is not refused; the extra bytes are just ignored.
  EXPECT_EQ(SniffText("\x89PNG\r\n\x1A\n"s + std::string(2 * most, 'x')), Content::Png);
}

// Extensions are given without a dot and in lower case: "PNG" is unknown, so a caller has to lower
// the case first. Several spellings may lead to one content, as jpg, jpeg and jpe do, while a font
// collection, ttc, has none.
TEST(Sniff, ExtensionsAndNames) {
  const struct {
    const char* extension;
    Content content;
  } cases[] = {
      {"png", Content::Png},     {"gif", Content::Gif},   {"jpg", Content::Jpeg},
      {"jpeg", Content::Jpeg},   {"jpe", Content::Jpeg},  {"bmp", Content::Bmp},
      {"tif", Content::Tiff},    {"tiff", Content::Tiff}, {"webp", Content::Webp},
      {"avif", Content::Avif},   {"ico", Content::Ico},   {"svg", Content::Svg},
      {"woff2", Content::Woff2}, {"woff", Content::Woff}, {"ttf", Content::Ttf},
      {"otf", Content::Otf},     {"eot", Content::Eot},   {"ttc", Content::Unknown},
      {"txt", Content::Unknown}, {"", Content::Unknown},  {"PNG", Content::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(content::ContentOf(c.extension), c.content) << c.extension;
  // The extension the content is converted as names that content again.
  for (int i = 1; i <= static_cast<int>(Content::Eot); ++i) {
    // The loop depends on how the enumerators are numbered: it leaves out the value 0 and stops at
    // Eot, so a format added after Eot would go unchecked until the bound is moved.
    const auto content = static_cast<Content>(i);
    EXPECT_EQ(content::ContentOf(content::ExtensionFor(content)), content) << i;
    EXPECT_FALSE(content::NameOf(content).empty()) << i;
  }
  // The round trip above would pass just as well with "jpeg" or "tiff", so the spelling chosen
  // among several is fixed here.
  EXPECT_EQ(content::ExtensionFor(Content::Jpeg), "jpg");
  EXPECT_EQ(content::ExtensionFor(Content::Tiff), "tif");
  EXPECT_EQ(content::NameOf(Content::Webp), "WebP");
  EXPECT_EQ(content::NameOf(Content::Ttf), "TrueType");
  EXPECT_EQ(content::NameOf(Content::Otf), "OpenType");
}

}  // namespace

// The formats a file can be converted as: the window's own table of prefixes, and the registered
// media types with the extra formats the command line offers. Each names how its bytes are
// written after the prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace convert {

enum class Encoding { Base64, Percent };

struct Format {
  std::string_view extension;  // lower-case
  std::string_view prefix;     // the data URI up to its data
  Encoding encoding = Encoding::Base64;
  // A percent-encoded format's prefix for its Base64 form, written instead when that is shorter
  // (and for an input too long to be read whole before it is written).
  std::string_view base64_prefix = {};
};

// The window's table, tested in this order against the lower-cased extension. Each media type
// repeats the extension itself (jpg gives image/jpg).
inline constexpr Format kWindowFormats[] = {
    {"gif", "data:image/gif;base64,"},   {"jpg", "data:image/jpg;base64,"},
    {"jpeg", "data:image/jpeg;base64,"}, {"jpe", "data:image/jpe;base64,"},
    {"bmp", "data:image/bmp;base64,"},   {"png", "data:image/png;base64,"},
    {"tiff", "data:image/tiff;base64,"}, {"tif", "data:image/tif;base64,"},
};

// Each extension's registered media type, and the formats the window does not take: more
// images, and the web fonts a style sheet loads with @font-face. SVG is text, so it goes
// percent-encoded when that is shorter than Base64 (as it is for most icons), and readable.
inline constexpr Format kStandardFormats[] = {
    {"gif", "data:image/gif;base64,"},
    {"jpg", "data:image/jpeg;base64,"},
    {"jpeg", "data:image/jpeg;base64,"},
    {"jpe", "data:image/jpeg;base64,"},
    {"bmp", "data:image/bmp;base64,"},
    {"png", "data:image/png;base64,"},
    {"tiff", "data:image/tiff;base64,"},
    {"tif", "data:image/tiff;base64,"},
    {"webp", "data:image/webp;base64,"},
    {"avif", "data:image/avif;base64,"},
    {"ico", "data:image/vnd.microsoft.icon;base64,"},
    {"svg", "data:image/svg+xml,", Encoding::Percent, "data:image/svg+xml;base64,"},
    {"woff2", "data:font/woff2;base64,"},
    {"woff", "data:font/woff;base64,"},
    {"ttf", "data:font/ttf;base64,"},
    {"otf", "data:font/otf;base64,"},
    {"eot", "data:application/vnd.ms-fontobject;base64,"},
};

enum class Table { Window, Standard };
std::span<const Format> Formats(Table table);

// The text with its leading and trailing spaces removed.
std::u16string_view Trim(std::u16string_view text);

// The last "."-separated piece of a path's text (the whole text when it has no dot), trimmed
// and lower-cased.
std::u16string Extension(std::u16string_view path_text);

// The first format of the table whose extension is exactly this (already lower-cased) one.
std::optional<Format> FormatFor(std::u16string_view extension, Table table);

// Percent-encoding keeps raw what is safe inside url("...") and an HTML attribute in double
// quotes (src="..."): letters, digits, the space and - . _ ~ ! $ ' ( ) * + , ; = : @ / ?.
// Everything else becomes %XX: " % # & < > \ [ ] ^ ` { | }, every control byte (newline and tab
// among them: a URL parser drops those) and every byte of 0x80 and up. So an HTML parser finds
// no character reference in the text and a CSS string no escape, and decoding the %XX gives the
// bytes back. (With its spaces, the text is no srcset candidate.)
bool KeptRaw(std::uint8_t byte);
// The length of the percent-encoded text of in[0..n). When `ends` (in ends the text) a final
// space is escaped too: a URL parser strips the spaces at the end of a URL.
std::size_t PercentLength(const std::uint8_t* in, std::size_t n, bool ends = true);
// Writes the percent-encoded text of in[0..n) to out (PercentLength bytes); its length.
std::size_t PercentEncodeInto(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                              bool ends = true);

// The shorter data URI of in[0..n) for a percent-encoded format: the format itself, or its
// Base64 form when that is shorter (any other format as it is).
Format ShorterForm(const Format& format, const std::uint8_t* in, std::size_t n);
// The format's Base64 form (a Base64 format as it is).
Format Base64Form(const Format& format);

// The most text n input bytes can take in the encoding.
std::size_t MostText(Encoding encoding, std::size_t n);

}  // namespace convert

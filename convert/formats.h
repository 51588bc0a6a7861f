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
};

// The window's table, tested in this order against the lower-cased extension. Each media type
// repeats the extension itself (jpg gives image/jpg).
inline constexpr Format kWindowFormats[] = {
    {"gif", "data:image/gif;base64,"},   {"jpg", "data:image/jpg;base64,"},
    {"jpeg", "data:image/jpeg;base64,"}, {"jpe", "data:image/jpe;base64,"},
    {"bmp", "data:image/bmp;base64,"},   {"png", "data:image/png;base64,"},
    {"tiff", "data:image/tiff;base64,"}, {"tif", "data:image/tif;base64,"},
};

// Each extension's registered media type, and the formats the window does not take. SVG is
// text, so it goes percent-encoded: smaller than Base64, and readable.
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
    {"svg", "data:image/svg+xml,", Encoding::Percent},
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

// Percent-encoding keeps only what is safe unquoted in a URI and inside url("...") or an HTML
// attribute in either kind of quotes: letters, digits and - . _ ~ ! $ & ( ) * + , ; = : @ / ?.
// Everything else, the space included (a srcset splits on it), becomes %XX.
bool KeptRaw(std::uint8_t byte);
// The length of the percent-encoded text of in[0..n).
std::size_t PercentLength(const std::uint8_t* in, std::size_t n);
// Writes the percent-encoded text of in[0..n) to out (PercentLength bytes); its length.
std::size_t PercentEncodeInto(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// The most text n input bytes can take in the encoding.
std::size_t MostText(Encoding encoding, std::size_t n);

}  // namespace convert

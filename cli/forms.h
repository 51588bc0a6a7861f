// The forms a result can take beyond the window's: the registered media types, percent-encoded
// SVG, and the CSS and HTML wrappings around a data URI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

enum class Encoding { Base64, Percent };

struct MediaType {
  std::u16string_view extension;
  std::string_view prefix;  // the data URI up to its data
  Encoding encoding = Encoding::Base64;
};

// With --standard-types: each extension's registered media type, and the formats the window
// does not take. SVG is text, so it goes percent-encoded: smaller than Base64, and readable.
inline constexpr MediaType kStandardTypes[] = {
    {u"gif", "data:image/gif;base64,"},
    {u"jpg", "data:image/jpeg;base64,"},
    {u"jpeg", "data:image/jpeg;base64,"},
    {u"jpe", "data:image/jpeg;base64,"},
    {u"bmp", "data:image/bmp;base64,"},
    {u"png", "data:image/png;base64,"},
    {u"tiff", "data:image/tiff;base64,"},
    {u"tif", "data:image/tiff;base64,"},
    {u"webp", "data:image/webp;base64,"},
    {u"avif", "data:image/avif;base64,"},
    {u"ico", "data:image/vnd.microsoft.icon;base64,"},
    {u"svg", "data:image/svg+xml,", Encoding::Percent},
};

// The format for a lower-cased extension: the window's prefix table, or with standard_types
// the table above; nothing when the extension is not in it.
std::optional<MediaType> FormatFor(std::u16string_view extension, bool standard_types);

// Percent-encoding keeps only what is safe unquoted in a URI and inside url("...") or an HTML
// attribute in either kind of quotes: letters, digits and - . _ ~ ! $ & ( ) * + , ; = : @ / ?.
// Everything else, the space included (a srcset splits on it), becomes %XX.
bool KeptRaw(std::uint8_t byte);
// The length of the percent-encoded text of in[0..n).
std::size_t PercentLength(const std::uint8_t* in, std::size_t n);
// Writes the percent-encoded text of in[0..n) to out (PercentLength bytes); its length.
std::size_t PercentEncodeInto(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

enum class Wrapping { None, Css, Html };

// What goes before the data URI and after it (newline included).
std::string_view LineStart(Wrapping wrapping);
std::string_view LineEnd(Wrapping wrapping);

}  // namespace cli

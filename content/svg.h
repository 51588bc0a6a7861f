// SVG minified without changing the image (vellumix-cli --minify-svg): the file is read by a
// small XML tokenizer of its own, and only what an XML parser ignores or reads the same way is
// rewritten.
//
// What changes:
//   - the XML declaration (when it says version 1.0 and UTF-8 or no encoding) and every comment
//     are dropped, and so is everything outside the root element but a DOCTYPE and processing
//     instructions (which stay as they are) and a UTF-8 byte order mark;
//   - inside a tag: one space before each attribute, none around "=", none before ">" or "/>";
//     an attribute's tabs, newlines and carriage returns become spaces (an XML parser reads them
//     as spaces), and its value goes in single quotes unless it holds one, since a double quote
//     takes three bytes once percent-encoded;
//   - text made only of whitespace is dropped, and in other text each run of whitespace becomes
//     one space. Not inside an element that shows or runs its text, or whose whitespace matters
//     (text, tspan, textPath, tref, altGlyph, the flow* elements, title, desc, style, script,
//     foreignObject) nor under xml:space="preserve": there every character stays, and only line
//     ends are written as a parser reads them (CR LF and a lone CR as LF), as in CDATA sections.
// Entity and character references, names, values and CDATA sections are kept as they are.
//
// A file that is not well-formed XML as the tokenizer reads it (bytes that are not UTF-8 or not
// XML characters, a tag left open or closed out of turn, a repeated attribute, a reference to an
// entity other than the five predefined ones, "--" in a comment, text outside the root), or one
// with a DOCTYPE that holds an internal subset (its entities may stand for markup), or declared
// in another encoding than UTF-8, is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace content {

// Writes the minified in[0..n) to out, which has room for n bytes (the result is never longer);
// its length, or nothing when the file is left as it is (out then holds nothing of use).
std::optional<std::size_t> MinifySvg(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// What minifying keeps, as one string: the elements in order with their attributes (values as a
// parser normalizes their whitespace), non-blank text with its whitespace runs as one space,
// the text under the elements that keep their whitespace exactly, CDATA sections, processing
// instructions and the DOCTYPE. Nothing when the file is not XML to the tokenizer.
std::optional<std::string> SvgOutline(const std::uint8_t* in, std::size_t n);

}  // namespace content

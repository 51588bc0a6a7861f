// vellumix-cli's command line: its options, read by the same parser as the window program's,
// and checked as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/choose.h"
#include "convert/formats.h"
#include "platform/path.h"

namespace cli {

enum class Wrapping { None, Css, Html };

// What --inline reads: a stylesheet or a page.
enum class DocumentKind { Css, Html };

struct Options {
  enum class Action { Convert, Help, Version, UsageError } action = Action::Convert;
  std::string error;  // UsageError: the message and the hint to --help, each line ending in '\n'

  Wrapping wrapping = Wrapping::None;
  convert::Table table = convert::Table::Standard;  // --window-types: the window's own table
  std::optional<convert::Format> type;    // every input taken as this format, whatever its name
  bool sniff = false;                     // --sniff: the content's format, not the extension's
  std::optional<std::uint64_t> max_size;  // longer inputs are refused
  std::optional<platform::Path> output;   // -o FILE, unless FILE is "-" (standard output)
  bool decode = false;                    // -d: each input's data URI back into its bytes
  int threads = 0;                        // --threads=N; 0 when not given
  bool copy = false;                      // --copy: onto the clipboard instead
  std::vector<platform::Path> files;      // "-" stands for standard input; never empty

  // --class[=NAME] (which implies --css): one CSS rule per file, named NAME, or (when NAME is
  // empty) after the file's name.
  std::optional<platform::Path> rule_name;
  bool size = false;        // --size: the image's width and height in the rule or the <img>
  bool json = false;        // --json: one JSON object, each FILE mapped to its URI
  bool raw = false;         // --raw: the Base64 text without the "data:...," prefix
  bool minify_svg = false;  // SVG minified before it is encoded
  bool base64 = false;      // --base64: SVG in Base64 too, not percent-encoded when shorter

  // --inline[=css|html]: files holds one document, written out with its references inlined;
  // its kind as given, else as its name says.
  bool inline_document = false;
  DocumentKind inline_kind = DocumentKind::Css;
  std::optional<platform::Path> root;  // --root=DIR: the one folder references may read from
};

// How the format of an input is decided, for these options: `named` (the name's, or --type's)
// stands without a look at the content for --type and the window's table; nothing named lets
// the content decide.
content::Naming NamingFor(const Options& options, std::optional<convert::Format> named);

// The kind a document's name says: .css, or .html and .htm (in any case); nothing for another.
std::optional<DocumentKind> KindOf(const platform::Path& document);

// The Path "-", which names standard input or output.
bool IsDash(const platform::Path& path);

// Reads the arguments after the program's name. Help and version win when they come before
// anything wrong; a usage error gives its message.
Options ParseOptions(std::span<const platform::Path> args);

// The most --threads takes.
inline constexpr int kMostThreads = 16;

// A size such as 1048576, 512K, 2M or 1G (powers of 1024); nothing when it is not one.
std::optional<std::uint64_t> ParseSize(std::string_view text);

// The media type a format writes: its prefix between "data:" and the first ';' or ','.
std::string_view MediaType(const convert::Format& format);

inline constexpr std::string_view kUsage =
    "Usage: vellumix-cli [OPTION]... [FILE]...\n"
    "Print the Base64 data URI of each image or font FILE, one line per file.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "The format is chosen from the file name's extension: gif, jpg, jpeg, jpe, bmp,\n"
    "png, tif, tiff, webp, avif, ico, svg, and the web fonts woff2, woff, ttf, otf\n"
    "and eot (in any case), and named by its registered media type (image/jpeg for\n"
    "jpg, jpeg and jpe; image/tiff for tif and tiff; image/vnd.microsoft.icon for\n"
    "ico; font/woff2, font/woff, font/ttf, font/otf; application/vnd.ms-fontobject\n"
    "for eot). SVG is written percent-encoded when that is shorter than Base64\n"
    "(decoding it gives the file's exact bytes), unless --base64 or --raw.\n"
    "Standard input without --type, and every input with --sniff, goes by its\n"
    "content: its first 4 KiB show PNG, GIF, JPEG, BMP, TIFF, WebP, AVIF, ICO, SVG\n"
    "(XML whose root element is svg), WOFF2, WOFF, TrueType, OpenType or EOT. A\n"
    "FILE whose extension and content are different formats gets a warning on\n"
    "standard error.\n"
    "\n"
    "  -t, --type=TYPE        take every input as TYPE, whatever its name: an\n"
    "                           extension (png, .png) or a media type of the table\n"
    "                           in use (image/png)\n"
    "      --sniff            take each input's format from its content, not its\n"
    "                           name; content of none of those formats is refused\n"
    "  -o, --output=FILE      write to FILE instead of standard output; FILE is\n"
    "                           replaced only when every input was converted\n"
    "      --copy             put the whole output on the clipboard instead of\n"
    "                           standard output, once every input was converted\n"
    "                           (on X a background process serves it until another\n"
    "                           program takes the clipboard); not with --output\n"
    "      --css              write each result as url(\"...\")\n"
    "      --html             write each result as <img src=\"...\" alt=\"\">\n"
    "      --class[=NAME]     write each result as a CSS rule (implies --css):\n"
    "                           .NAME { background-image: url(\"...\"); }; NAME is by\n"
    "                           default the file's name without its extension, made\n"
    "                           a CSS identifier; a name used before gets -2, -3...\n"
    "      --size             add the image's width and height, read from its header,\n"
    "                           to each rule (--class) or <img> (--html)\n"
    "      --json             write one JSON object mapping each FILE to its URI\n"
    "                           (a name's bytes that are not UTF-8 as \\udc80-\\udcff);\n"
    "                           a refused FILE is left out\n"
    "      --raw              write the Base64 text alone, without the data:...,\n"
    "                           prefix (SVG too is in Base64, as with --base64)\n"
    "      --base64           write every SVG in Base64, not percent-encoded when\n"
    "                           that is shorter (after --minify-svg's rewrite)\n"
    "      --window-types     use the window's own table: the media type repeats\n"
    "                           the extension (image/jpg, image/tif), only gif, jpg,\n"
    "                           jpeg, jpe, bmp, png, tif and tiff are taken, and\n"
    "                           there is no warning, as in the window\n"
    "      --standard-types   use the registered media types (the default)\n"
    "      --minify-svg       drop what does not change an SVG image before it is\n"
    "                           encoded: comments, the XML declaration, whitespace\n"
    "                           between tags, runs of whitespace (kept as they are\n"
    "                           in text, tspan, title, desc, style, script,\n"
    "                           foreignObject and under xml:space=\"preserve\");\n"
    "                           attributes go in single quotes. An SVG that is not\n"
    "                           well-formed XML, or has a DOCTYPE with its own\n"
    "                           declarations, is left as it is\n"
    "      --max-size=SIZE    refuse inputs longer than SIZE bytes; SIZE may end in\n"
    "                           K, M or G (powers of 1024)\n"
    "  -d, --decode           write the bytes of the data URI in each input instead\n"
    "                           (not with the options that shape a URI)\n"
    "      --inline[=KIND]    write FILE, one stylesheet (.css) or page (.html,\n"
    "                           .htm; KIND css or html says which, as standard\n"
    "                           input needs), with each image or font it refers to\n"
    "                           inside the root replaced by its data URI; every\n"
    "                           other byte is kept (see INLINING below)\n"
    "      --root=DIR         with --inline, the one folder references may read\n"
    "                           from (by default the current one); /path starts there\n"
    "      --threads=N        read and encode each file of 64 MiB or more on N\n"
    "                           threads at once (1 to 16; by default as many as\n"
    "                           the machine has cores, at most 4); the output is\n"
    "                           the same for every N\n"
    "  -h, --help             display this help and exit\n"
    "  -V, --version          output version information and exit\n"
    "  --                     treat every following argument as a FILE\n"
    "\n"
    "Inputs of up to 16 MiB (files or standard input) are read whole and checked\n"
    "before anything is written.\n"
    "Longer files are streamed: should one change while it is read, its line is left\n"
    "without its newline, the reason goes to standard error, and no further FILE is read.\n"
    "An SVG streamed so goes in Base64, as it is, even with --minify-svg.\n"
    "Messages are in Chinese under a zh locale, in English otherwise.\n"
    "\n"
    "With --inline, the references are CSS url() (declarations, @font-face,\n"
    "image-set(), style attributes and elements), and in HTML img src and srcset,\n"
    "source srcset, input type=image src, video poster, link href with rel icon,\n"
    "and SVG image href. A relative or /root-relative path to a readable file of a\n"
    "known type is inlined (its ?query dropped; an SVG keeps its #fragment). Other\n"
    "sites' URLs, data: URIs, fragments and files over --max-size stay as they are;\n"
    "a missing file, one of no known type, or one outside the root (links\n"
    "followed) stays too, with a warning and exit status 1.\n"
    "\n"
    "With --decode, an input holds one data URI, data:[TYPE][;base64],DATA, alone or\n"
    "as url(...), url(\"...\"), src=\"...\" or <img src=\"...\" ...>, with white space\n"
    "around it. It is read as browsers read it, by the fetch standard: escapes of\n"
    "url(...) and src=\"...\" first, then the fragment dropped and DATA percent-\n"
    "decoded; Base64 drops white space and may lack padding; any other byte is\n"
    "refused, with its offset from the input's first byte (0). The inputs' bytes are\n"
    "written one after another; the first input refused ends the run.\n"
    "\n"
    "Exit status: 0 if every FILE was converted, 1 if any was refused or could not\n"
    "be read, or output could not be written, 2 for a usage error.\n";

}  // namespace cli

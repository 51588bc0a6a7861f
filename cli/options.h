// vellumix-cli's command line: its options, read by the same parser as the window program's,
// and checked as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/formats.h"
#include "platform/path.h"

namespace cli {

enum class Wrapping { None, Css, Html };

struct Options {
  enum class Action { Convert, Help, Version, UsageError } action = Action::Convert;
  std::string error;  // UsageError: the message and the hint to --help, each line ending in '\n'

  Wrapping wrapping = Wrapping::None;
  convert::Table table = convert::Table::Standard;  // --window-types: the window's own table
  std::optional<convert::Format> type;    // every input taken as this format, whatever its name
  bool sniff = false;                     // --sniff: the content's format, not the extension's
  std::optional<std::uint64_t> max_size;  // longer inputs are refused
  std::optional<platform::Path> output;   // -o FILE, unless FILE is "-" (standard output)
  std::vector<platform::Path> files;      // "-" stands for standard input; never empty
};

// The Path "-", which names standard input or output.
bool IsDash(const platform::Path& path);

// Reads the arguments after the program's name. Help and version win when they come before
// anything wrong; a usage error gives its message.
Options ParseOptions(std::span<const platform::Path> args);

// A size such as 1048576, 512K, 2M or 1G (powers of 1024); nothing when it is not one.
std::optional<std::uint64_t> ParseSize(std::string_view text);

// The media type a format writes: its prefix between "data:" and the first ';' or ','.
std::string_view MediaType(const convert::Format& format);

inline constexpr std::string_view kUsage =
    "Usage: vellumix-cli [OPTION]... [FILE]...\n"
    "Print the Base64 data URI of each image FILE, one line per file.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "The format is chosen from the file name's extension: gif, jpg, jpeg, jpe, bmp,\n"
    "png, tif, tiff, webp, avif, ico or svg (in any case), and named by its\n"
    "registered media type (image/jpeg for jpg, jpeg and jpe; image/tiff for tif\n"
    "and tiff; image/vnd.microsoft.icon for ico). SVG is written percent-encoded\n"
    "instead of as Base64. Standard input without --type, and every input with\n"
    "--sniff, goes by its content: its first 4 KiB show PNG, GIF, JPEG, BMP, TIFF,\n"
    "WebP, AVIF, ICO or SVG (XML whose root element is svg). A FILE whose extension\n"
    "and content are different formats gets a warning on standard error.\n"
    "\n"
    "  -t, --type=TYPE        take every input as TYPE, whatever its name: an\n"
    "                           extension (png, .png) or a media type of the table\n"
    "                           in use (image/png)\n"
    "      --sniff            take each input's format from its content, not its\n"
    "                           name; content of none of those formats is refused\n"
    "  -o, --output=FILE      write to FILE instead of standard output; FILE is\n"
    "                           replaced only when every input was converted\n"
    "      --css              write each result as url(\"...\")\n"
    "      --html             write each result as <img src=\"...\" alt=\"\">\n"
    "      --window-types     use the window's own table: the media type repeats\n"
    "                           the extension (image/jpg, image/tif), only gif, jpg,\n"
    "                           jpeg, jpe, bmp, png, tif and tiff are taken, and\n"
    "                           there is no warning, as in the window\n"
    "      --standard-types   use the registered media types (the default)\n"
    "      --max-size=SIZE    refuse inputs longer than SIZE bytes; SIZE may end in\n"
    "                           K, M or G (powers of 1024)\n"
    "  -h, --help             display this help and exit\n"
    "  -V, --version          output version information and exit\n"
    "  --                     treat every following argument as a FILE\n"
    "\n"
    "Inputs of up to 16 MiB (files or standard input) are read whole and checked\n"
    "before anything is written.\n"
    "Longer files are streamed: should one change while it is read, its line is left\n"
    "without its newline, the reason goes to standard error, and no further FILE is read.\n"
    "Messages are in Chinese under a zh locale, in English otherwise.\n"
    "\n"
    "Exit status: 0 if every FILE was converted, 1 if any was refused or could not\n"
    "be read, or output could not be written, 2 for a usage error.\n";

}  // namespace cli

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
  convert::Table table = convert::Table::Window;
  std::optional<convert::Format> type;    // every input taken as this format, whatever its name
  std::optional<std::uint64_t> max_size;  // longer inputs are refused
  std::optional<platform::Path> output;   // -o FILE, unless FILE is "-" (standard output)
  bool copy = false;                      // --copy: onto the clipboard instead
  std::vector<platform::Path> files;      // "-" stands for standard input; never empty
};

// The Path "-", which names standard input or output.
bool IsDash(const platform::Path& path);

// Reads the arguments after the program's name. Help and version win when they come before
// anything wrong; a usage error gives its message.
Options ParseOptions(std::span<const platform::Path> args);

// A size such as 1048576, 512K, 2M or 1G (powers of 1024); nothing when it is not one.
std::optional<std::uint64_t> ParseSize(std::string_view text);

inline constexpr std::string_view kUsage =
    "Usage: vellumix-cli [OPTION]... [FILE]...\n"
    "Print the Base64 data URI of each image FILE, one line per file.\n"
    "With no FILE, or when FILE is -, read standard input (which needs --type).\n"
    "\n"
    "The media type is chosen from the file name's extension: gif, jpg, jpeg, jpe,\n"
    "bmp, png, tif or tiff (in any case). The file's contents are not inspected.\n"
    "\n"
    "  -t, --type=EXT         take every input as an EXT file, whatever its name\n"
    "  -o, --output=FILE      write to FILE instead of standard output; FILE is\n"
    "                           replaced only when every input was converted\n"
    "      --copy             put the whole output on the clipboard instead of\n"
    "                           standard output, once every input was converted\n"
    "                           (on X a background process serves it until another\n"
    "                           program takes the clipboard); not with --output\n"
    "      --css              write each result as url(\"...\")\n"
    "      --html             write each result as <img src=\"...\" alt=\"\">\n"
    "      --standard-types   use the registered media types (image/jpeg for jpg,\n"
    "                           jpeg and jpe; image/tiff for tif and tiff) and also\n"
    "                           take webp, avif, ico and svg; SVG is written\n"
    "                           percent-encoded instead of as Base64\n"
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

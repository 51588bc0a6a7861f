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
#include "platform/command_line.h"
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

// Every option ParseOptions takes, for the tests that hold the help and the manual page to it.
std::span<const platform::OptionDef> OptionTable();

}  // namespace cli

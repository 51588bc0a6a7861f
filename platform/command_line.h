// The command line of both programs, read by GNU getopt_long's rules: long options and any
// unambiguous beginning of one, "--name=VALUE" or "--name VALUE", clusters of short options
// ("-hV", "-tpng", "-t png"), "-" alone as an operand, and "--" ending the options. Arguments
// stay Paths: an operand or an option's value is the system's own bytes (or UTF-16), never a
// decoding of them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

namespace platform {

struct OptionDef {
  std::string_view name;  // the long name, without "--"
  char short_name;        // 0 when there is none
  bool takes_argument;
  int id;
  // With takes_argument, a long option whose argument comes only as "--name=VALUE": "--name"
  // alone has none, and the next argument is not its value (getopt_long's optional_argument).
  bool argument_optional = false;
};

enum class ArgumentError { UnknownOption, AmbiguousOption, NeedsArgument, TakesNoArgument };

struct ParsedArgument {
  enum class Kind { Option, Operand, Error };
  Kind kind = Kind::Operand;
  int id = 0;             // Option: the def's id
  ArgumentError error{};  // Error: what was wrong
  std::string shown;      // Option and Error: the option as the user wrote it ("--type", "-t")
  Path value;             // Option: its argument; Operand: the argument itself
};

// The text with its control characters shown as '?', for a message that quotes an argument: a
// newline would break the message's line, an escape sequence would reach the terminal.
std::string Printable(std::string text);

// The arguments after the program's name, in order; an Error, when there is one, comes last,
// and nothing after it is read.
std::vector<ParsedArgument> ParseArguments(std::span<const Path> args,
                                           std::span<const OptionDef> defs);

}  // namespace platform

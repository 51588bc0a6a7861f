// What the window program makes of its command line: `vellumix [OPTION]... [FILE]`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/path.h"
#include "vellumix/version.h"

namespace startup {

inline constexpr std::string_view kHelp =
    "Usage: vellumix [OPTION]... [FILE]\n"
    "Open the window that turns an image file into its Base64 data URI.\n"
    "\n"
    "With FILE, the window opens with FILE in its path box and generates the data URI\n"
    "at once, as if 生成代码 (Generate) had been pressed. A relative FILE is taken\n"
    "against the current folder; of several, the first is opened.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "  --             treat the following argument as FILE\n";

inline constexpr std::string_view kVersion = "vellumix " VELLUMIX_DISPLAY_VERSION "\n";

struct Options {
  enum class Action { Open, Help, Version, UsageError } action = Action::Open;
  std::optional<platform::Path> file;  // as given, when one was
  std::string error;                   // the usage error's text, two lines ending in '\n'
};

// Reads the arguments that follow the program's name. The first option to decide (help,
// version, a usage error) wins; "-" alone is a FILE.
Options Parse(std::span<const platform::Path> args);

// The exit status of a usage error.
inline constexpr int kUsageStatus = 2;

}  // namespace startup

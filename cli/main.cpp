// vellumix-cli: prints the data URI of each image file named on the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/convert.h"
#include "platform/text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char kUsage[] =
    "Usage: vellumix-cli [OPTION]... FILE...\n"
    "Print the Base64 data URI of each image FILE, one line per file.\n"
    "\n"
    "The media type is chosen from the file name's extension: gif, jpg, jpeg, jpe,\n"
    "bmp, png, tif or tiff (in any case). The file's contents are not inspected.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "  --             treat every following argument as a FILE\n"
    "\n"
    "Files of up to 16 MiB are read whole and checked before anything is written.\n"
    "Longer files are streamed: should one change while it is read, its line is left\n"
    "without its newline, the reason goes to standard error, and no further FILE is read.\n"
    "\n"
    "Exit status: 0 if every FILE was converted, 1 if any was refused or could not\n"
    "be read, or output could not be written, 2 for a usage error.\n";

// One argument: as the system spells it (to open the file) and as text to show in messages.
struct Arg {
  std::u16string path;
  std::string shown;
};

// Writes text to standard output and closes it; false (with a message) when it did not all go.
bool PrintAndClose(const char* text) {
  const bool ok = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 &&
                  !std::ferror(stdout) && std::fclose(stdout) == 0;
  if (!ok) std::fprintf(stderr, "vellumix-cli: write error: %s\n", std::strerror(errno));
  return ok;
}

// Parses the arguments and converts every FILE; the exit status.
int RunCli(const std::vector<Arg>& args) {
  std::vector<const Arg*> files;
  bool options_done = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i].shown;
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "-h" || arg == "--help")) {
      return PrintAndClose(kUsage) ? 0 : 1;
    } else if (!options_done && (arg == "-V" || arg == "--version")) {
      return PrintAndClose("vellumix-cli 1.00\n") ? 0 : 1;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "vellumix-cli: unknown option '%s'\nTry 'vellumix-cli --help'.\n",
                   args[i].shown.c_str());
      return 2;
    } else {
      files.push_back(&args[i]);
    }
  }
  if (files.empty()) {
    std::fputs("vellumix-cli: no FILE given\nTry 'vellumix-cli --help'.\n", stderr);
    return 2;
  }
  cli::Converter converter;
  int status = 0;
  for (const Arg* file : files) {
    const cli::Outcome outcome = converter.Convert(file->path, file->shown);
    if (outcome != cli::Outcome::Done) status = 1;
    if (outcome == cli::Outcome::Cut) break;  // the line is cut: nothing may follow it
  }
  if (!converter.Finish()) status = 1;
  return status;
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-16, as Windows holds them: the narrow ones would pass through the ANSI
// code page, which cannot spell every file name. Paths stay UTF-16 all the way to the system.
int wmain(int argc, wchar_t** wargv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<Arg> args;
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view w = wargv[i];
    std::u16string path(w.begin(), w.end());
    std::string shown = platform::ToUtf8(path);
    args.push_back({std::move(path), std::move(shown)});
  }
  return RunCli(args);
}
#else
int main(int argc, char** argv) {
  std::vector<Arg> args;
  for (int i = 0; i < argc; ++i) args.push_back({platform::FromUtf8(argv[i]), argv[i]});
  return RunCli(args);
}
#endif

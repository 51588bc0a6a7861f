// vellumix-cli: prints the data URI of each image file named on the command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "generate/generate.h"
#include "generate/modBase64.h"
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
    "Exit status: 0 if every FILE was converted, 1 if any was refused or could not\n"
    "be read, 2 for a usage error.\n";

// Writes all of data to stdout; false when the stream refuses it.
bool WriteOut(const void* data, std::size_t n) {
  return n == 0 || std::fwrite(data, 1, n, stdout) == n;
}

// Reports a refused or failed file on standard error.
void Complain(const char* file, std::u16string_view message) {
  std::fprintf(stderr, "vellumix-cli: %s: %s\n", file, platform::ToUtf8(message).c_str());
}

// Prints one file's data URI; false when it was refused or failed.
bool Convert(const char* file) {
  const std::u16string path_text = platform::FromUtf8(file);
  const generate::Check check = generate::CheckPath(path_text);
  if (!check.message.empty()) {
    Complain(file, check.message);
    return false;
  }
  if (const auto fault = generate::LoadAndEncode(check.path)) {
    Complain(file, generate::FailureMessage(*fault));
    return false;
  }
  const std::string prefix = platform::ToUtf8(check.prefix);
  const bool ok = WriteOut(prefix.data(), prefix.size()) &&
                  WriteOut(modBase64::pbEncoded.data(), modBase64::pbEncoded.size()) &&
                  WriteOut("\n", 1);
  if (!ok) {
    std::fprintf(stderr, "vellumix-cli: write error: %s\n", std::strerror(errno));
    std::exit(1);
  }
  return true;
}

}  // namespace

static int RunCli(int argc, char** argv) {
  std::vector<const char*> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "-h" || arg == "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!options_done && (arg == "-V" || arg == "--version")) {
      std::puts("vellumix-cli 1.00");
      return 0;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "vellumix-cli: unknown option '%s'\nTry 'vellumix-cli --help'.\n",
                   argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fputs("vellumix-cli: no FILE given\nTry 'vellumix-cli --help'.\n", stderr);
    return 2;
  }
  int status = 0;
  for (const char* file : files) {
    if (!Convert(file)) status = 1;
  }
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "vellumix-cli: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}

#ifdef _WIN32
// Windows hands narrow arguments over in the ANSI code page, which cannot spell every file name:
// take them as UTF-16 and pass them on as UTF-8. The output is bytes, with no CR before the LF.
int wmain(int argc, wchar_t** wargv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view w = wargv[i];
    args.push_back(platform::ToUtf8(std::u16string(w.begin(), w.end())));
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunCli(argc, argv.data());
}
#else
int main(int argc, char** argv) {
  return RunCli(argc, argv);
}
#endif

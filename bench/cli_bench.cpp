// vellumix-cli against `base64 -w0`, both run as whole processes the way a user runs them, on
// the same files in the same run: into /dev/null, through a pipe that this program drains 1 MiB
// at a time, and at the sizes up to 1 MiB also through `cat` and through `dd bs=1M` (each to
// /dev/null), at 10 KiB, 700 KiB, 1, 10, 16, 17, 30 and 100 MiB and 1 GiB, and at 16 MiB and
// 1 GiB on one thread. Prints the median wall time of each, the ratio, and each one's peak
// resident memory. Then `vellumix-cli --decode` of a URI against `base64 -d` of the same file's
// Base64, the same way, at 100 MiB and 1 GiB, and of a URI wrapped at 76 columns against the
// same URI unwrapped.
//   cli_bench PATH-TO-vellumix-cli [FOLDER [encode|shapes|decode]]   (scratch files go to
//   FOLDER, default /tmp; with a part named, that part alone)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Run {
  double seconds;
  long peak_kib;
};

// Writes size random bytes to file unless it already has that size.
void WriteRandom(const std::filesystem::path& file, std::size_t size) {
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) == size) return;
  std::ofstream out(file, std::ios::binary);
  std::mt19937_64 rng(11);
  std::vector<std::uint64_t> block(1 << 17);
  for (std::size_t done = 0; done < size;) {
    for (auto& w : block) w = rng();
    const std::size_t n = std::min(size - done, block.size() * sizeof(block[0]));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    done += n;
  }
}

// Where a run's standard output goes.
enum class Out {
  Null,  // /dev/null
  Pipe,  // a pipe this program reads 1 MiB at a time
  Cat,   // a pipe into `cat`, writing to /dev/null
  Dd,    // a pipe into `dd bs=1M`, writing to /dev/null
};

const char* OutName(Out out) {
  switch (out) {
    case Out::Null:
      return "/dev/null";
    case Out::Pipe:
      return "pipe";
    case Out::Cat:
      return "cat";
    case Out::Dd:
      return "dd bs=1M";
  }
  return "";
}

// Starts argv with standard input and output on the given descriptors; its process id.
pid_t Start(const std::vector<std::string>& argv, int in, int out, int close_too) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (in >= 0) ::dup2(in, 0);
    ::dup2(out, 1);
    if (close_too >= 0) ::close(close_too);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for pid; its peak memory in KiB, after exiting the program when it failed.
long Wait(pid_t pid, const std::string& name) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", name.c_str());
    std::exit(1);
  }
  return usage.ru_maxrss;
}

// Runs argv with its standard output where `out` says, until it (and the reader after it) end.
Run Time(const std::vector<std::string>& argv, Out out) {
  static const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int fds[2] = {-1, -1};
  if (out != Out::Null && ::pipe(fds) != 0) std::exit(1);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = Start(argv, -1, out == Out::Null ? null : fds[1], fds[0]);
  pid_t reader = -1;
  if (out == Out::Cat || out == Out::Dd) {
    const std::vector<std::string> cat = {"cat"};
    const std::vector<std::string> dd = {"dd", "bs=1M", "of=/dev/null", "status=none"};
    reader = Start(out == Out::Cat ? cat : dd, fds[0], null, fds[1]);
  }
  if (out != Out::Null) ::close(fds[1]);
  if (out == Out::Pipe) {
    static std::vector<char> sink(1 << 20);
    while (::read(fds[0], sink.data(), sink.size()) > 0) {
    }
  }
  if (out != Out::Null) ::close(fds[0]);
  const long peak = Wait(pid, argv[0]);
  if (reader > 0) Wait(reader, "the reader");
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {s, peak};
}

// Runs argv with its standard output on a new file; false when it failed.
bool RunInto(const std::vector<std::string>& argv, const std::filesystem::path& file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The median of a list of times.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The output shapes against the plain line, on the same file in the same run, into /dev/null:
// the median time ratio and the peak memory of each. A URI written as one JSON value or one CSS
// rule is written as it is encoded, so its memory is the plain line's.
void Shapes(const std::string& cli, const std::filesystem::path& dir) {
  std::printf("\n%-8s %-22s %10s %7s %10s %10s\n", "size", "shape", "ms", "ratio", "KiB",
              "plain KiB");
  for (const auto& [label, bytes, runs] : {std::tuple{"1 MiB", std::size_t{1} << 20, 51},
                                           std::tuple{"100 MiB", std::size_t{100} << 20, 7}}) {
    const auto file = dir / ("vellumix-cli-bench-shapes-" + std::to_string(bytes) + ".png");
    WriteRandom(file, bytes);
    {
      // A PNG header, so that --size finds a size (16 x 16) as it would in a real image.
      std::fstream head(file, std::ios::binary | std::ios::in | std::ios::out);
      head.write("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
    }
    const std::vector<std::vector<std::string>> shapes = {
        {"--json"}, {"--class", "--size"}, {"--html", "--size"}, {"--raw"}};
    for (const auto& shape : shapes) {
      std::vector<std::string> args = {cli};
      args.insert(args.end(), shape.begin(), shape.end());
      args.push_back(file.string());
      std::vector<double> plain, shaped;
      long plain_peak = 0, shaped_peak = 0;
      Time(args, Out::Null);
      for (int r = 0; r < runs; ++r) {
        const Run p = Time({cli, file.string()}, Out::Null);
        const Run o = Time(args, Out::Null);
        plain.push_back(p.seconds);
        shaped.push_back(o.seconds);
        plain_peak = std::max(plain_peak, p.peak_kib);
        shaped_peak = std::max(shaped_peak, o.peak_kib);
      }
      std::string name;
      for (const auto& a : shape) name += (name.empty() ? "" : " ") + a;
      const double mp = Median(plain), mo = Median(shaped);
      std::printf("%-8s %-22s %10.2f %6.2fx %10ld %10ld\n", label, name.c_str(), mo * 1e3, mo / mp,
                  shaped_peak, plain_peak);
      std::fflush(stdout);
    }
    std::filesystem::remove(file);
  }
}

// base64 against the same run of another command, pair by pair so that whatever else the
// machine does falls on both alike: prints one row of medians and peaks.
void Pairs(const char* label, const char* output, const std::vector<std::string>& base,
           const std::vector<std::string>& ours, Out out, int runs) {
  std::vector<double> b_times, o_times;
  long base_peak = 0, our_peak = 0;
  Time(ours, out);  // warm the page cache and the binaries
  for (int r = 0; r < runs; ++r) {
    const Run b = Time(base, out);
    const Run o = Time(ours, out);
    b_times.push_back(b.seconds);
    o_times.push_back(o.seconds);
    base_peak = std::max(base_peak, b.peak_kib);
    our_peak = std::max(our_peak, o.peak_kib);
  }
  const double mb = Median(b_times), mo = Median(o_times);
  std::printf("%-8s %-14s %12.2f %12.2f %6.3fx %12ld %12ld\n", label, output, mb * 1e3, mo * 1e3,
              mo / mb, base_peak, our_peak);
  std::fflush(stdout);
}

// Encoding against base64 -w0, size by size and output by output.
void Encoding(const std::string& cli, const std::filesystem::path& dir) {
  struct Size {
    const char* label;
    std::size_t bytes;
    int runs;
    bool readers;     // through cat and dd too
    bool one_thread;  // with --threads=1 too
  };
  const Size sizes[] = {
      {"10 KiB", 10 << 10, 301, true, false},         {"700 KiB", 700 << 10, 151, true, false},
      {"1 MiB", 1 << 20, 101, true, false},           {"10 MiB", 10 << 20, 31, false, false},
      {"16 MiB", 16 << 20, 31, false, true},          {"17 MiB", 17 << 20, 31, false, false},
      {"30 MiB", 30 << 20, 21, false, false},         {"100 MiB", 100 << 20, 11, false, false},
      {"1 GiB", std::size_t{1} << 30, 3, false, true}};
  std::printf("%-8s %-14s %12s %12s %7s %12s %12s\n", "size", "output", "base64 ms", "cli ms",
              "ratio", "base64 KiB", "cli KiB");
  for (const Size& size : sizes) {
    const auto file = dir / ("vellumix-cli-bench-" + std::to_string(size.bytes) + ".png");
    WriteRandom(file, size.bytes);
    const std::vector<std::string> base = {"base64", "-w0", file.string()};
    std::vector<Out> outs = {Out::Null, Out::Pipe};
    if (size.readers) outs.insert(outs.end(), {Out::Cat, Out::Dd});
    for (const Out out : outs) {
      Pairs(size.label, OutName(out), base, {cli, file.string()}, out, size.runs);
    }
    if (size.one_thread) {
      Pairs(size.label, "null, 1 thread", base, {cli, "--threads=1", file.string()}, Out::Null,
            size.runs);
    }
    std::filesystem::remove(file);
  }
}

// Writes the Base64 text of `from` into `to` behind a data URI's header, wrapped at 76 columns
// or not; false when base64 failed.
bool WriteUri(const std::filesystem::path& from, const std::filesystem::path& to, bool wrapped) {
  {
    std::ofstream head(to, std::ios::binary);
    head << "data:application/octet-stream;base64,";
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(to.c_str(), O_WRONLY | O_APPEND);
    ::dup2(out, 1);
    if (wrapped) {
      ::execlp("base64", "base64", from.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execlp("base64", "base64", "-w0", from.c_str(), static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Decoding: the URI of a file against the plain Base64 of the same file for base64 -d, pair by
// pair; then the URI wrapped at 76 columns against the same unwrapped, both decoded by the tool.
int Decoding(const std::string& cli, const std::filesystem::path& dir) {
  std::printf("\n%-8s %-14s %12s %12s %7s %12s %12s\n", "decode", "output", "base64 -d ms",
              "cli -d ms", "ratio", "base64 KiB", "cli KiB");
  const auto file = dir / "vellumix-cli-bench-decode.png";
  const auto uri = dir / "vellumix-cli-bench-decode.uri";
  const auto wrapped = dir / "vellumix-cli-bench-decode-76.uri";
  const auto text = dir / "vellumix-cli-bench-decode.b64";
  for (const auto& [label, bytes, runs] : {std::tuple{"100 MiB", std::size_t{100} << 20, 11},
                                           std::tuple{"1 GiB", std::size_t{1} << 30, 3}}) {
    WriteRandom(file, bytes);
    if (!WriteUri(file, uri, false) || !RunInto({"base64", "-w0", file.string()}, text)) {
      std::fprintf(stderr, "could not make the decoding inputs\n");
      return 1;
    }
    for (const Out out : {Out::Null, Out::Pipe}) {
      Pairs(label, OutName(out), {"base64", "-d", text.string()}, {cli, "-d", uri.string()}, out,
            runs);
    }
    std::filesystem::remove(text);
    if (bytes == std::size_t{100} << 20) {
      // The baseline column here is the unwrapped URI, decoded by the tool too.
      if (!WriteUri(file, wrapped, true)) return 1;
      Pairs(label, "76 vs -w0", {cli, "-d", uri.string()}, {cli, "-d", wrapped.string()}, Out::Null,
            runs);
      std::filesystem::remove(wrapped);
    }
    std::filesystem::remove(uri);
  }
  std::filesystem::remove(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cli_bench PATH-TO-vellumix-cli [FOLDER [encode|shapes|decode]]\n");
    return 2;
  }
  const std::string cli = argv[1];
  const std::filesystem::path dir = argc > 2 ? argv[2] : "/tmp";
  const std::string part = argc > 3 ? argv[3] : "";
  if (part.empty() || part == "encode") Encoding(cli, dir);
  if (part.empty() || part == "shapes") Shapes(cli, dir);
  if (part.empty() || part == "decode") return Decoding(cli, dir);
  return 0;
}

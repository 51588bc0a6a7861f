// vellumix-cli against `base64 -w0`, both run as whole processes the way a user runs them, on
// the same files in the same run: into /dev/null and through a pipe that this program drains,
// at 10 KiB, 1, 10 and 100 MiB and 1 GiB. Prints the median wall time of each, the ratio, and
// each one's peak resident memory. Then `vellumix-cli --decode` of a 100 MiB file's URI against
// `base64 -d` of the same file's Base64, the same way.
//   cli_bench PATH-TO-vellumix-cli [FOLDER [decode]]   (scratch files go to FOLDER, default
//   /tmp; with decode, the decoding comparison alone)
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

// Runs argv with its standard output on /dev/null, or on a pipe read to its end here.
Run Time(const std::vector<std::string>& argv, bool through_pipe) {
  int fds[2] = {-1, -1};
  if (through_pipe && ::pipe(fds) != 0) std::exit(1);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = through_pipe ? fds[1] : ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    if (through_pipe) ::close(fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  if (through_pipe) {
    ::close(fds[1]);
    static std::vector<char> sink(1 << 20);
    while (::read(fds[0], sink.data(), sink.size()) > 0) {
    }
    ::close(fds[0]);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return {s, usage.ru_maxrss};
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
      Time(args, false);
      for (int r = 0; r < runs; ++r) {
        const Run p = Time({cli, file.string()}, false);
        const Run o = Time(args, false);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cli_bench PATH-TO-vellumix-cli [FOLDER]\n");
    return 2;
  }
  const std::string cli = argv[1];
  const std::filesystem::path dir = argc > 2 ? argv[2] : "/tmp";
  struct Size {
    const char* label;
    std::size_t bytes;
    int runs;
  };
  const Size sizes[] = {{"10 KiB", 10 << 10, 301},
                        {"1 MiB", 1 << 20, 101},
                        {"10 MiB", 10 << 20, 31},
                        {"100 MiB", 100 << 20, 11},
                        {"1 GiB", std::size_t{1} << 30, 3}};
  const bool decode_only = argc > 3 && std::string(argv[3]) == "decode";
  if (!decode_only) {
    std::printf("%-8s %-9s %12s %12s %7s %12s %12s\n", "size", "output", "base64 ms", "cli ms",
                "ratio", "base64 KiB", "cli KiB");
  }
  for (const Size& size : sizes) {
    if (decode_only) break;
    const auto file = dir / ("vellumix-cli-bench-" + std::to_string(size.bytes) + ".png");
    WriteRandom(file, size.bytes);
    for (const bool pipe : {false, true}) {
      std::vector<double> base, ours;
      long base_peak = 0, our_peak = 0;
      Time({cli, file.string()}, pipe);  // warm the page cache and the binaries
      for (int r = 0; r < size.runs; ++r) {
        // Pair by pair, so that whatever else the machine does falls on both alike.
        const Run b = Time({"base64", "-w0", file.string()}, pipe);
        const Run o = Time({cli, file.string()}, pipe);
        base.push_back(b.seconds);
        ours.push_back(o.seconds);
        base_peak = std::max(base_peak, b.peak_kib);
        our_peak = std::max(our_peak, o.peak_kib);
      }
      const double mb = Median(base), mo = Median(ours);
      std::printf("%-8s %-9s %12.2f %12.2f %6.2fx %12ld %12ld\n", size.label,
                  pipe ? "pipe" : "/dev/null", mb * 1e3, mo * 1e3, mo / mb, base_peak, our_peak);
      std::fflush(stdout);
    }
    std::filesystem::remove(file);
  }
  Shapes(cli, dir);

  // Decoding: the URI the tool wrote for a 100 MiB file, against the plain Base64 of the same
  // file for base64 -d, pair by pair.
  const auto file = dir / "vellumix-cli-bench-decode.png";
  const auto uri = dir / "vellumix-cli-bench-decode.uri";
  const auto text = dir / "vellumix-cli-bench-decode.b64";
  WriteRandom(file, std::size_t{100} << 20);
  if (!RunInto({cli, file.string()}, uri) || !RunInto({"base64", "-w0", file.string()}, text)) {
    std::fprintf(stderr, "could not make the decoding inputs\n");
    return 1;
  }
  std::printf("\n%-8s %-9s %12s %12s %7s %12s %12s\n", "decode", "output", "base64 -d ms",
              "cli -d ms", "ratio", "base64 KiB", "cli KiB");
  for (const bool pipe : {false, true}) {
    std::vector<double> base, ours;
    long base_peak = 0, our_peak = 0;
    Time({cli, "-d", uri.string()}, pipe);
    for (int r = 0; r < 11; ++r) {
      const Run b = Time({"base64", "-d", text.string()}, pipe);
      const Run o = Time({cli, "-d", uri.string()}, pipe);
      base.push_back(b.seconds);
      ours.push_back(o.seconds);
      base_peak = std::max(base_peak, b.peak_kib);
      our_peak = std::max(our_peak, o.peak_kib);
    }
    const double mb = Median(base), mo = Median(ours);
    std::printf("%-8s %-9s %12.2f %12.2f %6.2fx %12ld %12ld\n", "100 MiB",
                pipe ? "pipe" : "/dev/null", mb * 1e3, mo * 1e3, mo / mb, base_peak, our_peak);
    std::fflush(stdout);
  }
  for (const auto& f : {file, uri, text}) std::filesystem::remove(f);
  return 0;
}

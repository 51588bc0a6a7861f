// Small helpers for the benchmarks: a best-of-N timer and the process's memory figures.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// Best wall time of a call, in seconds, over enough runs to fill about budget seconds.
template <class F>
double BestSeconds(F&& f, double budget = 0.3, int min_runs = 3) {
  using clock = std::chrono::steady_clock;
  double best = 1e30, spent = 0;
  for (int run = 0; run < min_runs || spent < budget; ++run) {
    const auto t0 = clock::now();
    f();
    const double s = std::chrono::duration<double>(clock::now() - t0).count();
    best = std::min(best, s);
    spent += s;
    if (run > 10000) break;
  }
  return best;
}

// Runs a shell command that a measurement depends on; if it fails, the figures would compare
// against nothing, so the benchmark stops there.
inline void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "bench: failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// A field of /proc/self/status (VmRSS, VmHWM) in bytes.
inline long long StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size())) * 1024;
  }
  return -1;
}

// Resets the peak-RSS counter so VmHWM measures from now on.
inline void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace bench

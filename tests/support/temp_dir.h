// A scratch folder of real files under the system's temporary folder, with a Chinese name so
// that every path through it is a wide one, removed with everything in it at the end. The same
// on POSIX and on Windows: names are given as UTF-8 (on POSIX, as the bytes of the name, which
// need not be UTF-8), paths come back as Paths or as the text a path box shows for them.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/path.h"

class TempDir {
 public:
  TempDir() {
    static std::atomic<unsigned> serial{0};
    const auto base = std::filesystem::temp_directory_path();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto name = "vellumix 测试 " + std::to_string(stamp) + "-" + std::to_string(serial++);
      path_ = base / std::filesystem::u8path(name);
      if (std::filesystem::create_directory(path_)) break;
      path_.clear();
    }
    if (path_.empty()) throw std::runtime_error("no scratch folder");
#ifndef _WIN32
    // Readable by everyone, so a child process that drops its privileges can reach the files.
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
#endif
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const {
    return path_;
  }

  // The full path of a name under the folder, as the system takes it.
  std::filesystem::path Native(std::string_view name) const {
    return path_ / std::filesystem::u8path(name);
  }

  // Writes a file under the folder (making the folders on its way) and returns its full path.
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
    const auto p = Native(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }

  // The full path of a name under the folder as the file services take it ("" gives the
  // folder with a separator at its end).
  platform::Path At(std::string_view name) const {
    return platform::Path::FromNative(Native(name));
  }
  // The same as the path box shows it.
  std::u16string U16(std::string_view name) const {
    return At(name).DisplayText();
  }
  // Any path as the path box shows it.
  static std::u16string PathText(const std::filesystem::path& p) {
    return platform::Path::FromNative(p.native()).DisplayText();
  }

 private:
  std::filesystem::path path_;
};

// A scratch folder for tests that need real files, removed with everything in it at the end.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/text.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vellumix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // Readable by everyone, so a child process that drops its privileges can reach the files.
    ::chmod(path_.c_str(), 0755);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

  // Writes a file under the folder and returns its full path.
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
    const auto p = path_ / std::filesystem::u8path(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::u16string U16(std::string_view name) const {
    return platform::FromUtf8((path_ / std::filesystem::u8path(name)).string());
  }

 private:
  std::filesystem::path path_;
};

// A scratch folder of real files under %TEMP%, with a Chinese name, removed with everything in
// it (read-only and hidden files included) at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32_api.h"

class ScratchDir {
 public:
  explicit ScratchDir(const std::wstring& label = L"测试") {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    dir_ = std::wstring(temp) + L"vellumix " + label + L" " +
           std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    CreateDirectoryW(dir_.c_str(), nullptr);
  }
  ~ScratchDir() { RemoveTree(dir_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The full path of a name in the folder, as the system takes it and as the core takes it.
  std::wstring Native(const std::wstring& name) const { return dir_ + L"\\" + name; }
  std::u16string Path(const std::wstring& name) const {
    const std::wstring p = Native(name);
    return std::u16string(p.begin(), p.end());
  }

  // Writes a file (then gives it the attributes) and returns its path.
  std::u16string Write(const std::wstring& name, const std::string& bytes,
                       DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
    const std::wstring p = Native(name);
    const HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    if (!bytes.empty())
      WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(h);
    SetFileAttributesW(p.c_str(), attributes);
    return Path(name);
  }
  std::u16string Folder(const std::wstring& name) const {
    CreateDirectoryW(Native(name).c_str(), nullptr);
    return Path(name);
  }
  // True when the folder holds an entry of exactly that name.
  bool Has(const std::wstring& name) const {
    return GetFileAttributesW(Native(name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Every name in the folder, in the order the system lists them.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    const HANDLE find = FindFirstFileW((dir_ + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = fd.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return names;
  }
  // The whole content of a file in the folder; nothing when it cannot be read.
  std::optional<std::string> Read(const std::wstring& name) const {
    const HANDLE h = CreateFileW(Native(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
  }

 private:
  // Deletes a folder and everything in it.
  static void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring p = dir + L"\\" + name;
        SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(p);
        } else {
          DeleteFileW(p.c_str());
        }
      } while (FindNextFileW(find, &fd));
      FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
  }
  std::wstring dir_;
};

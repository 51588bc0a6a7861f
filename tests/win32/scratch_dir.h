// A scratch folder of real files under %TEMP%, with a Chinese name, removed with everything in
// it (read-only and hidden files included) at the end.
#pragma once

#include <windows.h>

#include <string>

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

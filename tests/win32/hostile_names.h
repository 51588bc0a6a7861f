// File names that are not well-formed UTF-16: Windows keeps a name as any run of 16-bit units,
// so an unpaired surrogate is a name like another. Each comes with its decoy, the name a lossy
// conversion would make of it (U+FFFD in each surrogate's place): a program that decodes a name
// on its way to the system opens the decoy instead. The program must open the name itself, or
// refuse it when the system has no such file, and never touch the decoy.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tests/win32/scratch_dir.h"

struct HostileName {
  const char* what;
  std::wstring name;
};

inline const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      {"a lone high surrogate", L"a\xD800.png"},
      {"a lone low surrogate first", L"\xDC00图片.gif"},
      {"a pair the wrong way round", L"b\xDC00\xD800.bmp"},
      {"a high surrogate before a plain letter", L"图\xD83Dx.jpg"},
  };
  return names;
}

// The name with U+FFFD for each surrogate (every one in the names above is unpaired).
inline std::wstring Decoy(std::wstring name) {
  for (wchar_t& c : name) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  }
  return name;
}

// n bytes of a picture's stand-in, the same for the same seed.
inline std::string Bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// A hostile name's file and its decoy, written side by side with contents of their own.
struct Planted {
  std::string real, decoy;
};
inline Planted Plant(ScratchDir& files, const HostileName& h, unsigned seed) {
  Planted p{Bytes(300, seed), Bytes(200, seed + 1000)};
  files.Write(Decoy(h.name), p.decoy);
  files.Write(h.name, p.real);
  return p;
}

// The extension a name ends in, as the window's table looks it up.
inline std::wstring ExtensionOf(const std::wstring& name) {
  return name.substr(name.rfind(L'.') + 1);
}

// File names that are not well-formed UTF-16: Windows keeps a name as any run of 16-bit units,
// so an unpaired surrogate is a name like another. Each comes with its decoy, the name a lossy
// conversion would make of it (U+FFFD in each surrogate's place): a program that decodes a name
// on its way to the system opens the decoy instead. The program must open the name itself, or
// refuse it when the system has no such file, and never touch the decoy.
#pragma once

#include <string>
#include <vector>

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

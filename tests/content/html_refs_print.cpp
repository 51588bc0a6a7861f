// Prints the references FindHtmlRefs finds in each file named, for html_refs_referee.py: a line
// "file PATH" and then one line per reference, its place and its value in hexadecimal (a value
// may hold any byte).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "content/html_refs.h"

int main(int argc, char** argv) {
  static constexpr const char* kPlaces[] = {"url", "srcset", "style", "style-element"};
  for (int k = 1; k < argc; ++k) {
    std::ifstream in(argv[k], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[k]);
      return 1;
    }
    const std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::printf("file %s\n", argv[k]);
    for (const auto& ref : content::FindHtmlRefs(html)) {
      std::printf("%s ", kPlaces[static_cast<int>(ref.place)]);
      for (const unsigned char c : ref.value) std::printf("%02x", c);
      std::printf("\n");
    }
  }
  return 0;
}

// Memory given back and advised by whole pages, on real mappings: which bytes the system drops
// (they read as zeros on Linux afterwards) and which part of a buffer is asked to use huge pages.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/memory.h"

namespace {

using platform::kHugePageBytes;
using platform::kPageBytes;

// An anonymous mapping of n bytes, unmapped when it goes.
class Mapping {
 public:
  explicit Mapping(std::size_t n) : n_(n) {
    void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  }
  ~Mapping() {
    if (base_ != nullptr) ::munmap(base_, n_);
  }
  char* base() const { return base_; }

 private:
  std::size_t n_;
  char* base_;
};

// The flags (VmFlags) of the mapping that holds the address, from /proc/self/smaps; empty when
// none does.
std::string FlagsAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t begin = 0, end = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> begin >> dash >> end && dash == '-') {
      inside = begin <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return {};
}

// Only the whole pages past offset are dropped: the bytes before offset, those of the page
// offset falls in, and those of the last page the buffer only begins, all stay.
TEST(ReleasePages, DropsTheWholePagesFromOffsetOn) {
#ifndef __linux__
  GTEST_SKIP() << "only Linux says the dropped pages read as zeros";
#endif
  constexpr std::size_t P = kPageBytes;
  constexpr std::size_t kMapped = 6 * P;
  const struct {
    const char* what;
    std::size_t start, n, offset;    // the buffer within the mapping, and what to give back
    std::size_t zero_from, zero_to;  // the bytes of the mapping expected dropped
  } cases[] = {
      {"a buffer inside pages, offset in its first page", 100, 5 * P, 50, P, 5 * P},
      {"on page bounds, from the start", 0, 6 * P, 0, 0, 6 * P},
      {"offset on a page bound", 0, 6 * P, 2 * P, 2 * P, 6 * P},
      {"offset just past a page bound", 0, 6 * P, 2 * P + 1, 3 * P, 6 * P},
      {"offset in the last page", 0, 6 * P - 1, 5 * P + 1, 0, 0},
      {"offset past the end", 100, 4 * P, 4 * P + 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Mapping mapping(kMapped);
    ASSERT_NE(mapping.base(), nullptr);
    std::memset(mapping.base(), 'x', kMapped);
    platform::ReleasePages(mapping.base() + c.start, c.n, c.offset);
    std::size_t wrong = 0, first_wrong = kMapped;
    for (std::size_t i = 0; i < kMapped; ++i) {
      const char expected = i >= c.zero_from && i < c.zero_to ? '\0' : 'x';
      if (mapping.base()[i] != expected && wrong++ == 0) first_wrong = i;
    }
    EXPECT_EQ(wrong, 0u) << "first at byte " << first_wrong;
  }
}

// Huge pages are asked for the part that whole huge pages cover, and for no byte around it.
TEST(AdviseHugePages, AdvisesTheAlignedMiddleOnly) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "no transparent huge pages here";
  }
  constexpr std::size_t H = kHugePageBytes;
  Mapping mapping(8 * H);
  ASSERT_NE(mapping.base(), nullptr);
  // A buffer that starts a few pages into the mapping, wherever the mapping itself begins.
  char* const p = mapping.base() + 3 * kPageBytes;
  const std::size_t n = 6 * H;
  const auto first = (reinterpret_cast<std::uintptr_t>(p) + H - 1) / H * H;
  const auto last = (reinterpret_cast<std::uintptr_t>(p) + n) / H * H;
  ASSERT_GT(last, first);
  ASSERT_EQ(FlagsAt(p).find(" hg "), std::string::npos) << "advised before asking";
  platform::AdviseHugePages(p, n);
  const auto flags = [](std::uintptr_t at) { return FlagsAt(reinterpret_cast<const void*>(at)); };
  EXPECT_NE(flags(first).find(" hg "), std::string::npos) << flags(first);
  EXPECT_NE(flags(last - 1).find(" hg "), std::string::npos) << flags(last - 1);
  EXPECT_EQ(flags(first - 1).find(" hg "), std::string::npos) << flags(first - 1);
  EXPECT_EQ(flags(last).find(" hg "), std::string::npos) << flags(last);
}

}  // namespace

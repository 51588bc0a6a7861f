// The page arithmetic of the large buffers, on addresses alone: which whole pages lie in a range
// of a buffer, as memory is given back or advised by them.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::kHugePageBytes;
using platform::kPageBytes;

// Whole pages are rounded inward at both ends: the page the kept bytes before offset end in, and
// the one the buffer's last bytes begin in, are never counted.
TEST(WholePages, RoundInwardAtBothEnds) {
  constexpr std::uintptr_t kBase = 0x40000000;  // aligned to both page sizes
  constexpr std::size_t P = kPageBytes;
  const struct {
    const char* what;
    std::uintptr_t at;  // the buffer's address
    std::size_t n, offset, page;
    std::uintptr_t begin, end;  // the pages expected; begin == end for none
  } cases[] = {
      {"whole buffer on page bounds", kBase, 3 * P, 0, P, kBase, kBase + 3 * P},
      {"starts inside a page", kBase + 100, 3 * P, 0, P, kBase + P, kBase + 3 * P},
      {"ends inside a page", kBase, 3 * P - 1, 0, P, kBase, kBase + 2 * P},
      {"both ends inside pages", kBase + 1, 3 * P, 0, P, kBase + P, kBase + 3 * P},
      {"offset inside the first page", kBase, 3 * P, 1, P, kBase + P, kBase + 3 * P},
      {"offset on a page bound", kBase, 3 * P, P, P, kBase + P, kBase + 3 * P},
      {"offset one byte before a bound", kBase, 3 * P, P - 1, P, kBase + P, kBase + 3 * P},
      {"offset inside the last page", kBase, 3 * P - 1, 2 * P + 1, P, 0, 0},
      {"offset at the end", kBase, 3 * P, 3 * P, P, 0, 0},
      {"offset past the end", kBase, 3 * P, 5 * P, P, 0, 0},
      {"offset as far as it goes", kBase + 7, 3 * P, SIZE_MAX, P, 0, 0},
      {"less than a page", kBase + 10, 100, 0, P, 0, 0},
      {"a page less a byte, across a bound", kBase + P / 2, P - 1, 0, P, 0, 0},
      {"nothing", 0, 0, 0, P, 0, 0},
      {"huge pages: the aligned middle", kBase + 3 * P, 5 * kHugePageBytes, 0, kHugePageBytes,
       kBase + kHugePageBytes, kBase + 5 * kHugePageBytes},
      {"huge pages: less than one whole", kBase + P, kHugePageBytes, 0, kHugePageBytes, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::PageSpan pages =
        platform::WholePages(reinterpret_cast<const void*>(c.at), c.n, c.offset, c.page);
    EXPECT_EQ(pages.empty(), c.begin == c.end);
    if (c.begin == c.end) {
      EXPECT_EQ(pages.size(), 0u);
    } else {
      EXPECT_EQ(pages.begin, c.begin);
      EXPECT_EQ(pages.end, c.end);
      EXPECT_EQ(pages.size(), c.end - c.begin);
    }
  }
}

}  // namespace

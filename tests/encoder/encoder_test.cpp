// The encoder: known vectors, every kernel against the plain one and the reference at every
// length and offset and between pages it may not touch, the size limit, and Load on real files.
// Run in both builds, once per kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef VELLUMIX_TEST_OPENSSL
#include <openssl/evp.h>
#endif
#ifdef _WIN32
#include "platform/win32_api.h"
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "encoder/clsB64.h"
#include "encoder/kernels.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/shared_bytes.h"
#include "tests/support/reference_b64.h"
#include "tests/support/temp_dir.h"

using platform::Failure;
using platform::Fault;

namespace {

ByteArray Bytes(std::string_view s) {
  return ByteArray(s.begin(), s.end());
}
std::string Str(const ByteArray& a) {
  return std::string(a.begin(), a.end());
}

std::string Encoded(std::string_view input) {
  clsB64 b64;
  ByteArray out;
  b64.Encode(Bytes(input), out);
  return Str(out);
}

std::string Str(const std::vector<std::uint8_t>& a) {
  return std::string(a.begin(), a.end());
}

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

#ifdef VELLUMIX_TEST_OPENSSL
// OpenSSL's encoder, a second independent opinion where the system has it.
std::string OpenSsl(const std::uint8_t* in, std::size_t n) {
  std::string out(4 * ((n + 2) / 3) + 1, '\0');
  const int len =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in, static_cast<int>(n));
  out.resize(static_cast<std::size_t>(len));
  return out;
}
#endif

Fault FaultOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& failure) {
    return failure.fault();
  }
  ADD_FAILURE() << "no failure";
  return Fault::OutOfRange;
}

TEST(Encode, KnownVectors) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"M", "TQ=="},
      {"Ma", "TWE="},
      {"Man", "TWFu"},
      {"\xff", "/w=="},
      {"\xfb\xff\xbf", "+/+/"},
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& c : cases) EXPECT_EQ(Encoded(c.in), c.out) << "input of " << c.in.size();
}

TEST(Encode, PaddingFollowsTheRemainder) {
  for (std::size_t n = 3; n < 40; ++n) {
    const std::string out = Encoded(std::string(n, '\x80'));
    ASSERT_EQ(out.size(), 4 * ((n + 2) / 3));
    const std::size_t pads = out.size() - out.find_last_not_of('=') - 1;
    EXPECT_EQ(pads, (3 - n % 3) % 3) << n;
  }
}

TEST(Encode, InstancesAgreeAndTheAlphabetIsStandard) {
  const std::string text = "any carnal pleasure.";
  const std::string first = Encoded(text);
  clsB64 second;
  ByteArray out;
  second.Encode(Bytes(text), out);
  second.Encode(Bytes(text), out);  // a reused output array is resized, not appended to
  EXPECT_EQ(Str(out), first);
  const std::string alphabet(second.Alphabet().begin(), second.Alphabet().end());
  EXPECT_EQ(alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST(Encode, TextHasOneCharacterPerByte) {
  clsB64 b64;
  ByteArray encoded;
  b64.Encode(Bytes("\x01\x02\x03\xfe\xff"), encoded);
  Text text;
  b64.ByteArrayToString(encoded, text);
  ASSERT_EQ(text.size(), encoded.size());
  for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(text[i], char16_t{encoded[i]});
}

TEST(Encode, ASecondTextDoesNotKeepTheFirstOnesBuffer) {
  clsB64 b64;
  Text text;
  b64.ByteArrayToString(ByteArray(300000, 'A'), text);
  b64.ByteArrayToString(ByteArray(4, 'B'), text);
  EXPECT_EQ(text, u"BBBB");
  EXPECT_LT(text.capacity(), 1000u);  // the first text's buffer is gone, not reused
}

TEST(Encode, IntoACallersBufferBehindAPrefix) {
  clsB64 b64;
  std::string out = "data:xxxxxxxx!";
  b64.EncodeInto(Bytes("Man"), reinterpret_cast<std::uint8_t*>(out.data()) + 5);
  EXPECT_EQ(out, "data:TWFuxxxx!");
  b64.EncodeInto(Bytes("Ma"), reinterpret_cast<std::uint8_t*>(out.data()) + 9);
  EXPECT_EQ(out, "data:TWFuTWE=!");
}

TEST(Encode, SizeLimitIsCheckedBeforeWriting) {
  EXPECT_EQ(clsB64::EncodedLength(clsB64::kMaxInput), 2'147'483'644);
  EXPECT_EQ(FaultOf([] { clsB64::EncodedLength(clsB64::kMaxInput + 1LL); }), Fault::Overflow);
  EXPECT_EQ(FaultOf([] { clsB64::EncodedLength(std::int64_t{1} << 31); }), Fault::Overflow);
  // One byte past the limit: the array's pages are never touched, so this costs no memory.
  ByteArray huge;
  try {
    huge.resize(static_cast<std::size_t>(clsB64::kMaxInput) + 1);
  } catch (const std::bad_alloc&) {
    GTEST_SKIP() << "no 1.5 GB of address space here";
  }
  ByteArray out = Bytes("kept");
  clsB64 b64;
  EXPECT_EQ(FaultOf([&] { b64.Encode(huge, out); }), Fault::Overflow);
  EXPECT_EQ(Str(out), "kept");
}

}  // namespace

namespace encoder {
// Names a kernel in test output instead of dumping its bytes.
void PrintTo(const Kernel& kernel, std::ostream* os) {
  *os << kernel.name;
}
}  // namespace encoder

namespace {

class KernelTest : public ::testing::TestWithParam<encoder::Kernel> {
 protected:
  void SetUp() override {
    if (!GetParam().supported()) GTEST_SKIP() << GetParam().name << " not supported by this CPU";
  }
};

TEST_P(KernelTest, MatchesThePlainKernelAndTheReferenceAtEveryLengthAndOffset) {
  const std::vector<std::uint8_t> data = RandomBytes(1100 + 32, 1234);
  std::vector<std::uint8_t> out(2000), plain(2000);
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t n = 0; n <= 1000; n += 3) {
      const std::uint8_t* in = data.data() + offset;
      // Guard bytes after the output catch a kernel that writes past its end.
      std::fill(out.begin(), out.end(), 0xAA);
      GetParam().encode(in, n, out.data());
      encoder::EncodePlain(in, n, plain.data());
      const std::size_t len = n / 3 * 4;
      const std::string got(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(len));
      ASSERT_EQ(got, std::string(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(len)))
          << "offset " << offset << " length " << n;
      ASSERT_EQ(got, Str(reference::Encode(in, static_cast<std::int32_t>(n))))
          << "offset " << offset << " length " << n;
#ifdef VELLUMIX_TEST_OPENSSL
      ASSERT_EQ(got, OpenSsl(in, n)) << "offset " << offset << " length " << n;
#endif
      ASSERT_EQ(out[len], 0xAA) << "wrote past the end at length " << n;
    }
  }
}

// Whole pages between two pages that may not be touched at all, so that a read or write just
// outside them faults at once, in every build and not only under AddressSanitizer.
class FencedPages {
 public:
  explicit FencedPages(std::size_t n) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
#else
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    size_ = (n + page_ - 1) / page_ * page_;
    const std::size_t total = size_ + 2 * page_;
#ifdef _WIN32
    base_ = static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    const bool fenced = base_ != nullptr && VirtualProtect(base_, page_, PAGE_NOACCESS, &old) &&
                        VirtualProtect(base_ + page_ + size_, page_, PAGE_NOACCESS, &old);
#else
    void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
    const bool fenced = base_ != nullptr && mprotect(base_, page_, PROT_NONE) == 0 &&
                        mprotect(base_ + page_ + size_, page_, PROT_NONE) == 0;
#endif
    if (!fenced) throw std::runtime_error("no fenced pages");
  }
  ~FencedPages() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, size_ + 2 * page_);
#endif
  }
  FencedPages(const FencedPages&) = delete;
  FencedPages& operator=(const FencedPages&) = delete;

  std::uint8_t* begin() const {
    return base_ + page_;
  }
  std::uint8_t* end() const {
    return base_ + page_ + size_;
  }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t page_ = 0, size_ = 0;
};

// A SIMD step loads more than it uses: the first may not look back before the input, and the
// last may not read past it. The input starts right after a fence or ends right before one,
// and the output ends right before another, at every length that reaches the SIMD steps.
TEST_P(KernelTest, TouchesNothingOutsideItsInputAndOutput) {
  FencedPages input(1), output(1);
  const std::vector<std::uint8_t> data = RandomBytes(300, 55);
  std::vector<std::uint8_t> plain(400);
  for (std::size_t n = 0; n <= 300; n += 3) {
    const std::size_t len = n / 3 * 4;
    for (std::uint8_t* in : {input.begin(), input.end() - n}) {
      std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), in);
      GetParam().encode(in, n, output.end() - len);
      encoder::EncodePlain(in, n, plain.data());
      ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(len),
                             output.end() - len))
          << "length " << n << (in == input.begin() ? " at the start" : " at the end");
    }
  }
}

TEST_P(KernelTest, LongInputMatchesThePlainKernelAndTheReference) {
  const std::vector<std::uint8_t> data = RandomBytes((1 << 20) + 5, 99);
  const std::size_t whole = data.size() - data.size() % 3;
  std::vector<std::uint8_t> out(whole / 3 * 4), plain(whole / 3 * 4);
  GetParam().encode(data.data(), whole, out.data());
  encoder::EncodePlain(data.data(), whole, plain.data());
  EXPECT_TRUE(out == plain);
  EXPECT_TRUE(out == reference::Encode(data.data(), static_cast<std::int32_t>(whole)));
}

// The unpadded text of whole groups: what a decoding kernel takes.
std::vector<std::uint8_t> WholeGroups(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  return reference::Encode(bytes.data(), static_cast<std::int32_t>(n / 3 * 3));
}

// Every byte outside the alphabet, padding and white space included.
std::vector<std::uint8_t> OutsideTheAlphabet() {
  const std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> outside;
  for (int c = 0; c < 256; ++c) {
    if (alphabet.find(static_cast<char>(c)) == std::string_view::npos) {
      outside.push_back(static_cast<std::uint8_t>(c));
    }
  }
  return outside;
}

TEST_P(KernelTest, DecodesEveryLengthAndOffsetToTheBytes) {
  const std::vector<std::uint8_t> bytes = RandomBytes(800, 4321);
  std::vector<std::uint8_t> data(1100 + 32), out(900);
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t n = 0; n <= 1064; n += 4) {
      const std::vector<std::uint8_t> text = WholeGroups(bytes, n / 4 * 3);
      std::copy(text.begin(), text.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
      // Guard bytes after the output catch a kernel that writes past its end.
      std::fill(out.begin(), out.end(), 0xAA);
      ASSERT_EQ(GetParam().decode(data.data() + offset, n, out.data()), n)
          << "offset " << offset << " length " << n;
      const std::size_t len = n / 4 * 3;
      ASSERT_TRUE(
          std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(len), bytes.begin()))
          << "offset " << offset << " length " << n;
      ASSERT_EQ(out[len], 0xAA) << "wrote past the end at length " << n;
    }
  }
}

// A byte outside the alphabet at every position of every length up to a few steps: the kernel
// gives its index, and the groups before it decoded, both into another buffer and in place,
// where the characters from the bad byte's group on are left as they were. The bad byte runs
// through every value outside the alphabet.
TEST_P(KernelTest, FindsABadByteAtEveryPosition) {
  const std::vector<std::uint8_t> bytes = RandomBytes(300, 77);
  const std::vector<std::uint8_t> outside = OutsideTheAlphabet();
  std::size_t pick = 0;
  std::vector<std::uint8_t> out(300);
  for (std::size_t n = 4; n <= 320; n += 4) {
    const std::vector<std::uint8_t> good = WholeGroups(bytes, n / 4 * 3);
    for (std::size_t at = 0; at < n; ++at) {
      std::vector<std::uint8_t> text = good;
      text[at] = outside[pick++ % outside.size()];
      const std::size_t groups = at / 4;
      ASSERT_EQ(GetParam().decode(text.data(), n, out.data()), at)
          << "length " << n << " byte " << int{text[at]} << " at " << at;
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(3 * groups),
                             bytes.begin()))
          << "length " << n << " at " << at;
      const std::vector<std::uint8_t> before = text;
      ASSERT_EQ(GetParam().decode(text.data(), n, text.data()), at) << "in place, at " << at;
      ASSERT_TRUE(std::equal(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(3 * groups),
                             bytes.begin()))
          << "in place, length " << n << " at " << at;
      ASSERT_TRUE(std::equal(text.begin() + static_cast<std::ptrdiff_t>(4 * groups), text.end(),
                             before.begin() + static_cast<std::ptrdiff_t>(4 * groups)))
          << "in place, length " << n << " at " << at << ": wrote over what it had not read";
    }
  }
}

TEST_P(KernelTest, DecodesInPlaceAtEveryLength) {
  const std::vector<std::uint8_t> bytes = RandomBytes(800, 11);
  for (std::size_t n = 0; n <= 1064; n += 4) {
    std::vector<std::uint8_t> text = WholeGroups(bytes, n / 4 * 3);
    ASSERT_EQ(GetParam().decode(text.data(), n, text.data()), n) << "length " << n;
    ASSERT_TRUE(std::equal(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n / 4 * 3),
                           bytes.begin()))
        << "length " << n;
  }
}

// The decoder's loads and stores at the edges: the text starts right after a fence or ends
// right before one, and the bytes end right before another.
TEST_P(KernelTest, DecodingTouchesNothingOutsideItsInputAndOutput) {
  FencedPages input(1), output(1);
  const std::vector<std::uint8_t> bytes = RandomBytes(300, 56);
  for (std::size_t n = 0; n <= 400; n += 4) {
    const std::vector<std::uint8_t> text = WholeGroups(bytes, n / 4 * 3);
    const std::size_t len = n / 4 * 3;
    for (std::uint8_t* in : {input.begin(), input.end() - n}) {
      std::copy(text.begin(), text.end(), in);
      ASSERT_EQ(GetParam().decode(in, n, output.end() - len), n) << "length " << n;
      ASSERT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len),
                             output.end() - len))
          << "length " << n << (in == input.begin() ? " at the start" : " at the end");
    }
  }
}

TEST_P(KernelTest, LongTextDecodesToTheBytes) {
  const std::vector<std::uint8_t> bytes = RandomBytes((1 << 20) + 5, 98);
  const std::vector<std::uint8_t> text = WholeGroups(bytes, bytes.size());
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  ASSERT_EQ(GetParam().decode(text.data(), text.size(), out.data()), text.size());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));
}

INSTANTIATE_TEST_SUITE_P(All, KernelTest,
                         ::testing::ValuesIn(encoder::Kernels().begin(), encoder::Kernels().end()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Kernels, EncodeAtEveryLengthMatchesTheReference) {
  // Whatever kernel is active (the test runs once per VELLUMIX_KERNEL), Encode adds the tail.
  std::printf("kernel: %s\n", encoder::ActiveKernel().name);
  std::mt19937 rng(7);
  clsB64 b64;
  for (std::int32_t n = 0; n <= 1000; ++n) {
    ByteArray in(static_cast<std::size_t>(n));
    for (auto& b : in) b = static_cast<std::uint8_t>(rng());
    ByteArray out;
    b64.Encode(in, out);
    ASSERT_TRUE(std::equal(out.begin(), out.end(), reference::Encode(in.data(), n).begin()) &&
                out.size() == reference::Encode(in.data(), n).size())
        << n;
  }
}

TEST(Kernels, TheOverrideChoosesTheKernel) {
  EXPECT_STREQ(encoder::ChooseKernel("plain").name, "plain");
  const encoder::Kernel& best = encoder::ChooseKernel("");
  EXPECT_TRUE(best.supported());
  EXPECT_STREQ(encoder::ChooseKernel("no-such-kernel").name, best.name);
  if (const char* forced = std::getenv("VELLUMIX_KERNEL")) {
    const encoder::Kernel& wanted = encoder::ChooseKernel(forced);
    EXPECT_STREQ(encoder::ActiveKernel().name, wanted.name);
    if (wanted.supported()) {
      EXPECT_STREQ(encoder::ActiveKernel().name, forced);
    }
  }
}

TEST(Load, ReadsEveryByteOfTheFile) {
  TempDir dir;
  std::string bytes(70'001, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir.Write("图片 one.png", bytes);
  clsB64 b64;
  ByteArray out = Bytes("previous contents that must go");
  b64.Load(dir.At("图片 one.png"), out);
  EXPECT_EQ(Str(out), bytes);
}

// Load and Encode through the active kernel, against the reference, for sizes that skip the
// group loop, end in each tail, and need the large allocator.
TEST(Load, LoadAndEncodeMatchTheReference) {
  TempDir dir;
  for (const std::size_t n : {1u, 2u, 3u, 4u, 5u, 1000u, 100003u, (5u << 20) + 1}) {
    const std::vector<std::uint8_t> bytes = RandomBytes(n, static_cast<unsigned>(n));
    const std::string name = "图片" + std::to_string(n) + ".png";
    dir.Write(name, Str(bytes));
    clsB64 b64;
    ByteArray data, encoded;
    b64.Load(dir.At(name), data);
    ASSERT_EQ(data.size(), n);
    b64.Encode(data, encoded);
    const auto want = reference::Encode(bytes.data(), static_cast<std::int32_t>(n));
    ASSERT_EQ(encoded.size(), want.size()) << n;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), encoded.begin())) << n;
  }
}

TEST(Load, RefusesWhatItCannotReadWhole) {
  TempDir dir;
  dir.Write("empty.png", "");
  std::filesystem::create_directories(dir.path() / "folder.png");
  // Sparse files: their length is real, their blocks are not, and Load must not read them.
  const auto make_sparse = [&](const char* name, std::uintmax_t size) {
    std::filesystem::resize_file(dir.Write(name, ""), size);
  };
  make_sparse("limit.png", clsB64::kMaxInput + 1ULL);
  make_sparse("huge.png", std::uintmax_t{3} << 30);
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {
      {"empty.png", Fault::Empty},        {"missing.png", Fault::NotFound},
      {"folder.png", Fault::NotOrdinary}, {"limit.png", Fault::Overflow},
      {"huge.png", Fault::Overflow},
  };
  for (const auto& c : cases) {
    clsB64 b64;
    ByteArray out;
    EXPECT_EQ(FaultOf([&] { b64.Load(dir.At(c.name), out); }), c.fault) << c.name;
    EXPECT_LT(out.size(), 1u << 20) << c.name << ": allocated before refusing";
  }
}

// Every length from 0 to 300, so every tail (none, "==", "=") at every group count: the text
// decodes in place to the bytes it was made from, and those encode back to the same text.
TEST(DecodeInPlace, GivesBackTheBytesAtEveryLength) {
  std::mt19937 rng(3);
  for (std::size_t n = 0; n <= 300; ++n) {
    std::string bytes(n, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng());
    std::string text = Encoded(bytes);
    const std::string original = text;
    const std::size_t got =
        clsB64::DecodeInPlace(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
    ASSERT_EQ(got, n) << "length " << n;
    EXPECT_EQ(text.substr(0, n), bytes) << "length " << n;
    text.resize(n);
    EXPECT_EQ(Encoded(text), original) << "length " << n;
  }
}

// Text this encoder would not write is refused and left exactly as it was, wherever the fault
// lies (a refusal late in the text must undo the groups already decoded).
TEST(DecodeInPlace, RefusesOtherTextAndLeavesItAsItWas) {
  const std::string good = Encoded("any carnal pleasure.");  // 20 bytes: ends in one "="
  // Pieces joined by append: GCC 12 misreads the inlined operator+ of strings (-Wrestrict).
  const auto cat = [](std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const std::string_view p : pieces) out.append(p);
    return out;
  };
  const std::string_view g = good;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not whole groups", std::string(g.substr(0, g.size() - 1))},
      {"outside the alphabet, first group", cat({"-", g.substr(1)})},
      {"outside the alphabet, middle", cat({g.substr(0, 9), "_", g.substr(10)})},
      {"outside the alphabet, last group", cat({g.substr(0, g.size() - 2), "\n="})},
      {"padding in the middle", cat({g.substr(0, 6), "==", g.substr(8)})},
      {"padding not at the end", cat({g.substr(0, g.size() - 4), "Q=Q="})},
      {"three padding characters", cat({g.substr(0, g.size() - 4), "Q==="})},
      {"stray bits under ==", cat({g.substr(0, g.size() - 4), "QR=="})},
      {"stray bits under =", cat({g.substr(0, g.size() - 4), "QRR="})},
      {"URL-safe alphabet", "-_8="},  // "+/8=" in the other alphabet
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    const std::string before = text;
    EXPECT_EQ(clsB64::DecodeInPlace(reinterpret_cast<std::uint8_t*>(text.data()), text.size()),
              SIZE_MAX)
        << c.name;
    EXPECT_EQ(text, before) << c.name;
  }
}

}  // namespace

// clsB64: known vectors, the size limit, Load on real files, and decoding its own text in
// place; which kernel is active. The kernels themselves are in stream_test.cpp. Run in both
// builds.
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

#include "encoder/clsB64.h"
#include "encoder/stream.h"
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

namespace {

TEST(Kernels, EncodeAtEveryLengthMatchesTheReference) {
  std::printf("kernel: %s\n", std::string(encoder::KernelName(encoder::ActiveKernel())).c_str());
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

// The kernels this CPU runs, plain first, each found by its name and by no other.
TEST(Kernels, EachIsFoundByItsName) {
  const std::vector<const encoder::Kernel*> supported = encoder::SupportedKernels();
  ASSERT_FALSE(supported.empty());
  EXPECT_EQ(encoder::KernelName(*supported.front()), "plain");
  const std::string_view names[] = {"plain", "ssse3", "avx2", "avx512"};
  for (const encoder::Kernel* k : supported) {
    EXPECT_NE(std::find(std::begin(names), std::end(names), encoder::KernelName(*k)),
              std::end(names));
    EXPECT_EQ(encoder::KernelNamed(encoder::KernelName(*k)), k);
  }
  for (const std::string_view name : names) {
    const encoder::Kernel* k = encoder::KernelNamed(name);
    EXPECT_EQ(k != nullptr, std::find(supported.begin(), supported.end(), k) != supported.end())
        << name;
  }
  EXPECT_EQ(encoder::KernelNamed("no-such-kernel"), nullptr);
  EXPECT_EQ(encoder::KernelNamed(""), nullptr);
  EXPECT_EQ(encoder::KernelNamed("AVX2"), nullptr);
}

// VELLUMIX_KERNEL picks the active kernel when this CPU runs it; without it (or naming none
// this CPU runs) the build's forced kernel, else the fastest. Run once as it is and once with
// VELLUMIX_KERNEL=plain.
TEST(Kernels, TheEnvironmentPicksTheActiveKernel) {
  const std::string_view fastest = encoder::KernelName(*encoder::SupportedKernels().back());
  std::string_view want = fastest;
  const char* env = std::getenv("VELLUMIX_KERNEL");
#ifdef VELLUMIX_FORCE_KERNEL
  const bool forced = env == nullptr || *env == '\0';
  if (forced && encoder::KernelNamed(VELLUMIX_FORCE_KERNEL)) want = VELLUMIX_FORCE_KERNEL;
#endif
  if (env != nullptr && encoder::KernelNamed(env) != nullptr) want = env;
  EXPECT_EQ(encoder::KernelName(encoder::ActiveKernel()), want)
      << "VELLUMIX_KERNEL=" << (env != nullptr ? env : "(unset)");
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

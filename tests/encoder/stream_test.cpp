// The stream codec on every kernel this CPU runs, each once: encoding against the reference
// (and OpenSSL) at every length, offset and cut into pieces; decoding of the encoder's text, of
// text with white space sprinkled and in long runs, of text wrapped in lines, and of bad text at
// every place, in both modes, whole and cut into pieces, against decoders written from the rules a
// character at a time; and what it reads and writes at the edges of its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifdef VELLUMIX_TEST_OPENSSL
#include <openssl/evp.h>
#endif

#include "encoder/stream.h"
#include "tests/encoder/fenced_pages.h"
#include "tests/support/reference_b64.h"
#include "tests/support/reference_decode.h"

using encoder::DecodeMode;
using encoder::DecodeStatus;
using encoder::Kernel;

namespace encoder {
// Names a status in test output.
void PrintTo(DecodeStatus status, std::ostream* os) {
  constexpr const char* kNames[] = {"Ok", "Stopped", "Bad", "Lone"};
  *os << kNames[static_cast<int>(status)];
}
}  // namespace encoder

namespace reference {
// How gtest shows an outcome.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  constexpr const char* kNames[] = {"Ok", "Stopped", "Bad", "Lone"};
  os << kNames[static_cast<int>(o.status)];
  if (o.status != DecodeStatus::Ok) os << " at " << o.at << " read to " << o.stop;
  if (o.status != DecodeStatus::Bad) {
    os << ", then " << kNames[static_cast<int>(o.end)];
    if (o.end != DecodeStatus::Ok) os << " at " << o.end_at;
  }
  return os << ", " << o.bytes.size() << " bytes";
}
}  // namespace reference

namespace {

using namespace reference;

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

std::string Str(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

const std::uint8_t* U8(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// The padded Base64 of bytes, from the reference.
std::string Reference(std::string_view bytes) {
  return Str(reference::Encode(U8(bytes), static_cast<std::int32_t>(bytes.size())));
}

#ifdef VELLUMIX_TEST_OPENSSL
// OpenSSL's encoder, a second independent opinion where the system has it.
std::string OpenSsl(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), U8(bytes),
                                  static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(len));
  return out;
}
#endif

// in cut at the sorted offsets cuts: the pieces between them.
std::vector<std::string_view> Cut(std::string_view in, const std::vector<std::size_t>& cuts) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (const std::size_t c : cuts) {
    pieces.push_back(in.substr(start, c - start));
    start = c;
  }
  pieces.push_back(in.substr(start));
  return pieces;
}

// The stream encoder's text for bytes given in the pieces cut at cuts. Each piece is a copy of
// its own, exactly its size, and each output goes to exactly the room promised for it, with
// guard bytes after, so that reading or writing past either shows.
std::string EncodePieces(const Kernel& k, std::string_view bytes,
                         const std::vector<std::size_t>& cuts = {}) {
  encoder::EncodeState s;
  encoder::EncodeInit(s, k);
  std::string text;
  for (const std::string_view piece : Cut(bytes, cuts)) {
    const std::vector<std::uint8_t> in(piece.begin(), piece.end());
    const std::size_t room = encoder::EncodeRoom(in.size());
    std::vector<std::uint8_t> out(room + 8, 0xAA);
    const std::size_t n = encoder::Encode(s, in.data(), in.size(), out.data());
    EXPECT_LE(n, room);
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(room), out.end(),
                            [](std::uint8_t b) { return b == 0xAA; }))
        << "wrote past its room";
    text.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
  }
  std::uint8_t last[8];
  std::fill(std::begin(last), std::end(last), 0xAA);
  const std::size_t n = encoder::EncodeFinal(s, last);
  EXPECT_TRUE(n == 0 || n == 4);
  EXPECT_EQ(last[4], 0xAA);
  text.append(last, last + n);
  return text;
}

// The stream decoder's outcome for text given in the pieces cut at cuts, each piece a copy of
// its own and each output exactly the room promised for it, with guard bytes after.
Outcome DecodePieces(const Kernel& k, DecodeMode mode, std::string_view text,
                     const std::vector<std::size_t>& cuts = {}) {
  encoder::DecodeState s;
  encoder::DecodeInit(s, mode, k);
  Outcome o;
  std::size_t start = 0;
  for (const std::string_view piece : Cut(text, cuts)) {
    const std::vector<std::uint8_t> in(piece.begin(), piece.end());
    const std::size_t room = encoder::DecodeRoom(in.size());
    std::vector<std::uint8_t> out(room + 8, 0xAA);
    const encoder::DecodeResult r = encoder::Decode(s, in.data(), in.size(), out.data());
    EXPECT_LE(r.written, room);
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(room), out.end(),
                            [](std::uint8_t b) { return b == 0xAA; }))
        << "wrote past its room";
    o.bytes.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.written));
    if (r.status == DecodeStatus::Ok) {
      EXPECT_EQ(r.read, in.size());
      start += piece.size();
      EXPECT_EQ(s.offset, start);
      continue;
    }
    if (r.status == DecodeStatus::Stopped) {
      EXPECT_EQ(s.offset, start + r.read);
    }
    o.status = r.status;
    o.at = r.at;
    o.stop = start + r.read;
    if (r.status == DecodeStatus::Bad) return o;
    break;
  }
  std::uint8_t last[8];
  std::fill(std::begin(last), std::end(last), 0xAA);
  const encoder::DecodeResult f = encoder::DecodeFinal(s, last);
  EXPECT_LE(f.written, 2u);
  EXPECT_EQ(last[2], 0xAA);
  o.end = f.status;
  if (f.status != DecodeStatus::Ok) o.end_at = f.at;
  o.bytes.append(last, last + f.written);
  return o;
}

// The kernels by name; the suite runs each one's cases once.
class KernelTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    kernel_ = encoder::KernelNamed(GetParam());
    if (kernel_ == nullptr) GTEST_SKIP() << GetParam() << " is not run by this CPU";
  }
  const Kernel& K() const { return *kernel_; }

 private:
  const Kernel* kernel_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Each, KernelTest, ::testing::Values("plain", "ssse3", "avx2", "avx512"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(KernelTest, EncodesEveryLengthAtEveryOffsetAsTheReference) {
  const std::vector<std::uint8_t> data = RandomBytes(1100 + 32, 1234);
  const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t n = 0; n <= 1000; ++n) {
      const std::string_view bytes = all.substr(offset, n);
      const std::string got = EncodePieces(K(), bytes);
      ASSERT_EQ(got, Reference(bytes)) << "offset " << offset << " length " << n;
#ifdef VELLUMIX_TEST_OPENSSL
      ASSERT_EQ(got, OpenSsl(bytes)) << "offset " << offset << " length " << n;
#endif
    }
  }
}

// Every cut into two pieces up to a few hundred bytes, every cut into three for short inputs
// and one longer one: the text is the same as in one piece.
TEST_P(KernelTest, EncodesInPiecesCutAnywhere) {
  const std::vector<std::uint8_t> data = RandomBytes(300, 17);
  const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
  for (std::size_t n = 0; n <= 300; ++n) {
    const std::string_view bytes = all.substr(0, n);
    const std::string want = Reference(bytes);
    for (std::size_t a = 0; a <= n; ++a) {
      ASSERT_EQ(EncodePieces(K(), bytes, {a}), want) << "length " << n << " cut at " << a;
    }
  }
  for (const std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 13u, 40u, 131u}) {
    const std::string_view bytes = all.substr(0, n);
    const std::string want = Reference(bytes);
    for (std::size_t a = 0; a <= n; ++a) {
      for (std::size_t b = a; b <= n; ++b) {
        ASSERT_EQ(EncodePieces(K(), bytes, {a, b}), want)
            << "length " << n << " cut at " << a << " and " << b;
      }
    }
  }
}

// A SIMD step loads more than it uses: the first may not look back before the input, and the
// last may not read past it. The input starts right after a fence or ends right before one,
// and the output ends right before another, at every length that reaches the SIMD steps.
TEST_P(KernelTest, EncodingTouchesNothingOutsideItsInputAndOutput) {
  FencedPages input(1), output(1);
  const std::vector<std::uint8_t> data = RandomBytes(300, 55);
  for (std::size_t n = 0; n <= 300; ++n) {
    const std::string want = Str(reference::Encode(data.data(), static_cast<std::int32_t>(n)));
    for (std::uint8_t* in : {input.begin(), input.end() - n}) {
      std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), in);
      std::uint8_t* out = output.end() - want.size();
      encoder::EncodeState s;
      encoder::EncodeInit(s, K());
      const std::size_t body = encoder::Encode(s, in, n, out);
      ASSERT_EQ(body + encoder::EncodeFinal(s, out + body), want.size());
      ASSERT_EQ(std::string(out, output.end()), want)
          << "length " << n << (in == input.begin() ? " at the start" : " at the end");
    }
  }
}

TEST_P(KernelTest, LongInputEncodesAndDecodesAsTheReference) {
  const std::vector<std::uint8_t> data = RandomBytes((1 << 20) + 5, 99);
  const std::string bytes = Str(data);
  const std::string want = Reference(bytes);
  EXPECT_EQ(EncodePieces(K(), bytes), want);
  EXPECT_EQ(EncodePieces(K(), bytes, {1, 65538, 700001}), want);
  for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Forgiving}) {
    const Outcome o = DecodePieces(K(), mode, want, {2, 65539, 700001});
    EXPECT_EQ(o.status, DecodeStatus::Ok);
    EXPECT_EQ(o.end, DecodeStatus::Ok);
    EXPECT_TRUE(o.bytes == bytes);
  }
}

// The encoder's text for every byte count up to 800 (every tail: none, "==", "="), at every
// offset from a vector boundary: both modes give the bytes, writing nothing past the room.
TEST_P(KernelTest, DecodesTheEncodersTextAtEveryLengthAndOffset) {
  const std::vector<std::uint8_t> bytes = RandomBytes(800, 4321);
  std::vector<std::uint8_t> data(1100 + 32), out(900);
  for (std::size_t n = 0; n <= 800; ++n) {
    const std::vector<std::uint8_t> text = reference::Encode(bytes.data(), static_cast<int>(n));
    for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Forgiving}) {
      for (std::size_t offset = 0; offset < 32; ++offset) {
        std::copy(text.begin(), text.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
        std::fill(out.begin(), out.end(), 0xAA);
        encoder::DecodeState s;
        encoder::DecodeInit(s, mode, K());
        const encoder::DecodeResult r =
            encoder::Decode(s, data.data() + offset, text.size(), out.data());
        ASSERT_EQ(r.status, DecodeStatus::Ok) << "offset " << offset << " length " << n;
        const encoder::DecodeResult f = encoder::DecodeFinal(s, out.data() + r.written);
        ASSERT_EQ(f.status, DecodeStatus::Ok) << "offset " << offset << " length " << n;
        ASSERT_EQ(r.written + f.written, n) << "offset " << offset << " length " << n;
        ASSERT_TRUE(
            std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), out.begin()))
            << "offset " << offset << " length " << n;
        ASSERT_EQ(out[encoder::DecodeRoom(text.size())], 0xAA)
            << "wrote past its room at length " << n;
      }
    }
  }
}

TEST_P(KernelTest, DecodesInPlaceAtEveryLength) {
  const std::vector<std::uint8_t> bytes = RandomBytes(800, 11);
  for (std::size_t n = 0; n <= 800; ++n) {
    for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Forgiving}) {
      std::vector<std::uint8_t> text = reference::Encode(bytes.data(), static_cast<int>(n));
      encoder::DecodeState s;
      encoder::DecodeInit(s, mode, K());
      const encoder::DecodeResult r = encoder::Decode(s, text.data(), text.size(), text.data());
      ASSERT_EQ(r.status, DecodeStatus::Ok) << "length " << n;
      ASSERT_EQ(encoder::DecodeFinal(s, text.data() + r.written).written, n - r.written);
      ASSERT_TRUE(
          std::equal(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), bytes.begin()))
          << "length " << n;
    }
  }
}

// The encoder's text cut into two pieces anywhere and into three for a few lengths, in both
// modes, and with white space between every two characters.
TEST_P(KernelTest, DecodesInPiecesCutAnywhere) {
  const std::vector<std::uint8_t> data = RandomBytes(200, 23);
  for (std::size_t n = 0; n <= 200; ++n) {
    const std::string bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    const std::string text = Reference(bytes);
    std::string spaced;
    for (const char c : text) (spaced += c) += kSpaces[spaced.size() % kSpaces.size()];
    const Outcome want{DecodeStatus::Ok, 0, 0, DecodeStatus::Ok, 0, bytes};
    for (std::size_t a = 0; a <= text.size(); ++a) {
      ASSERT_EQ(DecodePieces(K(), DecodeMode::Strict, text, {a}), want) << n << " cut at " << a;
      ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, text, {a}), want) << n << " cut at " << a;
    }
    for (std::size_t a = 0; a <= spaced.size(); ++a) {
      ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, spaced, {a}), want)
          << n << " spaced, cut at " << a;
    }
  }
  for (const std::size_t n : {1u, 2u, 3u, 4u, 5u, 6u, 10u, 29u, 100u}) {
    const std::string bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    const std::string text = Reference(bytes);
    const Outcome want{DecodeStatus::Ok, 0, 0, DecodeStatus::Ok, 0, bytes};
    for (std::size_t a = 0; a <= text.size(); ++a) {
      for (std::size_t b = a; b <= text.size(); ++b) {
        for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Forgiving}) {
          ASSERT_EQ(DecodePieces(K(), mode, text, {a, b}), want)
              << n << " cut at " << a << " and " << b;
        }
      }
    }
  }
}

// Every byte that is neither alphabet, "=" nor white space.
std::vector<char> Stoppers() {
  std::vector<char> stoppers;
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    if (Value(ch) < 0 && ch != '=' && !IsSpace(ch)) stoppers.push_back(ch);
  }
  return stoppers;
}

// A byte outside Base64 at every place of every length up to a few vector steps: Forgiving
// stops there, with the groups before it written and the rest of its group carried (so that
// DecodeFinal gives their bytes, or Lone for one character); Strict refuses it there, white
// space and "=" too. In place, nothing from the stopping byte's group on is written over.
TEST_P(KernelTest, StopsOrRefusesAtAByteOutsideBase64InEveryPlace) {
  const std::vector<std::uint8_t> data = RandomBytes(300, 77);
  const std::vector<char> stoppers = Stoppers();
  const std::string strict_bad = std::string(stoppers.begin(), stoppers.end()) + "= \n";
  std::size_t pick = 0;
  for (std::size_t n = 4; n <= 400; n += 4) {
    const std::string good = Str(reference::Encode(data.data(), static_cast<int>(n / 4 * 3)));
    for (std::size_t at = 0; at < n; ++at) {
      std::string text = good;
      text[at] = stoppers[pick++ % stoppers.size()];
      const std::string before(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
      const Outcome stopped = DecodePieces(K(), DecodeMode::Forgiving, text);
      ASSERT_EQ(stopped, ForgivingByTheRules(text)) << "length " << n << " at " << at;
      ASSERT_EQ(stopped.status, DecodeStatus::Stopped);
      std::string want_bytes;
      ASSERT_TRUE(Whatwg(before, want_bytes) || at % 4 == 1);
      if (at % 4 != 1) {
        ASSERT_EQ(stopped.bytes, want_bytes) << "length " << n << " at " << at;
      }

      text[at] = strict_bad[pick % strict_bad.size()];
      const Outcome bad = DecodePieces(K(), DecodeMode::Strict, text);
      const bool pad_fits = text[at] == '=' && at % 4 >= 2;
      if (!pad_fits) {
        ASSERT_EQ(
            bad,
            (Outcome{DecodeStatus::Bad, at, at, DecodeStatus::Ok, 0,
                     Str(std::vector<std::uint8_t>(
                         data.begin(), data.begin() + static_cast<std::ptrdiff_t>(at / 4 * 3)))}))
            << "length " << n << " byte " << int{text[at]} << " at " << at;
      }
      ASSERT_EQ(bad, StrictByTheRules(text)) << "length " << n << " at " << at;

      // In place, through the forgiving mode's stop.
      text[at] = stoppers[pick % stoppers.size()];
      std::string buf = text;
      std::uint8_t* const p = reinterpret_cast<std::uint8_t*>(buf.data());
      encoder::DecodeState s;
      encoder::DecodeInit(s, DecodeMode::Forgiving, K());
      const encoder::DecodeResult r = encoder::Decode(s, p, n, p);
      ASSERT_EQ(r.status, DecodeStatus::Stopped);
      ASSERT_EQ(r.read, at);
      ASSERT_EQ(r.written, at / 4 * 3);
      ASSERT_TRUE(std::equal(p, p + r.written, data.begin()))
          << "in place, length " << n << " at " << at;
      ASSERT_EQ(buf.substr(at / 4 * 4), text.substr(at / 4 * 4))
          << "in place, length " << n << " at " << at << ": wrote over what it had not read";
    }
  }
}

// Runs of white space of every length to a few words, of one byte repeated, of mixed bytes,
// and of one byte then another, at every place in a group and every alignment, followed by
// the alphabet, by "=", by a byte that stops, by a near miss (vertical tab, 0xA0, 0x89, NUL),
// by a run of one other byte or by the end: decoded whole and cut inside the run, as the rules
// say.
TEST_P(KernelTest, SkipsRunsOfWhiteSpaceOfEveryLengthAndMix) {
  const std::string text = Reference("any carnal pleasure, and more of it");  // 48 characters
  const std::string kinds[] = {" ", "\n", "\t", "\r\n", "\t\n\f\r ", " "};
  // A run of one byte after the white space (zero bytes encode as "A"s) must not be taken
  // for more of it.
  const std::string as(40, 'A'), nuls(40, '\0');
  const std::string_view after[] = {
      "", "Q", "=", "\"", "\v", "\xA0", "\x89", std::string_view("\0", 1), as, nuls};
  for (std::size_t length = 1; length <= 90; ++length) {
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
      std::string run;
      for (std::size_t i = 0; i < length; ++i) run += kinds[k][i % kinds[k].size()];
      if (k == std::size(kinds) - 1) std::fill(run.begin() + length / 2, run.end(), '\n');
      for (std::size_t place = 0; place <= 9; ++place) {
        for (const std::string_view tail : after) {
          const std::string t =
              text.substr(0, 36 + place) + run + std::string(tail) + text.substr(36 + place);
          const Outcome want = ForgivingByTheRules(t);
          ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, t), want)
              << "run " << length << " of kind " << k << " at " << place << " before "
              << int{tail.empty() ? 0 : tail[0]};
          ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, t, {36 + place + length / 2}), want)
              << "cut in the run " << length << " of kind " << k << " at " << place;
        }
      }
    }
  }
}

// Text wrapped in lines of one width, as base64 and MIME write it, which the decoder gathers for
// the kernel a few thousand lines at a time: every width around the ones gathered, every line
// end, and lines that break the pattern (a shorter or longer one, another line end, a blank
// line, a byte that stops or refuses in the first line, in a later one, past the first gathered
// buffer, at the start or end of a line), whole and cut in pieces, as the rules say.
TEST_P(KernelTest, DecodesTextWrappedInLinesAsTheRulesSay) {
  const std::vector<std::uint8_t> bytes = RandomBytes(14000, 31);
  const std::string flat = Str(reference::Encode(bytes.data(), static_cast<int>(bytes.size())));
  // Wraps text at width, with brk after each line but the last.
  const auto wrap = [](std::string_view text, std::size_t width, std::string_view brk) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += width) {
      if (at != 0) out += brk;
      out += text.substr(at, width);
    }
    return out;
  };
  const std::vector<char> stoppers = Stoppers();
  std::size_t pick = 0;
  for (const std::size_t width : {4u, 12u, 16u, 20u, 64u, 72u, 76u, 77u, 1024u, 1028u}) {
    for (const std::string_view brk : {"\n", "\r\n", "\n\n", " \n", "\n\n\n"}) {
      const std::string text = wrap(flat, width, brk);
      const std::size_t step = width + brk.size();
      const std::size_t lines = text.size() / step;
      std::vector<std::pair<std::string, std::string>> cases = {{"as written", text}};
      const auto line = [&](std::size_t k) { return std::min(k, lines - 1) * step; };
      for (const std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{3}, lines / 2,
                                  std::size_t{16384} / width + 1, lines - 2}) {
        const std::size_t at = line(k);
        for (const std::size_t column : {std::size_t{0}, width / 2, width - 1}) {
          std::string t = text;
          t[at + column] = stoppers[pick++ % stoppers.size()];
          cases.push_back(
              {"a stopper in line " + std::to_string(k) + " at " + std::to_string(column), t});
          t[at + column] = '=';
          cases.push_back({"'=' in line " + std::to_string(k), t});
        }
        std::string shorter = text;
        shorter.erase(at + width / 2, 4);
        cases.push_back({"line " + std::to_string(k) + " shorter by a group", shorter});
        std::string longer = text;
        longer.insert(at + 1, "QUJD");
        cases.push_back({"line " + std::to_string(k) + " longer by a group", longer});
        std::string other = text;
        other.insert(at + width, "\r");
        cases.push_back({"line " + std::to_string(k) + " ends otherwise", other});
        std::string blank = text;
        blank.insert(at + width, brk);
        cases.push_back({"a blank line after line " + std::to_string(k), blank});
      }
      std::string padded = text;
      padded.erase(padded.find_last_not_of('=') + 1);
      cases.push_back({"no padding", padded});
      cases.push_back({"a line end at the end", text + std::string(brk)});
      for (const auto& [name, t] : cases) {
        const Outcome want = ForgivingByTheRules(t);
        ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, t), want)
            << "width " << width << " " << int{brk[0]} << "/" << brk.size() << ": " << name;
        ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, t,
                               {step * 2 + width / 2, step * 3 + width, t.size() / 2}),
                  want)
            << "in pieces, width " << width << " " << int{brk[0]} << "/" << brk.size() << ": "
            << name;
      }
    }
  }
}

// The white-space scan and the kernels at the edges: text with long runs of white space, and
// text that starts right after a fence or ends right before one, into bytes that end right
// before another.
TEST_P(KernelTest, DecodingTouchesNothingOutsideItsInputAndOutput) {
  FencedPages input(1), output(1);
  const std::vector<std::uint8_t> bytes = RandomBytes(300, 56);
  for (std::size_t n = 0; n <= 300; ++n) {
    const std::string encoded = Str(reference::Encode(bytes.data(), static_cast<int>(n)));
    for (const std::size_t spaces : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 33u, 100u}) {
      const std::string runs[] = {std::string(spaces, ' ') + encoded,
                                  encoded + std::string(spaces, '\n'),
                                  encoded.substr(0, encoded.size() / 2) + std::string(spaces, ' ') +
                                      encoded.substr(encoded.size() / 2)};
      for (const std::string& text : runs) {
        for (std::uint8_t* in : {input.begin(), input.end() - text.size()}) {
          std::copy(text.begin(), text.end(), in);
          encoder::DecodeState s;
          encoder::DecodeInit(s, DecodeMode::Forgiving, K());
          std::uint8_t* out = output.end() - encoder::DecodeRoom(text.size());
          const encoder::DecodeResult r = encoder::Decode(s, in, text.size(), out);
          ASSERT_EQ(r.status, DecodeStatus::Ok) << "length " << n;
          // The last group's bytes go to a buffer of their own, as they would after a piece
          // whose room was just enough.
          std::uint8_t last[2];
          const encoder::DecodeResult f = encoder::DecodeFinal(s, last);
          ASSERT_EQ(r.written + f.written, n);
          std::copy(last, last + f.written, out + r.written);
          ASSERT_TRUE(
              std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), out))
              << "length " << n << " with " << spaces << " spaces"
              << (in == input.begin() ? " at the start" : " at the end");
        }
      }
    }
  }
}

// Texts of every sort: the encoder's, with white space sprinkled or in runs, padding dropped,
// characters dropped, added or changed, bytes that stop. Each, whole and cut anywhere in two
// and at random in three, decodes in both modes as the rules say; and Forgiving takes exactly
// what the WHATWG's forgiving-base64 takes, to the same bytes, while Strict takes exactly the
// text that the encoder writes for its bytes.
TEST_P(KernelTest, AnyTextDecodesAsTheRulesSay) {
  std::mt19937 rng(2024);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::string_view extra = "==  \n\r\t\f\"')-_.\v\xA0";
  for (int round = 0; round < 3000; ++round) {
    const std::vector<std::uint8_t> bytes = RandomBytes(below(100), static_cast<unsigned>(round));
    std::string t = Str(reference::Encode(bytes.data(), static_cast<int>(bytes.size())));
    if (below(4) == 0) t.erase(t.find_last_not_of('=') + 1);
    for (std::size_t m = below(5); m-- > 0;) {
      const std::size_t at = below(t.size() + 1);
      switch (below(6)) {
        case 0:
          t.insert(at, below(40) + 1, kSpaces[below(kSpaces.size())]);
          break;
        case 1:
          t.insert(at, 1, extra[below(extra.size())]);
          break;
        case 2:
          if (at < t.size()) t.erase(at, 1);
          break;
        case 3:
          if (at < t.size()) t[at] = kAlphabet[below(64)];
          break;
        default:
          for (std::size_t i = 0; i < t.size(); i += below(10) + 1) {
            t.insert(i, 1, kSpaces[below(kSpaces.size())]);
          }
          break;
      }
    }
    const Outcome forgiving = ForgivingByTheRules(t);
    const Outcome strict = StrictByTheRules(t);
    std::string whatwg;
    const bool taken = Whatwg(t, whatwg);
    ASSERT_EQ(forgiving.status == DecodeStatus::Ok && forgiving.end == DecodeStatus::Ok, taken)
        << t;
    if (taken) {
      ASSERT_EQ(forgiving.bytes, whatwg) << t;
    }
    const bool canonical = strict.status == DecodeStatus::Ok && strict.end == DecodeStatus::Ok;
    ASSERT_EQ(canonical, Reference(strict.bytes) == t) << t;

    const std::size_t cut = below(t.size() + 1), cut2 = cut + below(t.size() - cut + 1);
    ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, t), forgiving) << t;
    ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, t, {cut, cut2}), forgiving) << t;
    ASSERT_EQ(DecodePieces(K(), DecodeMode::Strict, t), strict) << t;
    ASSERT_EQ(DecodePieces(K(), DecodeMode::Strict, t, {cut, cut2}), strict) << t;
    if (round % 10 == 0) {
      for (std::size_t a = 0; a <= t.size(); ++a) {
        ASSERT_EQ(DecodePieces(K(), DecodeMode::Forgiving, t, {a}), forgiving) << t << " at " << a;
        ASSERT_EQ(DecodePieces(K(), DecodeMode::Strict, t, {a}), strict) << t << " at " << a;
      }
    }
  }
}

// The rules, case by case, with the offsets the data URI reader refuses at.
TEST(Decode, ForgivingTakesWhatBrowsersTake) {
  using S = DecodeStatus;
  const struct {
    std::string_view text;
    Outcome want;
  } cases[] = {
      {"", {}},
      {"TWFu", {S::Ok, 0, 0, S::Ok, 0, "Man"}},
      {"TWE=", {S::Ok, 0, 0, S::Ok, 0, "Ma"}},
      {"TQ==", {S::Ok, 0, 0, S::Ok, 0, "M"}},
      {"TWE", {S::Ok, 0, 0, S::Ok, 0, "Ma"}},  // the padding may be left out
      {"TQ", {S::Ok, 0, 0, S::Ok, 0, "M"}},
      {"TR==", {S::Ok, 0, 0, S::Ok, 0, "M"}},  // stray bits dropped
      {"TWF", {S::Ok, 0, 0, S::Ok, 0, "Ma"}},
      {" T W\tF\nu\f\rT Q = = \n", {S::Ok, 0, 0, S::Ok, 0, "ManM"}},
      {"TQ=", {S::Ok, 0, 0, S::Bad, 2, ""}},  // padding that does not complete the group
      {"TWE==", {S::Ok, 0, 0, S::Bad, 3, ""}},
      {"TWFu=", {S::Ok, 0, 0, S::Bad, 4, "Man"}},
      {"=", {S::Ok, 0, 0, S::Bad, 0, ""}},
      {" ==", {S::Ok, 0, 0, S::Bad, 1, ""}},
      {"T", {S::Ok, 0, 0, S::Lone, 0, ""}},
      {"TWFu \n T\t", {S::Ok, 0, 0, S::Lone, 7, "Man"}},
      {"TQ= =\t=", {S::Bad, 2, 6, S::Ok, 0, ""}},  // a third "="
      {"TQ==T", {S::Bad, 2, 4, S::Ok, 0, ""}},     // the alphabet after the padding
      {"TQ= T=", {S::Bad, 2, 4, S::Ok, 0, ""}},
      {"TWFu\"", {S::Stopped, 4, 4, S::Ok, 0, "Man"}},
      {"TWFuT')", {S::Stopped, 5, 5, S::Lone, 4, "Man"}},
      {"TWE)", {S::Stopped, 3, 3, S::Ok, 0, "Ma"}},
      {"TQ== )", {S::Stopped, 2, 5, S::Ok, 0, "M"}},  // refused at the padding if not closing
      {"TQ= \"", {S::Stopped, 2, 4, S::Bad, 2, ""}},
      {"TW\vFu", {S::Stopped, 2, 2, S::Ok, 0, "M"}},    // vertical tab is not white space
      {"TWFu-_", {S::Stopped, 4, 4, S::Ok, 0, "Man"}},  // nor the URL-safe alphabet
      {"TWFuTWE\xA0", {S::Stopped, 7, 7, S::Ok, 0, "ManMa"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ForgivingByTheRules(c.text), c.want) << c.text;
    EXPECT_EQ(DecodePieces(encoder::ActiveKernel(), DecodeMode::Forgiving, c.text), c.want)
        << c.text;
  }
}

TEST(Decode, StrictTakesOnlyWhatTheEncoderWrites) {
  using S = DecodeStatus;
  const struct {
    std::string_view text;
    Outcome want;
  } cases[] = {
      {"", {}},
      {"TWFu", {S::Ok, 0, 0, S::Ok, 0, "Man"}},
      {"TWE=", {S::Ok, 0, 0, S::Ok, 0, "Ma"}},
      {"TWFuTQ==", {S::Ok, 0, 0, S::Ok, 0, "ManM"}},
      {"T", {S::Ok, 0, 0, S::Bad, 0, ""}},  // an unfinished group, at its first character
      {"TWFuTWE", {S::Ok, 0, 0, S::Bad, 4, "Man"}},
      {"TQ=", {S::Ok, 0, 0, S::Bad, 0, ""}},
      {"TR==", {S::Ok, 0, 0, S::Bad, 1, ""}},  // stray bits, at the character that holds them
      {"TWF=", {S::Ok, 0, 0, S::Bad, 2, ""}},
      {"=", {S::Bad, 0, 0, S::Ok, 0, ""}},
      {"T===", {S::Bad, 1, 1, S::Ok, 0, ""}},
      {"TQ===", {S::Bad, 4, 4, S::Ok, 0, ""}},
      {"TQ=A", {S::Bad, 3, 3, S::Ok, 0, ""}},
      {"TQ==TQ==", {S::Bad, 4, 4, S::Ok, 0, ""}},
      {"TWFu\n", {S::Bad, 4, 4, S::Ok, 0, "Man"}},
      {"TW Fu", {S::Bad, 2, 2, S::Ok, 0, ""}},
      {"-_8=", {S::Bad, 0, 0, S::Ok, 0, ""}},
      {"TWFu\"", {S::Bad, 4, 4, S::Ok, 0, "Man"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrictByTheRules(c.text), c.want) << c.text;
    EXPECT_EQ(DecodePieces(encoder::ActiveKernel(), DecodeMode::Strict, c.text), c.want) << c.text;
  }
}

// The room figures are the most any input can need: all but one character of a group carried
// in, then groups only; and the state starts empty however it was left.
TEST(Codec, RoomIsEnoughWhateverIsCarried) {
  encoder::EncodeState e;
  encoder::EncodeInit(e);
  std::uint8_t out[64];
  EXPECT_EQ(encoder::Encode(e, U8("ab"), 2, out), 0u);
  EXPECT_EQ(encoder::Encode(e, U8("cdefghi"), 7, out), encoder::EncodeRoom(7));
  EXPECT_EQ(encoder::EncodeFinal(e, out), 0u);
  encoder::EncodeInit(e);
  EXPECT_EQ(encoder::Encode(e, U8("a"), 1, out), 0u);
  encoder::EncodeInit(e);  // what was carried is gone
  EXPECT_EQ(encoder::EncodeFinal(e, out), 0u);

  encoder::DecodeState d;
  encoder::DecodeInit(d, DecodeMode::Forgiving);
  EXPECT_EQ(encoder::Decode(d, U8("TWF"), 3, out).written, 0u);
  EXPECT_EQ(encoder::Decode(d, U8("uTWFuT"), 6, out).written, encoder::DecodeRoom(6));
  encoder::DecodeInit(d, DecodeMode::Forgiving);
  EXPECT_EQ(encoder::DecodeFinal(d, out).status, DecodeStatus::Ok);
}

}  // namespace

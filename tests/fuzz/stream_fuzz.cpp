// The stream decoder on any text, in both modes, on every kernel this CPU runs: whole, cut in
// three pieces where the input says, and (forgiving) in place, each gives what a reference
// written from the rules and reading one character at a time gives: the bytes, the status and
// offset of the first call that stops, and DecodeFinal's.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/stream.h"
#include "fuzz_support.h"
#include "tests/support/reference_b64.h"

using encoder::DecodeMode;
using encoder::DecodeStatus;
using encoder::Kernel;
namespace {
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kSpaces = "\t\n\f\r ";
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

// All that decoding a text comes to: the first call that was not Ok (its status, at, and the
// absolute index it read to), DecodeFinal's status and at (when it was called: after Ok and
// Stopped), and every byte written.
struct Outcome {
  DecodeStatus status = DecodeStatus::Ok;
  std::uint64_t at = 0;
  std::uint64_t stop = 0;
  DecodeStatus end = DecodeStatus::Ok;
  std::uint64_t end_at = 0;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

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
    FUZZ_CHECK(r.written <= room);
    FUZZ_CHECK(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(room), out.end(),
                           [](std::uint8_t b) { return b == 0xAA; }));
    o.bytes.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.written));
    if (r.status == DecodeStatus::Ok) {
      FUZZ_CHECK(r.read == in.size());
      start += piece.size();
      FUZZ_CHECK(s.offset == start);
      continue;
    }
    if (r.status == DecodeStatus::Stopped) {
      FUZZ_CHECK(s.offset == start + r.read);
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
  FUZZ_CHECK(f.written <= 2u);
  FUZZ_CHECK(last[2] == 0xAA);
  o.end = f.status;
  if (f.status != DecodeStatus::Ok) o.end_at = f.at;
  o.bytes.append(last, last + f.written);
  return o;
}

int Value(char c) {
  const std::size_t v = kAlphabet.find(c);
  return v == std::string_view::npos ? -1 : static_cast<int>(v);
}

bool IsSpace(char c) {
  return kSpaces.find(c) != std::string_view::npos;
}

// The bytes of up to four characters of the alphabet, the missing ones taken as zero bits:
// count bytes of them.
std::string GroupBytes(std::string_view group, std::size_t count) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = v << 6 | (k < group.size() ? Value(group[k]) : 0);
  const char b[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  return std::string(b, count);
}

// Forgiving decoding as the data URI reader has always done it, one character at a time: white
// space dropped; "=" starts the padding, after which an alphabet character or a third "=" is
// refused at the first "="; any other byte stops. At the end, padding that does not complete
// the group is refused at the first "=", a lone character at itself.
Outcome ForgivingByTheRules(std::string_view t) {
  Outcome o;
  std::string carry;
  std::uint64_t carry_at = 0, pad_at = 0;
  std::size_t pads = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (IsSpace(c)) continue;
    if (Value(c) >= 0) {
      if (pads != 0) return {DecodeStatus::Bad, pad_at, i, {}, 0, o.bytes};
      if (carry.empty()) carry_at = i;
      carry += c;
      if (carry.size() == 4) {
        o.bytes += GroupBytes(carry, 3);
        carry.clear();
      }
    } else if (c == '=') {
      if (pads == 2) return {DecodeStatus::Bad, pad_at, i, {}, 0, o.bytes};
      if (pads++ == 0) pad_at = i;
    } else {
      o.status = DecodeStatus::Stopped;
      o.at = pads != 0 ? pad_at : i;
      o.stop = i;
      break;
    }
  }
  if (pads != 0 && pads != 4 - carry.size()) {
    o.end = DecodeStatus::Bad;
    o.end_at = pad_at;
  } else if (carry.size() == 1) {
    o.end = DecodeStatus::Lone;
    o.end_at = carry_at;
  } else if (!carry.empty()) {
    o.bytes += GroupBytes(carry, carry.size() - 1);
  }
  return o;
}

// The WHATWG's forgiving-base64 decode, step by step as the standard writes it; false for
// failure.
bool Whatwg(std::string data, std::string& bytes) {
  data.erase(std::remove_if(data.begin(), data.end(), IsSpace), data.end());
  if (data.size() % 4 == 0) {
    if (data.ends_with("==")) {
      data.resize(data.size() - 2);
    } else if (data.ends_with("=")) {
      data.resize(data.size() - 1);
    }
  }
  if (data.size() % 4 == 1) return false;
  if (!std::all_of(data.begin(), data.end(), [](char c) { return Value(c) >= 0; })) return false;
  bytes.clear();
  for (std::size_t g = 0; g < data.size(); g += 4) {
    const std::string_view group = std::string_view(data).substr(g, 4);
    bytes += GroupBytes(group, group.size() - 1);
  }
  return true;
}

// Strict decoding, one character at a time: the alphabet in whole groups, "=" only in the last
// two places of a group and only until it is whole, nothing after the padding, no white space.
// At the end an unfinished group is refused at its first character, stray bits under the
// padding at the character that holds them.
Outcome StrictByTheRules(std::string_view t) {
  Outcome o;
  std::string carry;
  std::size_t pads = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const bool pad_fits = c == '=' && carry.size() >= 2 && carry.size() + pads < 4;
    if ((Value(c) < 0 && !pad_fits) || (Value(c) >= 0 && pads != 0)) {
      return {DecodeStatus::Bad, i, i, {}, 0, o.bytes};
    }
    if (c == '=') {
      ++pads;
    } else {
      carry += c;
      if (carry.size() == 4) {
        o.bytes += GroupBytes(carry, 3);
        carry.clear();
      }
    }
  }
  if (carry.empty()) return o;
  const std::size_t first = t.size() - carry.size() - pads;
  if (carry.size() + pads != 4) {
    o.end = DecodeStatus::Bad;
    o.end_at = first;
  } else if ((Value(carry.back()) & (carry.size() == 2 ? 15 : 3)) != 0) {
    o.end = DecodeStatus::Bad;
    o.end_at = first + carry.size() - 1;
  } else {
    o.bytes += GroupBytes(carry, carry.size() - 1);
  }
  return o;
}

}  // namespace
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t c1 = data[0] % (size - 1), c2 = c1 + data[1] % (size - 1 - c1 + 1);
  const std::string_view t(reinterpret_cast<const char*>(data) + 2, size - 2);
  const Outcome f = ForgivingByTheRules(t), s = StrictByTheRules(t);
  // Where nothing stops it, the forgiving rules are the WHATWG's forgiving Base64.
  std::string whatwg;
  const bool whatwg_ok = Whatwg(std::string(t), whatwg);
  if (f.status == DecodeStatus::Ok) {
    FUZZ_CHECK(whatwg_ok == (f.end == DecodeStatus::Ok));
    if (whatwg_ok) FUZZ_CHECK(whatwg == f.bytes);
  }
  for (const Kernel* k : encoder::SupportedKernels()) {
    FUZZ_CHECK(DecodePieces(*k, DecodeMode::Forgiving, t) == f);
    FUZZ_CHECK(DecodePieces(*k, DecodeMode::Forgiving, t,
                            {std::min(c1, t.size()), std::min(c2, t.size())}) == f);
    FUZZ_CHECK(DecodePieces(*k, DecodeMode::Strict, t) == s);
    FUZZ_CHECK(DecodePieces(*k, DecodeMode::Strict, t,
                            {std::min(c1, t.size()), std::min(c2, t.size())}) == s);
    std::string buf(t);
    encoder::DecodeState st;
    encoder::DecodeInit(st, DecodeMode::Forgiving, *k);
    auto r = encoder::Decode(st, reinterpret_cast<std::uint8_t*>(buf.data()), buf.size(),
                             reinterpret_cast<std::uint8_t*>(buf.data()));
    std::string got = buf.substr(0, r.written);
    if (r.status != DecodeStatus::Bad) {
      std::uint8_t last[3];
      auto fr = encoder::DecodeFinal(st, last);
      got.append(last, last + fr.written);
    }
    FUZZ_CHECK(got == f.bytes);
  }
  return 0;
}

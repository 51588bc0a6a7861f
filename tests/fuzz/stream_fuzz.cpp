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
#include "tests/support/reference_decode.h"

using encoder::DecodeMode;
using encoder::DecodeStatus;
using encoder::Kernel;
namespace {

using namespace reference;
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

// The Base64 codec, the one way into the encoder's kernels: encoding and decoding as streams,
// each over one small state that carries an unfinished group from one piece to the next.
//
//   EncodeInit, then Encode for each piece, then EncodeFinal for the padded last group;
//   DecodeInit, then Decode for each piece, then DecodeFinal when the input has ended.
//
// Both run the state's kernel on the long stretches of whole groups. The alphabet is the
// standard one ("A".."Z", "a".."z", "0".."9", "+", "/"), the padding "=".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace encoder {

// A set of SIMD (or plain) routines that do the whole groups; opaque outside the encoder.
struct Kernel;

// The kernel the codec uses unless told otherwise, chosen once: by the VELLUMIX_KERNEL
// environment variable, else the kernel the build forces (VELLUMIX_FORCE_KERNEL), else the
// fastest this CPU runs.
const Kernel& ActiveKernel();
// The kernel of that name, or nullptr when there is none or this CPU cannot run it.
const Kernel* KernelNamed(std::string_view name);
// "plain", "ssse3", "avx2" or "avx512".
std::string_view KernelName(const Kernel& k);
// Every kernel this CPU runs, plain first, fastest last.
std::vector<const Kernel*> SupportedKernels();

// ---- Encoding ----

struct EncodeState {
  const Kernel* kernel;
  std::uint8_t carry[2];  // the bytes of a group not yet whole
  std::uint8_t carried;   // how many: 0, 1 or 2
};

void EncodeInit(EncodeState& s, const Kernel& k = ActiveKernel());

// Most characters Encode writes for n more bytes, whatever is carried: (n + 2) / 3 * 4.
constexpr std::size_t EncodeRoom(std::size_t n) {
  return (n + 2) / 3 * 4;
}

// Encodes in[0..n) after the 0-2 carried bytes: writes every whole group's 4 characters to out
// and carries what is left (0-2 bytes); the count written. out does not overlap in.
std::size_t Encode(EncodeState& s, const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// The carried bytes' group with its "=" padding: 0 or 4 characters written to out; the count.
// The state is then empty again, as after EncodeInit.
std::size_t EncodeFinal(EncodeState& s, std::uint8_t* out);

// ---- Decoding ----

// Forgiving: Base64 as browsers decode a data URI (the WHATWG's forgiving Base64). ASCII white
//   space (tab, LF, FF, CR, space) is dropped anywhere, between "=" signs too. "=" starts the
//   padding: after it only "=" (two at most in all) and white space may follow, and the padding
//   must complete the last group, which may also be left unpadded. The stray low bits of the
//   last group are dropped. Any other byte stops the decoding (Stopped) for the caller to judge.
// Strict: only text this encoder writes, so that encoding the bytes gives the text back exactly:
//   whole 4-character groups, "=" only as the last one or two characters, no stray bits under
//   the padding, no white space. Anything else is Bad; never Stopped or Lone.
enum class DecodeMode { Strict, Forgiving };

struct DecodeState {
  const Kernel* kernel;
  DecodeMode mode;
  std::uint8_t carry[4];   // the characters of a group not yet whole
  std::uint8_t carried;    // how many: 0..3
  std::uint8_t pads;       // the "=" seen so far
  std::uint64_t offset;    // bytes taken since DecodeInit (when Stopped, up to the stopping one)
  std::uint64_t carry_at;  // the offset of carry[0]
  std::uint64_t pad_at;    // the offset of the first "="
};

void DecodeInit(DecodeState& s, DecodeMode mode, const Kernel& k = ActiveKernel());

enum class DecodeStatus {
  Ok,       // the piece was taken whole
  Stopped,  // Forgiving: a byte that is not Base64, "=" or white space; see DecodeResult
  Bad,      // the text is not Base64 of the mode
  Lone,     // Forgiving, at the end: one character left over, which makes no byte
};

struct DecodeResult {
  DecodeStatus status;
  // Input bytes taken: n when Ok; the index of the stopping byte when Stopped; of the byte
  // where the text went wrong when Bad.
  std::size_t read;
  std::size_t written;  // bytes written to out
  // Bad, Lone: the offending character's offset, counted from DecodeInit.
  // Stopped: where to refuse the text if the stopping byte does not end it: the first "=" when
  // the padding had begun (nothing but "=" and white space may follow it), else the stopping
  // byte's own offset.
  std::uint64_t at;
};

// Most bytes Decode writes for n more characters, whatever is carried: n / 4 * 3 + 3.
constexpr std::size_t DecodeRoom(std::size_t n) {
  return n / 4 * 3 + 3;
}

// Decodes the characters in[0..n) after those carried: every whole group's bytes go to out and
// an unfinished group is carried to the next call. When Stopped, every whole group before the
// stopping byte is written and the rest carried, and the state takes DecodeFinal (the stopping
// byte closed the text), or more Decode past the stopping byte, for a caller that reads that
// byte as something else (it may set offset first, so that offsets count its own input). Bad,
// Forgiving: a third "=", or a character of the alphabet after the padding, at the first "=";
// Strict: at the character that does not belong. After Bad the state is spent.
// out has room for DecodeRoom(n) bytes, of which those past the ones written may be written
// over. out does not overlap in, or is in itself (decoding in place, front to back) when
// nothing is carried into the call, as in one call over the whole text.
DecodeResult Decode(DecodeState& s, const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// The input ended: the carried group's 0-2 bytes (Forgiving), or those of the padded last
// group (Strict), go to out (room for 2); or Bad, Lone. Forgiving: padding that does not
// complete the group ("=" after three characters, "==" after two) is Bad at the first "=";
// one character left over is Lone at its offset. Strict: an unfinished group is Bad at its
// first character, stray bits under the padding Bad at the character that holds them.
// read is 0.
DecodeResult DecodeFinal(DecodeState& s, std::uint8_t* out);

}  // namespace encoder

// The kernels: each encodes whole 3-byte groups into 4 Base64 characters apiece, and decodes
// whole 4-character groups back into their 3 bytes. Only the encoder sees them; everyone else
// goes through the stream codec (encoder/stream.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "encoder/stream.h"  // ActiveKernel

namespace encoder {

// Encodes n bytes (n a multiple of 3) from in into 4 * n / 3 characters at out.
using KernelFn = void (*)(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// Decodes the characters in[0..n) (n a multiple of 4, every one in the standard alphabet: no
// padding, no white space) into 3 * n / 4 bytes at out; returns n, or the index of the first
// character outside the alphabet, with out[0 .. 3 * (index / 4)) holding the groups before
// its own. out is either in itself or before it in the same buffer (decoding in place, front to
// back: each step reads its characters before it stores, and a store ends at or before the
// next step's characters) or does not overlap it; nothing past out[3 * n / 4) is written, and
// in place nothing at or past in[4 * (index / 4)).
using DecodeFn = std::size_t (*)(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

struct Kernel {
  const char* name;
  KernelFn encode;
  DecodeFn decode;
  bool (*supported)();  // whether this CPU can run it
};

void EncodePlain(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
void EncodeSsse3(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
void EncodeAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
void EncodeAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
std::size_t DecodePlain(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
std::size_t DecodeSsse3(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
std::size_t DecodeAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
std::size_t DecodeAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// Every kernel this build has, fastest last.
std::span<const Kernel> Kernels();

// The kernel named by forced when it exists and this CPU runs it, else the fastest supported.
const Kernel& ChooseKernel(std::string_view forced);

}  // namespace encoder

// The encoding kernels: each turns whole 3-byte groups into 4 Base64 characters apiece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace encoder {

// Encodes n bytes (n a multiple of 3) from in into 4 * n / 3 characters at out.
using KernelFn = void (*)(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

struct Kernel {
  const char* name;
  KernelFn encode;
  bool (*supported)();  // whether this CPU can run it
};

void EncodePlain(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
void EncodeSsse3(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
void EncodeAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out);

// Every kernel this build has, fastest last.
std::span<const Kernel> Kernels();

// The kernel named by forced when it exists and this CPU runs it, else the fastest supported.
const Kernel& ChooseKernel(std::string_view forced);

// The kernel Encode uses, chosen once: by the VELLUMIX_KERNEL environment variable, else the
// kernel the build forces (VELLUMIX_FORCE_KERNEL), else the fastest the CPU supports.
const Kernel& ActiveKernel();

}  // namespace encoder

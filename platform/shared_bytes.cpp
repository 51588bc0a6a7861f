#include "platform/shared_bytes.h"

#include <new>

#include "platform/memory.h"

namespace platform {
namespace {

// A block from the system's large buffers.
struct LargeBlock final : SharedBytes::Block {
  explicit LargeBlock(std::size_t n) {
    data = static_cast<char*>(AllocateLarge(n));
    if (data == nullptr) throw std::bad_alloc();
    size = n;
  }
  ~LargeBlock() override { FreeLarge(data, size); }
};

SharedBytes::BlockMaker g_maker = nullptr;

}  // namespace

SharedBytes SharedBytes::Allocate(std::size_t n) {
  SharedBytes out;
  if (n == 0) return out;
  out.block_ = g_maker != nullptr ? g_maker(n) : std::make_shared<LargeBlock>(n);
  out.data_ = out.block_->data;
  out.size_ = n;
  return out;
}

void SharedBytes::SetBlockMaker(BlockMaker maker) {
  g_maker = maker;
}

SharedBytes SharedBytes::Part(std::size_t offset, std::size_t n) const {
  SharedBytes out;
  if (n == 0) return out;
  out.block_ = block_;
  out.data_ = data_ + offset;
  out.size_ = n;
  return out;
}

void SharedBytes::reset() {
  block_.reset();
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform

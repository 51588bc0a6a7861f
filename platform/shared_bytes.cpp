#include "platform/shared_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace platform {
namespace {

// A block from the system's large buffers.
struct LargeBlock final : SharedBytes::Block {
  explicit LargeBlock(std::size_t n) : capacity(n) {
    data = static_cast<char*>(AllocateLarge(n));
    if (data == nullptr) throw std::bad_alloc();
    size = n;
  }
  ~LargeBlock() override { FreeLarge(data, capacity); }
  void Release(std::size_t offset) noexcept override {
    ReleaseLarge(data, capacity, offset);
    released = true;
  }
  // Any text that fits, unless it would leave more than half of the memory unused (a small
  // result after a large one gets a block of its own size), and never over given-back pages.
  bool Reuse(std::size_t n) override {
    if (released || n > capacity || n < capacity / 2) return false;
    size = n;
    return true;
  }
  const std::size_t capacity;  // the bytes allocated
  bool released = false;       // some of its pages were given back
};

// Makes LargeBlocks.
class LargeBlockMaker final : public SharedBytes::BlockMaker {
 public:
  std::shared_ptr<SharedBytes::Block> Make(std::size_t n) const override {
    return std::make_shared<LargeBlock>(n);
  }
};

// Packed units expanded per piece when a part of a packed text is made again.
constexpr std::size_t kUnitsPerPiece = 16384;

}  // namespace

const SharedBytes::BlockMaker& SharedBytes::LargeBlocks() {
  static const LargeBlockMaker maker;
  return maker;
}

SharedBytes SharedBytes::Allocate(std::size_t n, const BlockMaker& maker) {
  SharedBytes out;
  if (n == 0) return out;
  out.block_ = maker.Make(n);
  out.data_ = out.block_->data;
  out.size_ = n;
  return out;
}

bool SharedBytes::only_holder() const {
  return whole() && block_.use_count() == 1 && !packed() && !block_->ReadElsewhere();
}

SharedBytes SharedBytes::Reuse(SharedBytes old, std::size_t n, const BlockMaker& maker) {
  if (n > 0 && old.only_holder() && old.block_->Reuse(n)) {
    Block& b = *old.block_;
    b.packing.reset();
    b.packed_from = 0;
    b.packed_size = SIZE_MAX;
    old.data_ = b.data;
    old.size_ = n;
    return old;
  }
  old.reset();
  return Allocate(n, maker);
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

void SharedBytes::SetPacking(std::shared_ptr<const Packing> packing, std::size_t offset) const {
  if (block_ == nullptr || packed()) return;
  block_->packing = std::move(packing);
  block_->packed_from = offset;
}

bool SharedBytes::Pack() {
  if (packed()) return true;
  // Anyone else holding the block may still read it as text.
  if (!whole() || block_.use_count() != 1 || block_->ReadElsewhere()) return false;
  Block& b = *block_;
  if (b.packing == nullptr || b.packed_from > b.size) return false;
  const std::size_t n = b.packing->Pack(b.data + b.packed_from, b.size - b.packed_from);
  if (n == SIZE_MAX) return false;
  b.packed_size = n;
  b.Release(b.packed_from + n);
  return true;
}

void SharedBytes::CopyText(std::size_t offset, std::size_t n, char* out) const {
  if (!packed()) {
    if (n > 0) std::memcpy(out, data_ + offset, n);
    return;
  }
  const Block& b = *block_;
  const Packing& p = *b.packing;
  std::size_t at = offset;
  const std::size_t end = offset + n;
  if (at < b.packed_from) {
    const std::size_t head = std::min(end, b.packed_from) - at;
    std::memcpy(out, b.data + at, head);
    out += head;
    at += head;
  }
  std::vector<char> scratch;
  while (at < end) {
    const std::size_t unit = (at - b.packed_from) / p.text_unit;
    const std::size_t skip = (at - b.packed_from) % p.text_unit;
    const std::size_t packed_at = unit * p.packed_unit;
    const std::size_t packed_n =
        std::min(kUnitsPerPiece * p.packed_unit, b.packed_size - packed_at);
    const std::size_t text_n = std::min(kUnitsPerPiece * p.text_unit, b.size - (at - skip));
    const std::size_t take = std::min(text_n - skip, end - at);
    if (skip == 0 && take == text_n) {
      p.Unpack(b.data + b.packed_from + packed_at, packed_n, out);  // straight into place
    } else {
      // A piece cut by either end of the range goes through a buffer of its own.
      scratch.resize(kUnitsPerPiece * p.text_unit);
      p.Unpack(b.data + b.packed_from + packed_at, packed_n, scratch.data());
      std::memcpy(out, scratch.data() + skip, take);
    }
    out += take;
    at += take;
  }
}

}  // namespace platform

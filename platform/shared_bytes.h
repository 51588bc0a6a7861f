// A narrow text made once and then handed around without copying: modBase64 keeps a view of
// it, the result box shows it, the clipboard offers it. Freed when its last holder lets go.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform {

class SharedBytes {
 public:
  // The storage. A backend may make its own kind (Qt's holds a QByteArray, which the clipboard
  // then shares as it is).
  struct Block {
    virtual ~Block() = default;
    char* data = nullptr;
    std::size_t size = 0;
  };
  // Makes a block of n uninitialised bytes; throws std::bad_alloc when there is no room.
  using BlockMaker = std::shared_ptr<Block> (*)(std::size_t n);

  SharedBytes() = default;

  // n uninitialised bytes in a new block; throws std::bad_alloc when there is no room.
  static SharedBytes Allocate(std::size_t n);
  // The maker of every later block; nullptr goes back to the system's large buffers.
  static void SetBlockMaker(BlockMaker maker);

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  std::string_view view() const { return {data_, size_}; }
  char operator[](std::size_t i) const { return data_[i]; }

  // Bytes offset to offset + n of the same block, which the part keeps alive too.
  SharedBytes Part(std::size_t offset, std::size_t n) const;
  // The block this is a view of (nullptr when empty), and whether it is the whole of it.
  const Block* block() const { return block_.get(); }
  bool whole() const { return block_ != nullptr && data_ == block_->data && size_ == block_->size; }
  // Lets go of the block (freed if no one else holds it).
  void reset();

 private:
  std::shared_ptr<Block> block_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform

// A narrow text made once and then handed around without copying: modBase64 keeps a view of
// it, the result box shows it, the clipboard offers it. Freed when its last holder lets go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class SharedBytes {
 public:
  // How the text from some offset on can be held in fewer bytes and made again exactly: the
  // Base64 of a result packs back into the file's bytes. Text comes in units of text_unit
  // characters, each packed into packed_unit bytes (the last unit may pack into fewer). The
  // code that wrote the text provides it, and each block it is set on holds it.
  class Packing {
   public:
    Packing(std::size_t packed, std::size_t text) : packed_unit(packed), text_unit(text) {}
    virtual ~Packing() = default;
    // Rewrites text[0, n) in place, front to back, as its packed form; the packed length. When
    // the text is not one that unpacks back to itself exactly, SIZE_MAX, with text as it was.
    virtual std::size_t Pack(char* text, std::size_t n) const = 0;
    // Writes the text of packed[0, n) to out; the count written. n is a whole number of
    // units, except at the end of the packed bytes.
    virtual std::size_t Unpack(const char* packed, std::size_t n, char* out) const = 0;
    const std::size_t packed_unit, text_unit;
  };

  // The storage. A backend may make its own kind (Qt's holds a QByteArray, which the clipboard
  // then shares as it is).
  struct Block {
    virtual ~Block() = default;
    // True while something outside the SharedBytes that hold the block reads its bytes (say, a
    // toolkit's own handle on them); the block is not packed meanwhile.
    virtual bool ReadElsewhere() const { return false; }
    // Gives the system back the memory of the bytes from offset on, which are never read again.
    virtual void Release(std::size_t /*offset*/) noexcept {}
    // Makes the block n bytes long for a new text in place of its old one, when its memory can
    // take them; false leaves it as it was. The memory is then used again instead of being given
    // back and asked for anew (a fresh block's pages are faulted in and zeroed on first use).
    virtual bool Reuse(std::size_t /*n*/) { return false; }
    char* data = nullptr;
    std::size_t size = 0;
    std::shared_ptr<const Packing> packing;  // how bytes from packed_from on may be packed
    std::size_t packed_from = 0;
    std::size_t packed_size = SIZE_MAX;  // their packed length once packed, else SIZE_MAX
  };

  // Makes blocks of one kind. A backend that has its own kind hands its maker to whoever makes
  // the texts it is given to show.
  class BlockMaker {
   public:
    virtual ~BlockMaker() = default;
    // A block of n uninitialised bytes; throws std::bad_alloc when there is no room.
    virtual std::shared_ptr<Block> Make(std::size_t n) const = 0;
  };
  // The maker of blocks in the system's large buffers (AllocateLarge), for texts no backend
  // shows as its own kind.
  static const BlockMaker& LargeBlocks();

  SharedBytes() = default;

  // n uninitialised bytes in a new block from maker (by default the system's large buffers);
  // throws std::bad_alloc when there is no room.
  static SharedBytes Allocate(std::size_t n, const BlockMaker& maker = LargeBlocks());
  // n uninitialised bytes in old's block when old is the only holder of the whole of it, it is
  // not packed and it can take them (Block::Reuse); otherwise old lets go of its block first
  // and a new one is made by maker, so that the two never take memory together. Throws
  // std::bad_alloc when there is no room.
  static SharedBytes Reuse(SharedBytes old, std::size_t n, const BlockMaker& maker);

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
  // True when this holds the whole block, unpacked, and nothing else holds or reads it.
  bool only_holder() const;
  // Lets go of the block (freed if no one else holds it).
  void reset();

  // Says how the block's bytes from offset on may be packed once only one holder is left; the
  // block keeps the packing.
  void SetPacking(std::shared_ptr<const Packing> packing, std::size_t offset) const;
  // Packs the block's text when this holds the whole of it and nothing else does, and gives
  // back the memory that frees; true when the text is packed now. A packed block's bytes are
  // no longer its text: read it with CopyText only.
  bool Pack();
  bool packed() const { return block_ != nullptr && block_->packed_size != SIZE_MAX; }
  // Copies characters offset to offset + n of the text (within size()) to out, making them
  // from the packed bytes when the block is packed.
  void CopyText(std::size_t offset, std::size_t n, char* out) const;

 private:
  std::shared_ptr<Block> block_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform

// The clipboard file on Linux: memfd_create(2), read back by mapping it.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clipboard.h"

namespace platform {

ClipboardFile::~ClipboardFile() {
  if (mapped_ != nullptr) munmap(mapped_, mapped_size_);
  // The test is against -1 because 0 is a valid descriptor.
  if (handle_ != -1) close(static_cast<int>(handle_));
}

bool ClipboardFile::Create(std::string& error) {
  const int fd = memfd_create("vellumix-cli", MFD_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  handle_ = fd;
  return true;
}

// The view points into the mapping that the destructor removes, so it must not outlive this
// object.
std::optional<std::string_view> ClipboardFile::Contents(std::string& error) {
  const int fd = static_cast<int>(handle_);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  // mmap refuses a length of zero, so an empty file gets an empty view and stays unmapped; a later
  // call can still map it.
  if (size == 0) return std::string_view();
  // Later calls reuse the first mapping with the size taken then, so the file should be fully
  // written before the first non-empty read.
  if (mapped_ == nullptr) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      error = std::strerror(errno);
      return std::nullopt;
    }
    mapped_ = mapped;
    mapped_size_ = size;
  }
  return std::string_view(static_cast<const char*>(mapped_), mapped_size_);
}

}  // namespace platform

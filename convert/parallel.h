// The read pipeline's pieces on several threads, for the command line and the window's Generate:
// a long file's pieces are read and transformed by workers at once and handed to the sink in
// order (or written by the workers straight into a sink's one block), and a file read whole is
// read by several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/pipeline.h"

namespace convert {

class ParallelReading final : public Reading {
 public:
  // Files from this length on are read by the workers: below it, starting the threads costs
  // more than they save.
  static constexpr std::size_t kParallelBytes = std::size_t{4} << 20;

  // `workers` threads read and transform each file of kParallelBytes or more whose transform
  // makes its pieces apart, each worker its own pieces; read ahead the pieces of such a file
  // whose transform takes them in order, which this thread transforms; and read each such file
  // read whole, each worker a stretch of it. With 1 every file is left to the pipeline's thread.
  explicit ParallelReading(int workers) : workers_(workers) {}

  bool Stream(platform::InputFile& file, std::size_t n, std::uint8_t* in, std::size_t first,
              Transform& transform, Sink& sink) const override;
  bool ReadWhole(platform::InputFile& file, std::uint8_t* in, std::size_t n) const override;

  // What a worker reads at a time ahead of a transform that takes its input in order (the
  // decoding of a data URI): one huge page.
  static constexpr std::size_t kAheadBytes = std::size_t{2} << 20;

 private:
  // The pieces of a file whose transform takes them in order: the workers read them ahead into
  // a few buffers (and make the output of their plain stretches, Transform::Plain), and this
  // thread transforms each in turn.
  void ReadAhead(platform::InputFile& file, std::size_t n, const std::uint8_t* in,
                 std::size_t first, Transform& transform, Sink& sink) const;

  const int workers_;
};

}  // namespace convert

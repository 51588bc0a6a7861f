// The read pipeline on several threads, for the command line: a long file's pieces are read and
// encoded by workers at once and handed to the sink in order. The window reads on one thread and
// never links this in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/pipeline.h"

namespace convert {

class ParallelPipeline final : public Pipeline {
 public:
  // Files from this length on are read by the workers.
  static constexpr std::size_t kParallelBytes = std::size_t{64} << 20;

  // `workers` threads read and encode each file of kParallelBytes or more, each its own pieces;
  // 1 reads every file on the calling thread, as Pipeline does.
  ParallelPipeline(Limits limits, const clsB64& encoder, int workers, Minifier minify = nullptr)
      : Pipeline(limits, encoder, minify), workers_(workers) {}

 private:
  void Stream(platform::InputFile& file, std::size_t n, const Format& format, std::uint8_t* in,
              Sink& sink) override;
  // The file's n bytes read and encoded by the workers, piece by piece, after sink.Begin; its
  // first kReadBytes are already read, at first.
  void FileInParallel(const platform::InputFile& file, std::size_t n, const Format& format,
                      const std::uint8_t* first, Sink& sink);

  const int workers_;
};

}  // namespace convert

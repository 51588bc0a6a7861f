// The one read pipeline under both front ends: a file is opened and checked once, read in pieces
// into one reused buffer, and each piece encoded straight into a sink (the window's result
// block, the command line's output). The file's stamp is checked before its last piece is
// encoded, so a sink that holds its text until End never holds a changed file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "convert/checks.h"
#include "convert/formats.h"
#include "convert/reading.h"
#include "encoder/clsB64.h"
#include "platform/path.h"

namespace platform {
class InputFile;
}

namespace convert {

// Where the text of one input goes.
class Sink {
 public:
  virtual ~Sink() = default;
  // Before any text: the format and the input's exact length when it is known (a file, or a
  // standard input that ended within the whole-read size).
  virtual void Begin(const Format& format, std::optional<std::uint64_t> input_length) = 0;
  // Room for at least n bytes of text, n at most kMostRoom.
  virtual std::uint8_t* Room(std::size_t n) = 0;
  // The first n bytes of the last Room hold text.
  virtual void Filled(std::size_t n) = 0;
  // The input was read to its end and found whole: the text is complete.
  virtual void End() = 0;
  // The input's first n bytes (the whole input, or its first piece when it streams), from the
  // same read as the text, before their text is given; once per input, after any refusal made
  // before Begin. A file read on several threads gives it from the thread that reads its first
  // piece, before that piece is handed over.
  virtual void Head(const std::uint8_t* /*in*/, std::size_t /*n*/) {}

  // Text made on other threads, for the parallel read: a buffer of kMostRoom bytes to fill,
  // which any thread may ask for at the same time as others; it may wait until one is free.
  // Throws as Room does. (By default a buffer of its own, copied into Room when it is put.)
  virtual std::uint8_t* TakePiece();
  // Hands over the first n bytes of a buffer from TakePiece, on the thread that called Begin and
  // in the text's order. The buffer is the sink's again, whether or not this returns.
  virtual void PutPiece(std::uint8_t* piece, std::size_t n);
  // Gives back a buffer from TakePiece whose text is not wanted; any thread.
  virtual void DropPiece(std::uint8_t* piece) noexcept;

  static constexpr std::size_t kMostRoom = std::size_t{4} << 20;
};

// Decides an input's format from its first bytes (at most kSniffBytes of them, all of a shorter
// input): the bytes that are then converted, never a second read. Called once, before the
// sink's Begin; may throw Refusal, which refuses the input before the sink has seen anything.
using Choose = std::function<Format(std::span<const std::uint8_t> head)>;

struct Limits {
  // Inputs up to this length (files and standard input) are read whole and checked before the
  // sink sees anything, so a failure leaves nothing of them in a sink that writes as it goes.
  std::size_t whole_bytes = 0;
  std::optional<std::uint64_t> max_size;  // longer inputs are refused (OverMaxSize)
};

// Rewrites an SVG's n bytes at in, without changing the image, into out (room for n bytes): its
// new length, or nothing when it is to stay as it is (MinifySvg).
using Minifier = std::optional<std::size_t> (*)(const std::uint8_t* in, std::size_t n,
                                                std::uint8_t* out);

class Pipeline {
 public:
  // The input read at a time, small enough that it is still in the cache when it is encoded,
  // and whole 3-byte groups, so that only an input's last piece gets padding.
  static constexpr std::size_t kReadBytes = std::size_t{3} << 16;
  // The largest whole-read size: what a sink's longest text stays within.
  static constexpr std::size_t kMostWholeBytes = std::size_t{1} << 30;

  // A percent-encoded format (SVG) read whole is written percent-encoded or in Base64, whichever
  // is shorter, after `minify` has rewritten it, when it is given. A longer input, which
  // streams, is written in Base64 as it is: its text never takes more than 4/3 of it. The
  // minifier is passed in rather than called by name, so that a program that never minifies
  // (the window) leaves it out.
  Pipeline(Limits limits, const clsB64& encoder, Minifier minify = nullptr)
      : limits_(limits), encoder_(encoder), minify_(minify) {}
  virtual ~Pipeline() = default;
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Converts the file into the sink. Throws Refusal for every failure of the file, its checks
  // and memory (after Begin when the sink had already been given part of the text); whatever
  // the sink throws passes through.
  void ConvertFile(const platform::Path& path, const Format& format, Sink& sink);
  // The same for standard input, which has no length to check first.
  void ConvertStandardInput(const Format& format, Sink& sink);
  // The same, the format chosen from the first bytes read.
  void ConvertFile(const platform::Path& path, const Choose& choose, Sink& sink);
  void ConvertStandardInput(const Choose& choose, Sink& sink);

 protected:
  // Gives the sink the text of a file of n bytes too long to read whole, after its Begin: its
  // first piece (up to kReadBytes) is in `in` already, a buffer of kReadBytes, and the rest is
  // read from the file. The last piece waits for the check that the file ends there unchanged.
  virtual void Stream(platform::InputFile& file, std::size_t n, const Format& format,
                      std::uint8_t* in, Sink& sink);
  const clsB64& encoder() const { return encoder_; }

 private:
  void FileInto(const platform::Path& path, const Choose& choose, Sink& sink);
  void StandardInputInto(const Choose& choose, Sink& sink);
  // Encodes in[0..n) into the sink, in as many Rooms as it takes; `ends` when in ends the input.
  void Encode(const Format& format, const std::uint8_t* in, std::size_t n, Sink& sink, bool ends);
  // Gives the sink the whole input in[0..n) in the format, or in the form chosen for it.
  void Whole(const Format& format, const std::uint8_t* in, std::size_t n, Sink& sink);

  const Limits limits_;
  const clsB64& encoder_;
  PageBuffer buffer_;  // the reused read buffer
  const Minifier minify_;
  std::vector<std::uint8_t> minified_;
};

}  // namespace convert

// The one read pipeline under every mode: an input (a file, or standard input) is opened and
// checked once, read whole when it is short and in pieces into one reused buffer otherwise, and
// handed to a transform (the data URI's encoding, or the decoding of one) that writes into a sink
// (the window's result block, the command line's output). A file's stamp is checked before its
// last piece is transformed, so a sink that holds its text until End never holds a changed file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "convert/checks.h"
#include "convert/formats.h"
#include "convert/reading.h"
#include "encoder/clsB64.h"
#include "encoder/stream.h"
#include "platform/path.h"

namespace platform {
class InputFile;
}

namespace convert {

// Inputs up to this size (16 MiB, files and standard input alike) are read whole by the command
// line before a byte goes to the sink, so that for them a failure leaves no trace in an output
// that writes as it goes. Longer ones stream.
inline constexpr std::size_t kWholeBytes = std::size_t{16} << 20;

// Where the output of one input goes.
class Sink {
 public:
  virtual ~Sink() = default;
  // Before any output: the format (for decoded bytes, kDecodedBytes) and the input's exact length
  // when it is known (a file, or a standard input that ended within the whole-read size).
  virtual void Begin(const Format& format, std::optional<std::uint64_t> input_length) = 0;
  // Room for at least n bytes of output, n at most kMostRoom.
  virtual std::uint8_t* Room(std::size_t n) = 0;
  // The first n bytes of the last Room hold output.
  virtual void Filled(std::size_t n) = 0;
  // The input was read to its end and found whole: the output is complete.
  virtual void End() = 0;
  // The input's first n bytes (the whole input, or its first piece when it streams), from the
  // same read as the text, before Begin; once per encoded input, after any refusal of its format.
  virtual void Head(const std::uint8_t* /*in*/, std::size_t /*n*/) {}

  // Output made on other threads, for the parallel read: a buffer of kMostRoom bytes to fill,
  // which any thread may ask for at the same time as others; it may wait until one is free.
  // Throws as Room does. (By default a buffer of its own, copied into Room when it is put.)
  virtual std::uint8_t* TakePiece();
  // Hands over the first n bytes of a buffer from TakePiece, on the thread that called Begin and
  // in the output's order. The buffer is the sink's again, whether or not this returns.
  virtual void PutPiece(std::uint8_t* piece, std::size_t n);
  // Gives back a buffer from TakePiece whose output is not wanted; any thread.
  virtual void DropPiece(std::uint8_t* piece) noexcept;
  // For a sink that holds its whole output in one place (the window's result block): room for
  // the next n bytes of output at once, for the parallel read's workers to write their pieces
  // in where they go while this thread hands them over in order, each by Filled alone (with
  // no Room before it). nullptr when there is no such room: the pieces then come through
  // TakePiece.
  virtual std::uint8_t* Place(std::size_t /*n*/) { return nullptr; }
  // Whether pieces from TakePiece pay when the output between them comes through Room, a few
  // bytes at a time (the parallel read's plain stretches of a transform that takes its input
  // in order).
  virtual bool PiecesAmidRoom() const { return true; }

  static constexpr std::size_t kMostRoom = std::size_t{4} << 20;
};

// The format a sink is given for decoded bytes: no prefix, nothing encoded.
inline constexpr Format kDecodedBytes{};

// What the pipeline does with the bytes it reads, for one input at a time: Whole, or Start, Feed
// as often as there are pieces and Finish. Each writes through the sink it is given; Whole and
// Start call its Begin. Throws Refusal for input it cannot take; whatever the sink throws passes
// through.
class Transform {
 public:
  virtual ~Transform() = default;
  // The whole input in[0..n), read before anything of it goes to the sink.
  virtual void Whole(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
                     Sink& sink);
  // An input that streams: its first piece is in[0..n) (Feed gets it next).
  virtual void Start(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
                     Sink& sink) = 0;
  virtual void Feed(const std::uint8_t* in, std::size_t n, Sink& sink) = 0;
  // The input has ended.
  virtual void Finish(Sink& sink) = 0;

  // For a transform whose output of a piece of input can be made apart from the pieces around
  // it, on any thread (the Base64 of whole groups of 3 bytes): the most input of a piece, whose
  // output fills at most kMostRoom; 0 when every byte must go through Feed in order.
  virtual std::size_t ApartBytes() const { return 0; }
  // The output of in[0..n), a piece of ApartBytes() unless `last` (it ends the input, and may be
  // shorter), into out, which has room for kMostRoom bytes; its length. Any thread, after Start.
  virtual std::size_t Apart(const std::uint8_t* /*in*/, std::size_t /*n*/, std::uint8_t* /*out*/,
                            bool /*last*/) const {
    return 0;
  }
  // The exact length of Apart's output for a piece of n bytes (ApartBytes(), or a shorter last
  // one); 0 when it is not known before the piece is made.
  virtual std::size_t ApartText(std::size_t /*n*/) const { return 0; }

  // For a transform that takes its input in order, but whose input, where it is plain, is made
  // of groups whose output can be made apart (a data URI's Base64 body, in groups of 4
  // characters, perhaps in lines): the size of those groups; 0 when it has none.
  virtual std::size_t PlainGroup() const { return 0; }
  // After what Feed was given: when the next input byte may begin a plain stretch, how many
  // bytes of its group come before it (0 at a group's start); nothing when it may not.
  virtual std::optional<std::size_t> PlainAt() const { return std::nullopt; }
  // A plain stretch of in[0..n) and its output, made into out (room for kMostRoom bytes): where
  // it begins and ends in in, and the output's size. A stretch begins where a group is
  // thought to begin (after a line break, or `phase` bytes into a group at in[0]), holds whole
  // groups and ends where one ends; it is right when the transform, fed in[0..begin), is at
  // the start of a group (PlainAt() gives 0). Nothing when in has no such stretch. Any
  // thread, after Start.
  struct Stretch {
    std::size_t begin = 0, end = 0, size = 0;
  };
  virtual std::optional<Stretch> Plain(const std::uint8_t* /*in*/, std::size_t /*n*/,
                                       std::size_t /*phase*/, std::uint8_t* /*out*/) const {
    return std::nullopt;
  }
  // The next n input bytes, from where PlainAt gave 0, were a plain stretch whose output Plain
  // made and the caller hands to the sink: the transform goes on after them as Feed would have.
  virtual void SkipPlain(std::size_t /*n*/) {}
};

// What encoding needs decided about one input, by whoever knows what the input is: its format,
// from its first bytes, and for an input of a percent-encoded format read whole, a rewrite of it
// (the SVG minifier's) that changes no image and the form it is written in.
class Plan {
 public:
  virtual ~Plan() = default;
  // The format of an input whose first bytes are head (all of a short input, at least its first
  // 4 KiB otherwise); called once, before the sink begins. May throw Refusal.
  virtual Format Choose(std::span<const std::uint8_t> head) = 0;
  // Rewrites in[0..n) into out (room for n bytes): its new length, or nothing to keep it as is.
  virtual std::optional<std::size_t> Rewrite(const std::uint8_t* /*in*/, std::size_t /*n*/,
                                             std::uint8_t* /*out*/) {
    return std::nullopt;
  }
  // The form in[0..n), after the rewrite, is written in: by default the shorter one.
  virtual Format Form(const Format& format, const std::uint8_t* in, std::size_t n) {
    return ShorterForm(format, in, n);
  }
};

// One format for every input, decided before it is read (the window's, by the name alone).
class FixedPlan final : public Plan {
 public:
  explicit FixedPlan(Format format) : format_(format) {}
  Format Choose(std::span<const std::uint8_t> /*head*/) override { return format_; }

 private:
  Format format_;
};

// Bytes to the data URI's text after its prefix. A percent-encoded format (SVG) read whole is
// rewritten by the plan, then written in the plan's form (by default the shorter of
// percent-encoding and Base64); a longer input, which streams, goes in Base64 as it is: its text
// never takes more than 4/3 of it.
class UriEncoder final : public Transform {
 public:
  explicit UriEncoder(Plan& plan) : plan_(plan) {}

  void Whole(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
             Sink& sink) override;
  void Start(const std::uint8_t* in, std::size_t n, std::optional<std::uint64_t> length,
             Sink& sink) override;
  void Feed(const std::uint8_t* in, std::size_t n, Sink& sink) override;
  void Finish(Sink& sink) override;

  std::size_t ApartBytes() const override { return Sink::kMostRoom / 4 * 3; }
  std::size_t Apart(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                    bool last) const override;
  std::size_t ApartText(std::size_t n) const override { return encoder::EncodeRoom(n); }

 private:
  // Gives the sink its Begin and starts the Base64.
  void BeginBase64(const Format& format, std::optional<std::uint64_t> length, Sink& sink);

  Plan& plan_;
  encoder::EncodeState state_{};
  std::vector<std::uint8_t> rewritten_;
};

struct Limits {
  // Inputs up to this length (files and standard input) are read whole and checked before the
  // sink sees anything, so a failure leaves nothing of them in a sink that writes as it goes.
  std::size_t whole_bytes = 0;
  std::optional<std::uint64_t> max_size;  // longer inputs are refused (OverMaxSize)
};

class Pipeline;

// How a file read whole is read, and how the pieces of one too long to read whole are read and
// transformed. The pipeline does both on its own thread unless it is handed another way
// (ParallelReading's workers).
class Reading {
 public:
  virtual ~Reading() = default;
  // Gives the sink the output of the file's n bytes, after the transform's Start: the first
  // `first` of them are in `in` already (a buffer of Pipeline::kReadBytes), the rest are read from
  // the file, and the last piece waits for the check that the file ends there unchanged. False,
  // having done nothing, to leave the file to the pipeline's own thread.
  virtual bool Stream(platform::InputFile& file, std::size_t n, std::uint8_t* in, std::size_t first,
                      Transform& transform, Sink& sink) const = 0;
  // Fills in[0..n) with the whole file, which is checked to end there unchanged before this
  // returns, as InputFile::ReadExactly does. False, having done nothing, to leave the file to
  // the pipeline's own thread.
  virtual bool ReadWhole(platform::InputFile& /*file*/, std::uint8_t* /*in*/,
                         std::size_t /*n*/) const {
    return false;
  }
};

class Pipeline {
 public:
  // The input read at a time, small enough that it is still in the cache when it is transformed.
  static constexpr std::size_t kReadBytes = std::size_t{3} << 16;
  // The largest whole-read size: what a sink's longest text stays within.
  static constexpr std::size_t kMostWholeBytes = std::size_t{1} << 30;

  // `reading`, when given, reads the pieces of long files (it outlives the pipeline's use).
  explicit Pipeline(Limits limits, const Reading* reading = nullptr)
      : limits_(limits), reading_(reading) {}
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Transforms the file into the sink. Throws Refusal for every failure of the file, its checks,
  // the transform and memory (after Begin when the sink had already been given part of the
  // output); whatever the sink throws passes through.
  void ConvertFile(const platform::Path& path, Transform& transform, Sink& sink);
  // The same for standard input, which has no length to check first.
  void ConvertStandardInput(Transform& transform, Sink& sink);

  // The pieces of a streamed file on this thread, as Reading::Stream says.
  static void StreamHere(platform::InputFile& file, std::size_t n, std::uint8_t* in,
                         std::size_t first, Transform& transform, Sink& sink);

 private:
  void FileInto(const platform::Path& path, Transform& transform, Sink& sink);
  void StandardInputInto(Transform& transform, Sink& sink);

  const Limits limits_;
  const Reading* const reading_;
  PageBuffer buffer_;  // the reused read buffer
};

}  // namespace convert

// Where vellumix-cli's lines go: standard output or the -o file, each input's text as it comes
// out of the read pipeline. A short line is put together and written in one call; a longer one
// goes through the writer thread in pieces, so that reading and encoding the next piece overlap
// with writing this one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/writer.h"
#include "content/image_size.h"
#include "convert/pipeline.h"
#include "platform/output.h"

namespace cli {

// What goes before the data URI and after it (newline included).
std::string_view LineStart(Wrapping wrapping);
std::string_view LineEnd(Wrapping wrapping);

// The shapes beyond the plain wrappings: CSS rules, image sizes, one JSON object, bare text.
struct Shape {
  bool rule = false;  // ".NAME { background-image: url("..."); }" (with Wrapping::Css)
  bool size = false;  // the image's width and height in the rule or the <img>
  bool json = false;  // "{\n  "FILE": "URI",\n  ...\n}"
  bool raw = false;   // the text without the format's "data:...," prefix
};

// The text as a CSS identifier, serialized as CSSOM serializes one: letters, digits, '-',
// '_' and non-ASCII characters as they are; a NUL as U+FFFD; a control character, a leading
// digit and a digit after a leading '-' as a code point escape ("\31 "); a lone '-' and any
// other ASCII character behind a backslash. A byte that no character spells (U+DC80..U+DCFF in
// a name's display text) becomes the escape of its value ("\ff "), another lone surrogate
// U+FFFD. The text should not be empty.
std::string CssIdentifier(std::u16string_view text);

// The text as a JSON string, quotes included, in UTF-8: '"', '\\' and control characters
// escaped, and a lone surrogate (a byte no character spells, U+DC80..U+DCFF, as Python's
// surrogateescape writes it) as \uXXXX.
std::string JsonString(std::u16string_view text);

// A rule's name for a file: its name's display text without the last extension.
std::u16string RuleBaseName(const platform::Path& file);

class LineOutput final : public convert::Sink {
 public:
  // The line of an input read whole (up to convert::kWholeBytes, so known to be whole before
  // its first byte goes out) is written on this thread as it is made, in writes of about this
  // size, so that a reader takes the first while the rest is made; a short line in one write.
  static constexpr std::size_t kDirectBytes = std::size_t{64} << 10;
  // Into a pipe that takes pages instead of copies, the line of a longer input goes through the
  // writer all the same: its thread hands the pages over while this one encodes, which beats
  // copying into the pipe here from a few MiB on.
  static constexpr std::size_t kDirectGiftBytes = std::size_t{4} << 20;
  // The text of a piece the writer takes: 4 MiB.
  static constexpr std::size_t kPieceBytes = convert::Sink::kMostRoom;

  // Thrown when the output has failed; the reason is told once, by Finish.
  struct WriteFailed {};

  // Writes to standard output, or to the open file `handle` when it is given; `workers` threads
  // of the read pipeline may fill its pieces at once.
  LineOutput(Wrapping wrapping, std::optional<std::intptr_t> handle, Shape shape = {},
             int workers = 1);
  ~LineOutput() override;

  // Before each input: nothing of its line is out yet. `name` is its rule's identifier
  // (CssIdentifier) or its JSON key (JsonString).
  void NewLine(std::string name = {});
  // True when part of the current line has been handed to the output, so a failure now leaves
  // it cut.
  bool line_open() const { return line_open_; }
  // Hands over what the cut line holds so far; the line gets no end.
  void Abandon();

  void Begin(const convert::Format& format, std::optional<std::uint64_t> input_length) override;
  std::uint8_t* Room(std::size_t n) override;
  void Filled(std::size_t n) override;
  void End() override;
  void Head(const std::uint8_t* in, std::size_t n) override;

  // After a line's End, with Shape::size: true when its header gave no size.
  bool size_missing() const { return shape_.size && !size_; }
  // After the last input, with Shape::json: closes the object (an empty one when no line was
  // written).
  void CloseObject();
  std::uint8_t* TakePiece() override;
  void PutPiece(std::uint8_t* piece, std::size_t n) override;
  void DropPiece(std::uint8_t* piece) noexcept override;

  // Waits for everything to be written; false (with the reason on standard error) when a
  // write failed.
  bool Finish();

 private:
  // The text after the URI, size included.
  std::string EndText(std::optional<content::ImageSize> size) const;
  // Writes text between lines.
  void Put(std::string_view text);

  const Wrapping wrapping_;
  const Shape shape_;
  std::string start_;  // the current line's text before the prefix
  std::optional<content::ImageSize> size_;
  std::size_t lines_ = 0;  // lines ended
  OutputStream stream_;    // the writer made on the first line long enough to need it
  // Gives the output what the current line holds and has not given yet: all of it, or (when
  // handing pages over) its whole pages, whose bytes are then never written again. Throws
  // WriteFailed.
  void WriteHeld(bool all = true);
  // Gives back the fresh pages of a line handed over page by page.
  void FreeGift() noexcept;

  bool direct_ = false;  // the current line goes out from line_, on this thread
  std::vector<std::uint8_t> direct_line_;
  // Where the current line is held: direct_line_, reused line after line and written from its
  // start again after each write, or, into a pipe that takes pages, fresh pages for the whole
  // line, handed over as it is made (gift_).
  std::uint8_t* line_ = nullptr;
  std::size_t line_size_ = 0;
  std::size_t direct_at_ = 0;  // the end of what is made
  std::size_t sent_ = 0;       // with gift_: how much of it is handed over
  bool gift_ = false;
  bool line_open_ = false;
};

}  // namespace cli

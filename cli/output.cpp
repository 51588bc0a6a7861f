/*
 * Builds one output line per input and picks its route: a short line is assembled and written on
 * the calling thread, while a longer one goes to the writer thread in pieces. For each input the
 * calls run NewLine, Begin, then Room and Filled in turns (or whole pieces through TakePiece and
 * PutPiece), then End; Abandon takes End's place when the input fails midway. Head has to fall
 * between NewLine, which clears the size, and End, which prints it. Finish comes last and is where
 * a failed write is reported.
 */
#include "cli/output.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "convert/messages.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/output.h"
#include "platform/text.h"

namespace cli {

std::string_view LineStart(Wrapping wrapping) {
  switch (wrapping) {
    case Wrapping::Css:
      return "url(\"";
    case Wrapping::Html:
      return "<img src=\"";
    case Wrapping::None:
      break;
  }
  return {};
}

std::string_view LineEnd(Wrapping wrapping) {
  switch (wrapping) {
    case Wrapping::Css:
      return "\")\n";
    case Wrapping::Html:
      return "\" alt=\"\">\n";
    case Wrapping::None:
      break;
  }
  return "\n";
}

namespace {

// Appends "\XX " (lower-case hex, then the space that ends a CSS escape) or "\uXXXX".
void AppendHex(std::string& out, char32_t c, std::size_t digits) {
  // The loop runs at least once, so zero still gives one digit. Padding goes in front: 0x1f with
  // four digits becomes "001f", with one digit it stays "1f".
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  do {
    hex.insert(hex.begin(), kHex[c & 0xF]);
    c >>= 4;
  } while (c != 0);
  if (hex.size() < digits) hex.insert(0, digits - hex.size(), '0');
  out += hex;
}

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

// `i` counts UTF-16 units and is moved on by NextCodePoint, while `index` counts characters, which
// is what the rules for the first and second place need. The order of the tests matters: the
// U+DC80 to U+DCFF range has to come before the general surrogate test that contains it.
std::string CssIdentifier(std::u16string_view text) {
  std::string out;
  const bool leading_dash = !text.empty() && text[0] == u'-';
  for (std::size_t i = 0, index = 0; i < text.size(); ++index) {
    const char32_t c = platform::NextCodePoint(text, i);
    const bool digit = c >= '0' && c <= '9';
    if (c == 0) {
      platform::AppendUtf8(0xFFFD, out);
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      out += '\\';
      AppendHex(out, c - 0xDC00, 1);
      out += ' ';
    } else if (IsSurrogate(c)) {
      platform::AppendUtf8(0xFFFD, out);
    } else if (c < 0x20 || c == 0x7F || (index == 0 && digit) ||
               (index == 1 && digit && leading_dash)) {
      // The closing space keeps a following hex digit out of the escape: "1a" becomes "\31 a",
      // where "\31a" would name one other character. With a leading dash, "-1" becomes "-\31 ".
      out += '\\';
      AppendHex(out, c, 1);
      out += ' ';
    } else if (index == 0 && c == '-' && text.size() == 1) {
      out += "\\-";
    } else if (c >= 0x80 || c == '-' || c == '_' || digit || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z')) {
      platform::AppendUtf8(c, out);
    } else {
      // Only printable ASCII gets this far, so the cast to char loses nothing.
      out += '\\';
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string JsonString(std::u16string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = platform::NextCodePoint(text, i);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || IsSurrogate(c)) {
          out += "\\u";
          AppendHex(out, c, 4);
        } else {
          platform::AppendUtf8(c, out);
        }
    }
  }
  out += '"';
  return out;
}

// Only the last dot counts: "a.tar.png" gives "a.tar", and ".png" gives an empty name.
std::u16string RuleBaseName(const platform::Path& file) {
  std::u16string name = file.FileName().DisplayText();
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  return name;
}

// One piece for each worker to fill and one being written (three when pieces are filled one at a
// time), but no more than six of 4 MiB, so that the peak stays within 32 MiB at any count.
LineOutput::LineOutput(Wrapping wrapping, std::optional<std::intptr_t> handle, Shape shape,
                       int workers)
    : wrapping_(wrapping),
      shape_(shape),
      stream_(handle, kPieceBytes, workers > 1 ? std::min(workers + 1, 6) : 3) {}

// Frees the pages of a line that an exception left without End or Abandon.
LineOutput::~LineOutput() {
  FreeGift();
}

// Only stores the opening text; nothing goes out before Begin. `name` is inserted as it is, so it
// must be escaped already. The JSON comma belongs to the start of an entry and depends on lines
// ended, so an input refused before its first byte leaves no stray comma.
void LineOutput::NewLine(std::string name) {
  line_open_ = false;
  size_.reset();
  if (shape_.rule) {
    start_ = "." + name + " { background-image: url(\"";
  } else if (shape_.json) {
    start_ = (lines_ == 0 ? "{\n  " : ",\n  ") + name + ": \"";
  } else {
    start_ = LineStart(wrapping_);
  }
}

// A JSON entry ends without comma or newline, which the next entry or CloseObject supplies. A rule
// for a 16 by 32 image ends in `"); width: 16px; height: 32px; }`.
std::string LineOutput::EndText(std::optional<content::ImageSize> size) const {
  if (shape_.json) return "\"";
  if (shape_.rule) {
    std::string end = "\");";
    if (size) {
      end += " width: " + std::to_string(size->width) +
             "px; height: " + std::to_string(size->height) + "px;";
    }
    return end + " }\n";
  }
  if (wrapping_ == Wrapping::Html && size) {
    return "\" width=\"" + std::to_string(size->width) + "\" height=\"" +
           std::to_string(size->height) + "\" alt=\"\">\n";
  }
  return std::string(LineEnd(wrapping_));
}

void LineOutput::Head(const std::uint8_t* in, std::size_t n) {
  if (shape_.size) size_ = content::ImageSizeOf(in, n);
}

void LineOutput::Begin(const convert::Format& format, std::optional<std::uint64_t> input_length) {
  const std::string_view start = start_;
  const std::string_view prefix = shape_.raw ? std::string_view() : format.prefix;
  // Once the stream is threaded, short lines use the writer as well, since a direct write could
  // overtake pieces still queued. An input of unknown length also goes that way.
  direct_ = !stream_.threaded() && input_length &&
            *input_length <= (stream_.gifts() ? kDirectGiftBytes : convert::kWholeBytes);
  if (direct_) {
    // Room for the whole line when it fits in one write (counted with the longest end its size
    // could give, which is not known before End), else for one write's worth.
    const std::size_t head = start.size() + prefix.size();
    // UINT32_MAX has the most digits a dimension can have, so this is the longest possible end.
    const std::size_t end_size =
        EndText(shape_.size ? std::optional(content::ImageSize{UINT32_MAX, UINT32_MAX})
                            : std::nullopt)
            .size();
    // Capping the input at kDirectBytes is enough to tell whether the line fits in one write,
    // because encoded text is no shorter than its input.
    const std::size_t line =
        head +
        convert::MostText(format.encoding, static_cast<std::size_t>(std::min<std::uint64_t>(
                                               *input_length, kDirectBytes))) +
        end_size;
    FreeGift();
    sent_ = 0;
    gift_ = stream_.gifts() && line > kDirectBytes;
    if (gift_) {
      // The whole line (input_length is at most kDirectGiftBytes here), and room for the last
      // Room's asking more than is filled.
      line_size_ = head + convert::MostText(format.encoding, *input_length) + end_size +
                   kDirectBytes + platform::kPageBytes;
      line_ = static_cast<std::uint8_t*>(platform::AllocatePages(line_size_));
      if (line_ == nullptr) throw std::bad_alloc();
    } else {
      // At least `head` bytes, because the two copies below don't check for room. The vector only
      // grows, and line_ is taken after the resize, which may move it.
      const std::size_t room = std::max(head, std::min(line, kDirectBytes));
      if (direct_line_.size() < room) direct_line_.resize(room);
      line_ = direct_line_.data();
      line_size_ = direct_line_.size();
    }
    // The opening is only held here, so line_open_ stays false and an input refused before the
    // first write leaves no trace in the output.
    std::uint8_t* at = std::copy(start.begin(), start.end(), line_);
    at = std::copy(prefix.begin(), prefix.end(), at);
    direct_at_ = static_cast<std::size_t>(at - line_);
    return;
  }
  Writer& w = stream_.writer();
  line_open_ = true;
  w.Put(start);
  w.Put(prefix);
}

void LineOutput::WriteHeld(bool all) {
  if (!gift_) {
    // Set before the write, since a failed write may still have sent part of the line.
    line_open_ = true;
    const std::size_t n = std::exchange(direct_at_, 0);
    if (!stream_.WriteDirect(line_, n)) throw WriteFailed{};
    return;
  }
  // The line's pages start at line_: whole ones end at a multiple of their size.
  const std::size_t upto =
      all ? direct_at_ : direct_at_ / platform::kPageBytes * platform::kPageBytes;
  if (upto <= sent_) return;
  line_open_ = true;
  const std::size_t from = std::exchange(sent_, upto);
  if (!stream_.GiftDirect(line_ + from, upto - from)) throw WriteFailed{};
}

// Only gift pages are freed; otherwise line_ points into direct_line_, which the vector owns.
// Clearing gift_ makes a second call do nothing.
void LineOutput::FreeGift() noexcept {
  if (gift_ && line_ != nullptr) platform::FreePages(line_, line_size_);
  if (gift_) line_ = nullptr;
  gift_ = false;
}

// Gives space for n more bytes, to be confirmed with Filled. Gift pages were sized for the whole
// line in Begin, so that branch never moves or restarts the buffer.
std::uint8_t* LineOutput::Room(std::size_t n) {
  if (direct_ && gift_) {
    if (direct_at_ - sent_ >= kDirectBytes) WriteHeld(false);
    return line_ + direct_at_;
  }
  if (direct_) {
    if (direct_at_ + n > direct_line_.size()) {
      // Held text is written first, which sets direct_at_ back to 0, so the buffer then needs to
      // hold only n bytes.
      if (direct_at_ > 0) WriteHeld();
      if (direct_line_.size() < n) direct_line_.resize(n);
      line_ = direct_line_.data();
      line_size_ = direct_line_.size();
    }
    return line_ + direct_at_;
  }
  std::uint8_t* room = stream_.Room(n);
  if (room == nullptr) throw WriteFailed{};
  return room;
}

void LineOutput::Filled(std::size_t n) {
  if (direct_) {
    direct_at_ += n;
  } else {
    stream_.Filled(n);
  }
}

// The pieces of the parallel read come after Begin, which made the writer, so these never make
// it on a worker's thread.
std::uint8_t* LineOutput::TakePiece() {
  // Null means an earlier write failed. Otherwise the caller holds the piece until it passes it to
  // PutPiece or DropPiece.
  std::uint8_t* piece = stream_.writer().Acquire();
  if (piece == nullptr) throw WriteFailed{};
  return piece;
}

void LineOutput::PutPiece(std::uint8_t* piece, std::size_t n) {
  // Text gathered through Room goes first. The writer keeps the order of submission, so pieces
  // must arrive here in the order of the text.
  stream_.Flush();
  stream_.writer().Submit(piece, n);
}

void LineOutput::DropPiece(std::uint8_t* piece) noexcept {
  stream_.writer().Return(piece);
}

void LineOutput::End() {
  const std::string end = EndText(size_);
  ++lines_;
  if (direct_) {
    // Room may write out what is held to make space, so the end text can go in a second write.
    std::uint8_t* at = Room(end.size());
    std::copy(end.begin(), end.end(), at);
    direct_at_ += end.size();
    WriteHeld();
    FreeGift();
    return;
  }
  // The last, partly filled piece must be queued before the end text.
  stream_.Flush();
  stream_.writer().Put(end);
}

// A failed direct write isn't thrown here; the stream remembers it and Finish returns false.
void LineOutput::Put(std::string_view text) {
  if (stream_.threaded()) {
    stream_.writer().Put(text);
  } else {
    stream_.WriteDirect(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
}

// The last entry stopped at its closing quote, so its newline comes from here.
void LineOutput::CloseObject() {
  Put(lines_ == 0 ? "{}\n" : "\n}\n");
}

// A direct line of which nothing is out is dropped whole; one already begun gets its held rest
// written. lines_ is not raised in either case.
void LineOutput::Abandon() {
  if (!direct_) {
    stream_.Flush();
  } else if (line_open_) {
    try {
      WriteHeld();
    } catch (const WriteFailed&) {  // told by Finish
    }
  }
  FreeGift();
}

bool LineOutput::Finish() {
  return stream_.Finish();
}

}  // namespace cli
